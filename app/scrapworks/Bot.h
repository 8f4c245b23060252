#pragma once
// A small scripted player: once a frame, before Runtime::Frame, it looks at the world through the
// game's public objects and moves the finger (press / move / release on the screen) to play the
// first loops: break scrap and pick up parts, build a car at the robot, park it on the drag
// strip, collect its bills and buy the cheapest closed building whenever the wallet allows.
//
//   Bot bot;
//   while (...) { bot.Update(runtime); runtime.Frame(dt); }
//   for (const std::string& line : bot.Report()) std::puts(line.c_str());
#include <map>
#include <utility>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class Building;
class Runtime;

class Bot {
public:
    static constexpr int PartsToCollect = 20;           // at least; more when the first car costs more
    static constexpr int BillsBeforeCollecting = 5;     // bills on the drag strip's stack worth a walk

    void Update(Runtime& runtime);  // queues this frame's finger input
    std::vector<std::string> Report() const;

    // Game times (seconds) of the milestones; negative until they happen.
    double firstCarSeconds = -1.0;
    double firstParkingSeconds = -1.0;
    double firstMoneySeconds = -1.0;
    std::vector<std::pair<std::string, double>> buildingsOpened;  // in the order they opened

private:
    enum class Goal { Collect, ToRobot, TapCar, WaitCar, ToStrip, TapCard, Earn };

    void Record(Runtime& runtime, double now);
    void Drive(Runtime& runtime, glm::vec3 target);
    bool Lift(Runtime& runtime);  // true once the finger is up (this frame or before)
    bool Tap(Runtime& runtime, glm::vec2 at);  // press this frame, release the next: true when done
    bool FollowRoute(Runtime& runtime, bool liftAtEnd = true);  // true once past the last waypoint (and the finger up)
    void CollectStep(Runtime& runtime);
    void EarnStep(Runtime& runtime, double now);
    void SetRoute(std::vector<glm::vec3> waypoints, float tolerance);

    Goal goal_ = Goal::Collect;
    Goal afterTap_ = Goal::Collect;  // where a tap under way leads once the finger is up
    bool started_ = false;
    bool held_ = false;        // the finger is down
    bool tapping_ = false;
    double waitUntil_ = 0.0;
    double now_ = 0.0;
    bool enteringYard_ = false;
    std::vector<glm::vec3> route_;
    float tolerance_ = 0.5f;
    double legStarted_ = 0.0;
    // Earning.
    enum class Errand { None, Bills, Building };
    Errand errand_ = Errand::None;
    Building* target_ = nullptr;
    int goldBefore_ = 0;
    double errandStarted_ = 0.0;
    std::map<const Building*, bool> wasOpened_;
};
