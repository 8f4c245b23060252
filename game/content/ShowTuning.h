#pragma once
// The numbers of the second loop: the five car models, the robot, the three show tracks and
// their money stacks, and the fixed identities their saved keys hang on. docs/tuning.md says
// why each one is what it is; change both together.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace show {

// Fixed identities. NOTE: a slot key is the track's id followed by the slot digit ("2010"), so
// the tracks sit in a block of their own that no other saved number can run into.
inline constexpr int RobotId = 100;       // the robot's object: "100carIndex", "100enginePartAmount"
inline constexpr int DragStripId = 201;   // track components: slot keys "2010", "2011"
inline constexpr int DonutArenaId = 202;  // "2020" .. "2022"
inline constexpr int CircuitId = 203;     // "2030" .. "2033"
inline constexpr int DragStackId = 301;   // money stack components: "301moneyCount"
inline constexpr int DonutStackId = 302;
inline constexpr int CircuitStackId = 303;

// One car model of the catalogue, in catalogue order.
struct CarModel {
    const char* name;    // invented, shown on the cards and the robot's buttons
    glm::vec4 paint;     // body colour
    glm::vec4 trim;      // stripes, bumpers and spoiler
    int price;           // engine parts at the robot
    int moneyValue;      // gold per bill on a track
    float speed;         // top speed on the drag strip, m/s
    float acceleration;  // launch figure: (11.5 - figure) / 2 seconds to top speed
    float length;        // body length, m (the look)
    float width;
    float height;  // body height above the axles
    float cabin;   // share of the length under the cabin roof
    bool spoiler;
};

inline constexpr CarModel Cars[] = {
    {"Tin Can", {0.96f, 0.36f, 0.30f, 1.0f}, {1.0f, 0.92f, 0.80f, 1.0f}, 20, 1, 12.0f, 4.0f, 3.2f, 1.7f, 0.55f, 0.50f, false},
    {"Pipsqueak", {0.30f, 0.62f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 40, 2, 14.0f, 5.5f, 3.0f, 1.6f, 0.60f, 0.55f, false},
    {"Zinger", {1.0f, 0.78f, 0.18f, 1.0f}, {0.18f, 0.18f, 0.22f, 1.0f}, 70, 3, 16.0f, 7.0f, 3.6f, 1.8f, 0.50f, 0.42f, true},
    {"Rumblebox", {0.42f, 0.84f, 0.38f, 1.0f}, {0.98f, 0.98f, 0.92f, 1.0f}, 110, 5, 18.0f, 8.5f, 3.4f, 1.9f, 0.58f, 0.46f, true},
    {"Sky Hopper", {0.78f, 0.44f, 0.96f, 1.0f}, {1.0f, 0.84f, 0.30f, 1.0f}, 160, 8, 20.0f, 10.0f, 3.9f, 1.8f, 0.46f, 0.38f, true},
};
inline constexpr int CarCount = static_cast<int>(sizeof(Cars) / sizeof(Cars[0]));

// Where the second loop stands (the centres are in Layout.h).
inline constexpr glm::vec3 RobotPadOffset{0.0f, 0.0f, -4.5f};  // from the build spot, towards the walkway
inline constexpr glm::vec3 RobotPadSize{3.2f, 3.0f, 3.0f};

inline constexpr float DragLaneGap = 3.2f;   // between the two lanes' centres
inline constexpr float DragStartZ = -13.0f;  // world z of the start line
inline constexpr float DragFinishZ = 13.0f;  // the finish mark: 26 m of racing
// Where a lane ends. A car brakes over 2.25 s from the check that sees it past the mark (a third
// of its speed times that under OutQuad: 12 m at 16 m/s); the first check comes 2 s after the
// launch, when the fastest models are already past z +20, and those brake harder to stop in
// time. The longer the run-off, the gentler their brake: here the fastest takes about 1.3 s.
inline constexpr float DragRunOffZ = 32.0f;
inline constexpr glm::vec3 DragPad{17.0f, 0.0f, -5.0f};
inline constexpr glm::vec3 PadSize{3.2f, 3.0f, 3.2f};

inline constexpr float DonutRadius = 6.0f;
inline constexpr glm::vec3 DonutPadOffset{0.0f, 0.0f, -9.5f};
inline constexpr glm::vec3 DonutStack{7.5f, 0.0f, 9.0f};

inline constexpr glm::vec2 CircuitHalf{10.0f, 5.0f};  // the oval's half length (x) and half depth (z)
inline constexpr glm::vec3 CircuitPadOffset{-2.0f, 0.0f, -8.5f};
inline constexpr glm::vec3 CircuitStack{-25.5f, 0.0f, 18.0f};
inline constexpr float CircuitSpeed = 7.0f;     // m/s, every car
inline constexpr float CircuitSpacing = 12.0f;  // a quarter of the oval: four cars evenly round

// Money stacks: a 2 x 1.5 m pallet, bills 0.5 apart along x, 0.3 along z, levels 0.15 apart.
inline constexpr glm::vec3 StackAreaSize{2.0f, 0.12f, 1.5f};
inline constexpr glm::vec3 BillSpacing{0.5f, 0.15f, 0.3f};
inline constexpr glm::vec3 StackVolumeSize{2.6f, 2.0f, 2.2f};
inline constexpr int StackCapacity = 50;

}  // namespace show
