#pragma once
// ParticleType — the emote effects, by value; ParticleManager::particlePrefabs follows this order.
#include <cstdint>

enum class ParticleType : std::int32_t {
    thumbsUp = 0,
    cool = 1,
    cute = 2,
    happy = 3,
    silly = 4,
    smile = 5,
    starStruck = 6,
};

inline constexpr int ParticleTypeCount = 7;  // values 0 .. 6
