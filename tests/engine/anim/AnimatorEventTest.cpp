// Clip events: once per pass of the playhead, at every frame length, across loop boundaries,
// and on the clone's own components.
#include <vector>

#include <doctest/doctest.h>

#include "AnimatorFixture.h"

TEST_CASE("an event fires once per loop at 1/60 s frames") {
    struct Row {
        float lengthSeconds;
        float eventSeconds;
        int frames;
        int expected;  // events fired, and loops begun
    };
    const Row rows[] = {
        {1.0f, 0.0f, 300, 5},  // at the start: loop 6 begins with frame 301
        {1.0f, 0.5f, 300, 5},
        {1.0f, 1.0f, 300, 5},  // at the end: every loop reaches it, in frames 60, 120, ...
        {0.5f, 0.0f, 60, 2},
        {0.5f, 0.5f, 60, 2},
        {0.7f, 0.35f, 420, 10},  // 42 frames a loop
        {0.51f, 0.1f, 180, 6},   // not a whole number of frames: loops begin at 0, 0.51, ... 2.55
        {0.51f, 0.5f, 180, 5},   // 2.55 + 0.5 is past the 3 s run
    };
    for (const Row& row : rows) {
        CAPTURE(row.lengthSeconds);
        CAPTURE(row.eventSeconds);
        AnimatorFixture f;
        f.animator.AddState("Swing", {"Swing", row.lengthSeconds, true});
        f.animator.AddEvent<HitCounter>("Swing", row.eventSeconds, &HitCounter::OnHit);
        f.Begin();
        f.RunFrames(row.frames);
        CHECK(f.counter.hits == row.expected);
    }
}

TEST_CASE("a long frame fires an event once for every loop it crosses") {
    struct Row {
        float eventFraction;  // of the clip's length
        double frameLengths;  // the one frame, in clip lengths
        int expected;
    };
    const Row rows[] = {
        {0.0f, 2.5, 3},
        {0.25f, 2.5, 3},
        {0.5f, 2.5, 3},
        {0.75f, 2.5, 2},
        {1.0f, 2.5, 2},
        {0.0f, 3.0, 3},  // the fourth loop begins with the next frame
        {1.0f, 3.0, 3},
        {0.5f, 0.4, 0},
        {0.5f, 0.5, 1},
    };
    for (const Row& row : rows) {
        CAPTURE(row.eventFraction);
        CAPTURE(row.frameLengths);
        AnimatorFixture f;
        f.animator.AddState("Swing", {"Swing", 0.5f, true});
        f.animator.AddEvent<HitCounter>("Swing", row.eventFraction * 0.5f, &HitCounter::OnHit);
        f.Begin();
        f.RunFrameOf(row.frameLengths * 0.5);
        CHECK(f.counter.hits == row.expected);
    }
}

TEST_CASE_FIXTURE(AnimatorFixture, "events of a long frame fire in clip order, loop after loop") {
    std::vector<std::string> fired;
    animator.AddState("Swing", {"Swing", 1.0f, true});
    animator.AddEvent("Swing", 0.75f, Record(fired, "late"));
    animator.AddEvent("Swing", 0.25f, Record(fired, "early"));
    animator.AddEvent("Swing", 0.25f, Record(fired, "early too"));  // same moment: order added
    Begin();
    RunFrameOf(2.5);
    const std::vector<std::string> expected = {"early", "early too", "late", "early", "early too", "late",
                                               "early", "early too"};
    CHECK(fired == expected);
    CHECK(animator.loopCount() == 2);
    CHECK(animator.normalizedTime() == doctest::Approx(0.5f));
    CHECK(animator.stateTime() == doctest::Approx(2.5f));
}

TEST_CASE_FIXTURE(AnimatorFixture, "nothing fires twice at a loop boundary") {
    std::vector<std::string> fired;
    animator.AddState("Swing", {"Swing", 0.5f, true});
    animator.AddEvent("Swing", 0.5f, Record(fired, "end"));
    animator.AddEvent("Swing", 0.0f, Record(fired, "start"));
    animator.AddEvent("Swing", 0.25f, Record(fired, "middle"));
    Begin();

    SUBCASE("frames that land on the boundaries") {
        frameSeconds = 0.125;
        RunFrames(2);  // lands on the middle event exactly: it fires now, and not again next frame
        CHECK(fired == std::vector<std::string>{"start", "middle"});
        RunFrames(1);
        CHECK(fired.size() == 2);
        RunFrames(1);  // lands on the end: the loop closes; the next opens with the next frame
        CHECK(fired == std::vector<std::string>{"start", "middle", "end"});
        CHECK(animator.loopCount() == 1);
        CHECK(animator.normalizedTime() == 0.0f);
        RunFrames(4);
        CHECK(fired == std::vector<std::string>{"start", "middle", "end", "start", "middle", "end"});
    }
    SUBCASE("frames of a whole loop") {
        frameSeconds = 0.5;
        RunFrames(3);
        const std::vector<std::string> loop = {"start", "middle", "end"};
        std::vector<std::string> expected;
        for (int i = 0; i < 3; ++i) expected.insert(expected.end(), loop.begin(), loop.end());
        CHECK(fired == expected);
    }
    SUBCASE("1/60 s frames over many loops") {
        RunFrames(30 * 20);
        CHECK(fired.size() == 60);
        for (std::size_t i = 0; i < fired.size(); ++i) CHECK(fired[i] == (i % 3 == 0 ? "start" : i % 3 == 1 ? "middle"
                                                                                                            : "end"));
    }
    SUBCASE("a frame of zero moves nothing and fires nothing") {
        RunFrameOf(0.0);
        CHECK(fired.empty());
        animator.speed = 0.0f;
        RunFrames(5);
        CHECK(fired.empty());
    }
}

TEST_CASE_FIXTURE(AnimatorFixture, "a clone's events call the clone's own components") {
    GameObject& rigTemplate = scene.CreateTemplate("RigTemplate");
    Animator& templateAnimator = rigTemplate.AddComponent<Animator>();
    HitCounter& templateCounter = rigTemplate.AddComponent<HitCounter>();
    std::vector<GameObject*> reached;
    templateAnimator.AddState("Idle", {"Idle", 1.0f, true});
    templateAnimator.AddState("Swing", {"Swing", 0.5f, true}, {{"busy", true}});
    templateAnimator.AddEvent<HitCounter>("Swing", 0.25f, &HitCounter::OnHit);
    templateAnimator.AddEvent("Swing", 0.25f, [&reached](GameObject& self) { reached.push_back(&self); });
    templateAnimator.SetBool("busy", true);
    Begin();

    GameObject& first = scene.Clone(rigTemplate);
    GameObject& second = scene.Clone(rigTemplate);
    second.GetComponent<Animator>()->SetBool("busy", false);  // parameters are each clone's own
    RunFrames(60);

    CHECK(first.GetComponent<HitCounter>()->hits == 2);
    CHECK(second.GetComponent<HitCounter>()->hits == 0);
    CHECK(first.GetComponent<Animator>()->currentState() == "Swing");
    CHECK(second.GetComponent<Animator>()->currentState() == "Idle");
    CHECK(templateCounter.hits == 0);
    CHECK(templateAnimator.currentStateIndex() == -1);  // a template never plays
    CHECK(reached == std::vector<GameObject*>{&first, &first});

    SUBCASE("a component missing from the clone: the event does nothing") {
        scene.Destroy(*first.GetComponent<HitCounter>());
        RunFrames(1);
        RunFrames(60);
        CHECK(reached.size() == 4);  // the function form still fires
    }
}
