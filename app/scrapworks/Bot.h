#pragma once
// A small scripted player: once a frame, before Runtime::Frame, it looks at the world through the
// game's public objects and moves the finger (press / move / release on the screen) to play the
// way a new player does: break scrap and pick up parts, build a car at the robot, park it on the
// drag strip, collect the bills, and buy the cheapest closed building whenever the wallet allows.
// It keeps building: the next car goes to the weakest slot of every open track (an empty one
// first), each a model better than the best parked, up to the best there is; a car it displaces
// goes into an empty slot if there is one. Once every building is bought it fetches a stack only
// before it fills, and spends its time on the cars.
//
//   Bot bot;
//   while (...) { bot.Update(runtime); runtime.Frame(dt); }
//   for (const std::string& line : bot.Report()) std::puts(line.c_str());
//
// It keeps no plan across launches: a new Bot on a saved game reads the save's state (a car half
// built at the robot, an owned car not parked, free lanes) and carries on from there.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Core.h"

class Building;
class CarRobot;
class GameObject;
class MoneySpawner;
class Runtime;
class Scene;
class TrackBase;

// The milestones of a scripted run, as BotReport writes them: game times (seconds, of this run),
// NotYet until they happen, EarlierRun when the save had them already.
struct BotMilestones {
    static constexpr double NotYet = -1.0;
    static constexpr double EarlierRun = -2.0;
    double firstCarSeconds = NotYet;
    double firstParkingSeconds = NotYet;
    double firstMoneySeconds = NotYet;
    std::vector<std::pair<std::string, double>> buildingsOpened;  // in the order they opened

    std::vector<std::string> MilestoneLines() const;  // "first car at 41.2 s", ...
};

class Bot : public BotMilestones {
public:
    static constexpr int BillsBeforeCollecting = 5;   // bills on a stack worth a walk
    static constexpr int BillsShortOfFull = 10;       // with everything bought: fetched this short of full
    static constexpr double ChaseLimitSeconds = 8.0;  // no headway on the parts for this long...
    static constexpr double IgnoreSeconds = 30.0;     // ...leaves the target alone this long

    void Update(Runtime& runtime);  // queues this frame's finger input
    std::vector<std::string> Report() const;

    // What the bot reads the scene through: every building, money stack, robot and track,
    // active or not, found again once a second (RefreshSeconds) or when the scene changes, and
    // filtered by their active flags when used. Searching every object for them each frame cost
    // more than the frame of the game it plays.
    static constexpr double RefreshSeconds = 1.0;
    struct Lookups {
        const Scene* scene = nullptr;
        double foundAt = 0.0;
        std::vector<Ref<Building>> buildings;
        std::vector<Ref<MoneySpawner>> stacks;
        std::vector<Ref<CarRobot>> robots;
        std::vector<Ref<TrackBase>> tracks;
    };

private:
    enum class Goal {
        Decide,
        Collect,
        ToRobot,
        TapCar,
        WaitCar,
        ToTrack,
        TapSlot,
        TapCard,
        Errand
    };

    void Look(Runtime& runtime, double now);  // refreshes lookups_ when due
    void Record(Runtime& runtime, double now);
    void Drive(Runtime& runtime, glm::vec3 target);
    bool Lift(Runtime& runtime);                                  // true once the finger is up (this frame or before)
    bool Tap(Runtime& runtime, glm::vec2 at);                     // press this frame, release the next: true when done
    bool FollowRoute(Runtime& runtime);                           // true once past the last waypoint
    void RouteTo(glm::vec3 destination, float tolerance = 0.9f);  // along the lot's walks
    void CollectStep(Runtime& runtime);
    void Chase(const GameObject* target);  // gives up a target chased for too long
    void Decide(Runtime& runtime);
    void ErrandStep(Runtime& runtime);
    // One step of each goal.
    void CollectGoal(Runtime& runtime);
    void ToRobotGoal(Runtime& runtime);
    void TapCarGoal(Runtime& runtime);
    void WaitCarGoal();
    void ToTrackGoal(Runtime& runtime);
    void TapSlotGoal(Runtime& runtime);
    void TapCardGoal(Runtime& runtime);
    TrackBase* ShownTrack() const;                                  // the track the car goes to, while it is there to be seen
    void StepOffAndOn(glm::vec3 pad, float stepOff, Goal walking);  // a panel that did not open

    Lookups lookups_;
    Goal goal_ = Goal::Decide;
    Goal afterTap_ = Goal::Decide;  // where a tap under way leads once the finger is up
    bool started_ = false;
    bool looked_ = false;  // Record has seen the save once
    bool held_ = false;    // the finger is down
    bool tapping_ = false;
    double waitUntil_ = 0.0;
    double now_ = 0.0;
    Scene* scene_ = nullptr;  // this frame's scene, for the walks
    bool enteringYard_ = false;
    std::vector<glm::vec3> route_;
    float tolerance_ = 0.5f;
    double legStarted_ = 0.0;
    // The car being built: its model, the parts to carry to the robot; the track and slot it goes to.
    int model_ = 0;
    int partsNeeded_ = 0;
    Ref<TrackBase> track_;
    int slot_ = 0;
    // An errand: walking onto a money stack or a building's plot.
    MoneySpawner* stack_ = nullptr;
    Building* building_ = nullptr;
    int goldBefore_ = 0;
    double errandStarted_ = 0.0;
    std::map<const Building*, bool> wasOpened_;
    int partsAtProgress_ = -1;                     // the parts carried when the collecting last made headway...
    double progressAt_ = 0.0;                      // ...and when
    std::map<const GameObject*, double> ignored_;  // given up, until a game time
};
