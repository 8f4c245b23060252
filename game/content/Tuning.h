#pragma once
// The numbers that set the pace of the first loop (drag to a pile, break it, pick up the
// parts). docs/tuning.md says why each one is what it is; change both together.
#include <glm/vec3.hpp>

namespace tuning {

// Steering: full speed at a quarter of the screen width from where the finger went down, the
// same distance in pixels up and down (the screen is 1920 / 1080 times taller than wide).
inline constexpr float XSensitivity = 4.0f;
inline constexpr float YSensitivity = XSensitivity * 1920.0f / 1080.0f;

// The worker.
inline constexpr float WorkerSpeed = 6.0f;    // world units per second at full steering
inline constexpr float WorkerDamping = 8.0f;  // stops within about half a metre
inline constexpr float HitDamage = 1.0f;
inline constexpr float ReachRadius = 1.7f;         // the detection volume around the worker
inline constexpr float WorkClipSeconds = 0.6f;     // one swing of the hammer...
inline constexpr float WorkImpactSeconds = 0.36f;  // ...which lands here: one blow per swing
inline constexpr float RunClipSeconds = 0.5f;      // one stride pair
inline constexpr float IdleClipSeconds = 2.0f;     // one breath

// The carried column.
inline constexpr int StackHeight = 40;
inline constexpr glm::vec3 StackSpacing{0.0f, 0.14f, 0.5f};

// The scrapyard.
inline constexpr int ScrapCount = 5;
inline constexpr int GoldScrapSpawnCount = 10;

// The piles: health (blows at HitDamage 1) and pickups released (min .. max - 1; each is worth
// 2 engine parts).
struct PileKind {
    float totalHealth;
    int minPartCount;
    int maxPartCount;
    int suspensionPartCount;
};
inline constexpr PileKind JunkPile{12.0f, 2, 4, 0};   // boxes and panels: 2-3 pickups
inline constexpr PileKind WheelPile{14.0f, 3, 5, 2};  // tyres and rims: 3-4 pickups
inline constexpr PileKind GoldPile{20.0f, 7, 10, 1};  // the rare one: 7-9 pickups

// The cameras.
inline constexpr glm::vec3 FollowOffset{0.0f, 14.0f, -10.0f};
inline constexpr glm::vec3 FocusAhead{0.0f, 0.0f, 2.5f};  // the camera looks this far ahead of the worker
inline constexpr float FieldOfViewDegrees = 60.0f;
inline constexpr float BlendSeconds = 1.0f;
inline constexpr int GameplayPriority = 10;
inline constexpr int EventPriority = 20;

}  // namespace tuning
