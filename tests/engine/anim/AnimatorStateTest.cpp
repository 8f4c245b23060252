// Which state plays, and where its clip is: parameters, the default, restarts, speed, holding.
#include <doctest/doctest.h>

#include "AnimatorFixture.h"

namespace {

// Sets a parameter from Update on a chosen frame, as game code does.
struct ParameterSetter : Component {
    int frame = 0;
    // Update increments before it compares, so the first frame counts as 1 and the default of -1
    // never matches: a setter left unconfigured does nothing.
    int onFrame = -1;
    std::string name;
    bool value = true;
    void Update() override {
        // The test is for equality, so the value is written on that one frame only, and a test can
        // set the parameter to something else later without it being overwritten.
        if (++frame == onFrame) gameObject().GetComponent<Animator>()->SetBool(name, value);
    }
};

}  // namespace

TEST_CASE_FIXTURE(AnimatorFixture, "the first state whose conditions all hold plays; else the first state") {
    animator.AddState("Idle", {"Idle", 1.0f, true});
    animator.AddState("CarryWalk", {"CarryWalk", 1.0f, true}, {{"moving", true}, {"carrying", true}});
    animator.AddState("Walk", {"Walk", 1.0f, true}, {{"moving", true}});
    animator.AddState("Carry", {"Carry", 1.0f, true}, {{"carrying", true}});
    // A condition can also require false: this state needs busy set and moving clear, so starting
    // to move is enough to leave it.
    animator.AddState("Swing", {"Swing", 1.0f, true}, {{"busy", true}, {"moving", false}});
    Begin();

    struct Row {
        bool moving, carrying, busy;
        const char* expected;
    };
    // The rows run in sequence on one animator, each starting from the state the row before left.
    // Every row sets all three parameters, so no value carries over.
    const Row rows[] = {
        {false, false, false, "Idle"},  // nothing holds: the first state
        {true, false, false, "Walk"},
        {false, true, false, "Carry"},
        {true, true, false, "CarryWalk"},  // holds before Walk and Carry do
        {false, false, true, "Swing"},
        {true, false, true, "Walk"},    // Swing needs moving false
        {false, true, true, "Carry"},   // added before Swing
        {false, false, false, "Idle"},  // and back
    };
    for (const Row& row : rows) {
        CAPTURE(row.expected);
        animator.SetBool("moving", row.moving);
        animator.SetBool("carrying", row.carrying);
        animator.SetBool("busy", row.busy);
        RunFrames(1);
        CHECK(animator.currentState() == row.expected);
        // Each clip here has the same name as its state, so one expected string checks both.
        CHECK(animator.currentClip().name == row.expected);
        CHECK(animator.currentStateIndex() == animator.FindState(row.expected));
    }
}

TEST_CASE_FIXTURE(AnimatorFixture, "the first state is the default, with or without conditions of its own") {
    SUBCASE("a first state with conditions still comes first when they hold") {
        animator.AddState("Alert", {"Alert", 1.0f, true}, {{"alarm", true}});
        animator.AddState("Run", {"Run", 1.0f, true}, {{"fleeing", true}});
        Begin();
        CHECK(animator.currentState() == "Alert");  // chosen on enabling: nothing holds
        // Alert's own condition is still false, so Run is the only state that holds. Once alarm is
        // set too, both hold and the earlier one wins.
        animator.SetBool("fleeing", true);
        RunFrames(1);
        CHECK(animator.currentState() == "Run");
        animator.SetBool("alarm", true);
        RunFrames(1);
        CHECK(animator.currentState() == "Alert");
    }
    SUBCASE("a later state with no conditions catches everything") {
        animator.AddState("Idle", {"Idle", 1.0f, true});
        // Idle has no conditions either, yet Any plays: an unconditional first state serves only
        // as the fallback, or no later state could ever be reached. Any has nothing to fail, so
        // Walk behind it is never chosen even though moving is true.
        animator.AddState("Any", {"Any", 1.0f, true});
        animator.AddState("Walk", {"Walk", 1.0f, true}, {{"moving", true}});
        animator.SetBool("moving", true);
        Begin();
        RunFrames(1);
        CHECK(animator.currentState() == "Any");
    }
    SUBCASE("parameters never set read false, in conditions too") {
        animator.AddState("Idle", {"Idle", 1.0f, true});
        // Calm needs ghost to be false, which an unset parameter satisfies, so it is picked as
        // soon as the scene begins. Setting ghost breaks the condition and leaves Idle as the
        // fallback.
        animator.AddState("Calm", {"Calm", 1.0f, true}, {{"ghost", false}});
        CHECK_FALSE(animator.GetBool("ghost"));
        CHECK_FALSE(animator.GetBool("never mentioned"));
        Begin();
        CHECK(animator.currentState() == "Calm");
        animator.SetBool("ghost", true);
        CHECK(animator.GetBool("ghost"));
        RunFrames(1);
        CHECK(animator.currentState() == "Idle");
    }
    SUBCASE("no states: nothing to play") {
        Begin();
        // Stepping an animator without states must be harmless and leave the index at -1, the name
        // empty and the phase at 0.
        RunFrames(3);
        CHECK(animator.currentStateIndex() == -1);
        CHECK(animator.currentState().empty());
        CHECK(animator.normalizedTime() == 0.0f);
    }
}

