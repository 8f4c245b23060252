#pragma once
// Random — the one shared, seeded generator. The same seed gives the same game on every
// platform (no library distributions, whose results differ between standard libraries).
//
//   int spot = random.Range(0, 8);          // 0..7: the upper end is excluded
//   float t  = random.Range(0.5f, 1.5f);    // both ends included
//   glm::vec3 p = random.InsideUnitSphere();
#include <cstdint>

#include <glm/vec3.hpp>

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();                       // 32 random bits
    int Range(int minInclusive, int maxExclusive);  // returns minInclusive when the range is empty
    float Range(float minInclusive, float maxInclusive);
    float Value();                 // in [0, 1]
    glm::vec3 InsideUnitSphere();  // a point with length <= 1, uniform in volume
    glm::vec3 OnUnitSphere();      // a direction of length 1

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 0;
};
