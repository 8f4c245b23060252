#pragma once
// Guide — the quiet guide that takes over once the tutorial arrow has gone for good: it names the
// next thing worth doing and shows the way there with the trail of dots (GuideTrail) and, while
// the goal is off the screen, a small marker at the screen's edge pointing towards it. It never
// covers the world the player is using: no arrow over the goal, no text, nothing on the counters'
// band or an open panel (the marker keeps to UIManager::FreeArea, which leaves them out).
//
// The goal, each frame, the first that applies (docs/game.md, "The quiet guide"):
//   1. a money stack that is full (it turns bills away until it is collected);
//   2. while an owned car waits: the pad of an open track with an empty slot, else of the track
//      whose weakest car the waiting one beats;
//   3. the robot's pad while the parts carried cover a model better than the weakest parked car
//      (or the car under way at the robot still needs parts and some are carried);
//   4. the cheapest closed building, while the gold pays all that is left of it or at least
//      PartShare of its price;
//   5. a money stack StackFill full (the richest of them), else the one with the most gold in
//      bills once they are worth the walk: with the gold on hand
//      they buy the cheapest closed building, or they pay StackShare of what is left of it (and
//      BillsWorthAWalk gold at least); with everything bought, once the stack is half full;
//   6. while a better car could be built (or the one under way needs parts): a standing scrap
//      pile, the nearest to the worker, kept until it breaks.
// Between these the player is left to play.
//
// Scene data: the arrow (the guide waits while it shows), every money stack, building and track
// with the object the player steps on, the robot and its pad, the marker element (a UiRect with a
// UiImage below it, off until used).
//
// NOTE: an open panel does not silence it. The way to a goal may cross another pad (the robot's
// lies between the yard and the strip): a guide that fell silent there would strand the player
// on it.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Core.h"

class Arrow;
class Building;
class CarRobot;
class MoneySpawner;
class TrackBase;
class UiRect;

class Guide : public Component {
public:
    static constexpr int BillsWorthAWalk = 8;    // gold, at the least
    static constexpr float PartShare = 0.5f;     // of a building's price: gold worth paying in
    static constexpr float StackShare = 0.25f;   // of a building's remaining price: bills worth fetching
    static constexpr float StackFill = 0.75f;    // of a stack's capacity: fetched before it turns bills away
    static constexpr float MarkerInset = 24.0f;  // reference pixels between the marker and the free area's edge
    static constexpr float MarkerSide = 120.0f;  // reference pixels: the marker's square

    enum class Reason {
        None,
        FullStack,
        Lane,
        Robot,
        Building,
        Stack,
        Pile
    };

    struct LaneGoal {
        Ref<TrackBase> track;
        Ref<GameObject> pad;  // where the worker stands to open its panel
    };

    Ref<Arrow> arrow;
    std::vector<Ref<MoneySpawner>> stacks;
    std::vector<Ref<Building>> buildings;
    std::vector<LaneGoal> lanes;
    Ref<CarRobot> robot;
    Ref<GameObject> robotPad;
    Ref<UiRect> marker;
    Ref<GameObject> worker;  // the nearest pile is the nearest to him

    GameObject* goal() const { return goal_.Get(); }
    Reason reason() const { return reason_; }
    bool markerShown() const;

    // True once the tutorial is over: the first car built and parked, and the arrow hidden.
    bool Speaks() const;
    void ChooseGoal();
    void PlaceMarker(GameObject* aim);  // at the free area's rim towards aim, or hidden (none, or aim on screen)

    void LateUpdate() override;

private:
    Ref<GameObject> goal_;
    Ref<GameObject> pile_;
    Reason reason_ = Reason::None;
};
