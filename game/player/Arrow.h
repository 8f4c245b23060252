#pragma once
// Arrow — the guidance arrow on the screen overlay: it leads a new player from scrap to the car
// robot to the track, with the first money stack cutting in, and hides for good once a car is
// parked. Also the one place that sets the game's target frame rate (60).
//
// The target, each frame after every other step (a later rule may replace an earlier choice):
//   1. "FirstMoneyCollected" 0 and bills on moneyStack: the stack; once collected, it lets go.
//   2. "FirstCarBuilt" set: the track (shot 4) until "FirstCarPlaced"; then the money stack
//      while it holds bills and "FirstMoneyCollected" is 0, else none (hidden for good once the
//      first money is collected).
//      Otherwise 20+ engine parts: the robot (shot 3). Otherwise no target: a random live pile
//      (shot 1 a second later); a pile that breaks lets go. Else the target stays.
// Placement, in screen pixels (x, y, depth): a target inside the 10 % margin gets the arrow
// yHeight (of a 1920-high screen) above it, upright; one outside has it on the margin, its up
// axis turned away from the target so the tip (its negative up axis) points at it. Both ease in
// at t = min(20 dt, 1) per frame; the up axis stays a unit vector in the screen's plane.
// Wherever it goes, the whole picture stays inside the HUD's free area (UIManager::FreeArea:
// clear of the counters, the safe-area insets and open panels).
//
// The turn is the element's rotation about the screen's z: the overlay turns the element and its
// picture about the element's pivot (the tip).
//
// Scene data: the arrow element (UiRect) with its first child (the bobbing part) and a UiImage
// on itself or below; robot and track are the objects the player steps on (the robot's pad, the
// track's pad), moneyStack the first track's stack; a main camera.
#include <glm/vec3.hpp>

#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

class MoneySpawner;
class UiImage;

class Arrow : public Component {
public:
    static constexpr int TargetFrameRate = 60;
    static constexpr int RobotPartCount = 20;   // engine parts that send the player to the robot
    static constexpr float Margin = 0.1f;       // of the screen, each side
    static constexpr float FollowRate = 20.0f;  // t = min(dt * this, 1)
    static constexpr float BobPixels = -30.0f;  // on a 1080-pixel-wide screen
    static constexpr float BobSeconds = 0.35f;
    static constexpr int ScrapCam = 1;
    static constexpr float ScrapCamDelay = 1.0f;
    static constexpr int RobotCam = 3;
    static constexpr int TrackCam = 4;
    // How far the picture reaches from its tip, bobbing included, in reference pixels.
    static constexpr float ReachPixels = 200.0f;

    Ref<GameObject> robot;
    Ref<GameObject> track;
    Ref<MoneySpawner> moneyStack;
    Ref<GameObject> target;
    Ref<UiImage> rend;
    TweenHandle moveCoroutine;
    float yHeight = 50.0f;  // pixels of a 1920-pixel-high screen

    glm::vec3 screenPosition() const { return position_; }  // pixels, depth in z
    glm::vec3 upDirection() const { return up_; }           // on the screen: unit length, z 0

    void ChooseTarget();
    void PlaceArrow(float deltaSeconds);

    void OnEnable() override;  // the endless bobbing of the first child
    void Start() override;     // the frame rate; the picture
    void LateUpdate() override;

private:
    glm::vec3 KeepInFreeArea(glm::vec3 point) const;
    void TurnUp(glm::vec3 goal, float t);  // up moved toward goal by t, kept a unit vector in the screen
    void Apply();
    glm::vec3 position_{0.0f};
    glm::vec3 up_{0.0f, 1.0f, 0.0f};
};
