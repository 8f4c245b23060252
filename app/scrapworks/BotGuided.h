#pragma once
// GuidedBot — the scripted player as a newcomer (`--bot guided`): it knows nothing of the park
// and plays by what the screen shows, to measure the guidance rather than the route.
//
//   GuidedBot bot(seed);
//   while (...) { bot.Update(runtime); runtime.Frame(dt); }
//
// What it sees, and all it acts on (everything in screen space, through the main camera):
//   - the guidance arrow where it is drawn: hovering over a point (walks to the ground under
//     it) or clinging to the margin (walks the way it points);
//   - the trail's dots that are on the screen (walks to the next one), the quiet guide's edge
//     marker (walks the way it points);
//   - scrap piles and loose engine parts on the screen (breaks the nearest pile, picks up parts);
//   - an open panel's buttons that are on the screen and pressable, and what they show: the tick
//     on a car the parts cover, a slot card's "+N" or its empty look, an owned car's "+N";
//   - the worker on the screen (while a camera shot shows something else, it waits).
// Otherwise it looks around as a newcomer does: a short walk in a direction it picks, back
// towards where it last saw piles. It reacts like a person: every new thing it sees waits
// ReactMin..ReactMax seconds (seeded) before it acts, and a tap is a press and a release.
// It never reads the layout, the save or the game's rules; the milestones it reports are read
// from the save by the instrument, not by the player.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/scrapworks/Bot.h"

class Runtime;

class GuidedBot : public BotMilestones {
public:
    static constexpr double ReactMin = 0.3;  // seconds before acting on something new
    static constexpr double ReactMax = 0.8;
    static constexpr float PileReach = 1.5f;     // metres from a pile's middle: lift the finger
    static constexpr float PartSight = 9.0f;     // loose parts this near are worth a detour
    static constexpr double StuckSeconds = 2.5;  // no headway while dragging: step aside

    explicit GuidedBot(std::uint64_t seed);

    void Update(Runtime& runtime);
    std::vector<std::string> Report() const { return MilestoneLines(); }

    // What it is doing, for tests and the report.
    enum class Doing {
        Waiting,
        FollowingArrow,
        FollowingTrail,
        FollowingMarker,
        Parts,
        Pile,
        Working,
        Panel,
        Looking,
        Unsticking
    };
    Doing doing() const { return doing_; }

private:
    struct Intent {
        Doing doing = Doing::Waiting;
        bool steer = false;  // drag: towards ground point, or along screen direction
        bool byDirection = false;
        glm::vec3 ground{0.0f};
        glm::vec2 direction{0.0f};
        bool lift = false;  // finger up (stand: work on a pile, read a panel)
        bool tap = false;
        glm::vec2 tapAt{0.0f};
    };

    void Record(Runtime& runtime, double now);
    Intent Look(Runtime& runtime, double now);
    bool PanelIntent(Runtime& runtime, Intent& intent);
    void Act(Runtime& runtime, const Intent& intent);
    double Reaction();

    std::mt19937_64 random_;
    bool started_ = false;
    bool looked_ = false;
    bool held_ = false;
    bool tapping_ = false;
    double now_ = 0.0;
    Doing doing_ = Doing::Waiting;
    Intent acting_;   // what the hand does
    Intent pending_;  // what the eye sees, acted on once the reaction has passed
    double pendingSince_ = 0.0;
    double startAt_ = 0.0;
    double nextScanAt_ = 0.0;
    int turnedPages_ = 0;
    double reactAfter_ = 0.0;
    glm::vec3 trailEnd_{0.0f};  // the trail's last dot seen, and the way it ran there
    glm::vec2 trailEndWay_{0.0f};
    double trailEndSeenAt_ = -100.0;
    double nextTapAt_ = 0.0;
    // Looking around / getting unstuck.
    glm::vec2 wander_{0.0f, 1.0f};
    double wanderUntil_ = 0.0;
    bool pileSeen_ = false;
    glm::vec3 pilesLastSeen_{0.0f};
    glm::vec3 lastPosition_{0.0f};
    double movedAt_ = 0.0;
    double unstickUntil_ = 0.0;
    std::vector<std::pair<const void*, bool>> opened_;  // building, was open (the instrument)
};