TEST_CASE_FIXTURE(AnimatorFixture, "a state change restarts the clip, and that frame already plays it") {
    frameSeconds = 0.125;  // exact in binary, so phases compare exactly
    // The fade takes four frames of 0.125 s.
    animator.crossfadeSeconds = 0.5f;
    animator.AddState("Walk", {"Walk", 1.0f, true});
    // At two seconds long, this clip's phase is half its time, so the checks below can tell
    // stateTime from normalizedTime.
    animator.AddState("Carry", {"Carry", 2.0f, true}, {{"carrying", true}});
    auto& setter = rig.AddComponent<ParameterSetter>();
    setter.name = "carrying";
    setter.onFrame = 4;
    Begin();
    CHECK(animator.currentState() == "Walk");
    CHECK(animator.normalizedTime() == 0.0f);
    CHECK(animator.crossfadeWeight() == 1.0f);  // nothing to fade from

    RunFrames(3);
    CHECK(animator.normalizedTime() == 0.375f);
    RunFrames(1);  // Update sets the parameter; the animator step of the same frame sees it
    CHECK(animator.currentState() == "Carry");
    // Time restarts at 0 and then takes this frame's 0.125 s, giving phase 0.125 / 2 = 0.0625.
    // Walk stays frozen at the 0.375 it had reached, and the fade weight is 0.125 / 0.5 = 0.25.
    CHECK(animator.stateTime() == 0.125f);
    CHECK(animator.normalizedTime() == 0.0625f);
    CHECK(animator.loopCount() == 0);
    CHECK(animator.previousStateIndex() == animator.FindState("Walk"));
    CHECK(animator.previousNormalizedTime() == 0.375f);
    CHECK(animator.crossfadeWeight() == doctest::Approx(0.25f));
    // Three more frames bring the time in Carry to 0.5 s, the full fade. Each subcase below starts
    // from this point.
    RunFrames(3);
    CHECK(animator.crossfadeWeight() == 1.0f);

    SUBCASE("back to the first state starts it over, not where it was left") {
        animator.SetBool("carrying", false);
        RunFrames(1);
        CHECK(animator.currentState() == "Walk");
        CHECK(animator.normalizedTime() == 0.125f);
    }
    SUBCASE("choosing the state already playing changes nothing") {
        animator.SetBool("carrying", true);
        animator.SetBool("unrelated", true);
        RunFrames(1);
        CHECK(animator.currentState() == "Carry");
        // The 0.5 s already played plus one frame: the clip ran on without a restart.
        CHECK(animator.stateTime() == 0.625f);
    }
    SUBCASE("enabling again picks the state afresh at phase 0; parameters stay") {
        rig.SetActive(false);
        rig.SetActive(true);
        // No frame has run since the rig came back, so the choice is made while enabling. The
        // previous state is cleared as well, leaving nothing to fade from.
        CHECK(animator.currentState() == "Carry");
        CHECK(animator.normalizedTime() == 0.0f);
        CHECK(animator.previousStateIndex() == -1);
        CHECK(animator.GetBool("carrying"));
    }
}

TEST_CASE_FIXTURE(AnimatorFixture, "speed scales the clip's time") {
    frameSeconds = 0.125;
    animator.AddState("Spin", {"Spin", 1.0f, true});
    Begin();
    struct Row {
        float speed;
        int frames;
        int loops;
        float phase;
    };
    // Time played is speed * frames * 0.125 s on a one-second clip: at speed 2, ten frames give
    // 2.5 s, which is two loops and phase 0.5. A negative speed holds the clip at 0 instead of
    // playing it backwards.
    const Row rows[] = {{1.0f, 10, 1, 0.25f}, {2.0f, 10, 2, 0.5f}, {0.5f, 4, 0, 0.25f}, {0.0f, 10, 0, 0.0f}, {-1.0f, 10, 0, 0.0f}};
    for (const Row& row : rows) {
        CAPTURE(row.speed);
        // Switching the rig off and on resets phase and loop count, so each row starts from zero.
        rig.SetActive(false);
        rig.SetActive(true);
        animator.speed = row.speed;
        RunFrames(row.frames);
        CHECK(animator.loopCount() == row.loops);
        CHECK(animator.normalizedTime() == row.phase);
    }
}

TEST_CASE_FIXTURE(AnimatorFixture, "a non-looping clip plays once, fires once and holds its last pose") {
    animator.AddState("Fall", {"Fall", 0.5f, false});
    animator.AddEvent<HitCounter>("Fall", 0.25f, &HitCounter::OnHit);
    // Event times are seconds into the clip, not phases: this one sits exactly at the end of the
    // 0.5 s clip, while a phase of 0.5 would fire halfway through.
    animator.AddEvent<HitCounter>("Fall", 0.5f, &HitCounter::OnLand);
    Begin();
    // 29 frames reach about 0.483 s, past the hit but short of the landing; the thirtieth reaches
    // the end.
    RunFrames(29);
    CHECK_FALSE(animator.isFinished());
    CHECK(counter.hits == 1);
    CHECK(counter.lands == 0);
    RunFrames(1);
    CHECK(animator.isFinished());
    CHECK(counter.lands == 1);
    // Two more seconds must neither wrap the clip nor fire its events again: time stays at the
    // clip's length and phase at 1, not back at 0.
    RunFrames(120);
    CHECK(counter.hits == 1);
    CHECK(counter.lands == 1);
    CHECK(animator.normalizedTime() == 1.0f);
    CHECK(animator.stateTime() == 0.5f);
    CHECK(animator.loopCount() == 0);

    SUBCASE("in one long frame too") {
        rig.SetActive(false);
        rig.SetActive(true);
        // Enabling again rearms both events, and the counters keep their earlier 1, so 2 means one
        // more call each. The frame is twenty clip lengths long, yet the clip still plays through
        // just once.
        RunFrameOf(10.0);
        CHECK(counter.hits == 2);
        CHECK(counter.lands == 2);
        CHECK(animator.isFinished());
    }
}
