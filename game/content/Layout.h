#pragma once
// Where everything stands, seen from above: x to the right, z away from the player (up the phone
// screen), one unit a metre, the ground at y = 0. The whole park is laid out here so that the
// areas built later land where the event cameras already look.
//
//  z +35 ┌──────────────────────────────────────────────┐
//        │  circuit                          drag strip │
//        │            donut arena            lanes  │   │
//     0  │                                          │   │
//        │  scrapyard (4 x 2 spots)   robot   money │   │
//    -20 │  ── fence, opening ──                  start │
//        │        worker starts here      snack bar     │
//    -32 │                                   souvenirs  │
//    -40 └─────────────────── gate ─────────────────────┘
//        x -30                 0                     +30
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace layout {

// The park's ground: a warm grey asphalt lot.
inline constexpr glm::vec3 GroundCentre{0.0f, 0.0f, -2.5f};
inline constexpr glm::vec2 GroundSize{64.0f, 80.0f};
// The meadow round it, out past where the fog has turned everything to sky.
inline constexpr float OutskirtsSize = 420.0f;
// The ring of hills round the country: their feet on this circle about the lot's middle.
inline constexpr float HillRingRadius = 112.0f;

// The scrapyard: a dirt lot with a low fence and an opening on its near side, facing the
// worker's start, so the first screen shows the yard straight ahead.
inline constexpr glm::vec3 YardCentre{-8.0f, 0.0f, -14.0f};
inline constexpr glm::vec2 YardSize{18.0f, 12.0f};  // the fenced dirt lot
inline constexpr float YardOpeningWidth = 4.0f;     // the gap in the near fence
inline constexpr int SpawnColumns = 4;
inline constexpr int SpawnRows = 2;
inline constexpr float SpawnSpacing = 4.0f;  // between neighbouring spots

// Spawn spot (column, row): a 4 x 2 grid centred on the yard.
inline constexpr glm::vec3 SpawnSpot(int column, int row) {
    return {YardCentre.x + (static_cast<float>(column) - 1.5f) * SpawnSpacing, 0.0f,
            YardCentre.z + (static_cast<float>(row) - 0.5f) * SpawnSpacing};
}

// The worker's first stand: just outside the yard's opening.
inline constexpr glm::vec3 WorkerStart{-8.0f, 0.0f, -23.0f};

// The paved walk from the yard's way in, across the lot, up to the robot.
inline constexpr float WalkwayZ = -28.0f;

// The areas the event cameras frame (built by later content).
inline constexpr glm::vec3 Robot{6.0f, 0.0f, -15.0f};     // the car robot's build spot
inline constexpr glm::vec3 DragStrip{23.0f, 0.0f, 0.0f};  // middle of its two lanes
inline constexpr glm::vec3 DragStripMoneyStack{17.5f, 0.0f, -12.0f};
inline constexpr glm::vec3 DonutArena{-2.0f, 0.0f, 15.0f};
inline constexpr glm::vec3 Circuit{-15.0f, 0.0f, 27.0f};
// The first building to buy stands on the loop the first minutes walk (yard, robot, strip),
// south-east of the robot's pad, where the way from the robot to the strip's stack shows it.
inline constexpr glm::vec3 SnackBar{12.0f, 0.0f, -25.0f};
inline constexpr glm::vec3 Souvenirs{20.0f, 0.0f, -32.0f};
inline constexpr glm::vec3 Gate{0.0f, 0.0f, -40.0f};

}  // namespace layout
