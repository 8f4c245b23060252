/*
 * Steps the boot scene through real frames and checks when the outside services start and when the
 * game scene takes over. Boot registers both scenes and starts the first; each test then advances
 * a counted number of frames and reads the scene index, the service flags and the log. A test that
 * replaces a service, or starts one early, must do so before calling Boot, because the component
 * acts as it wakes.
 */
#include "engine/platform/Sinks.h"
#include "game/shell/MainMenu.h"
#include "tests/game/shell/ShellFixture.h"

namespace {

// A boot scene (index 0) with the boot component and a game scene (index 1) that notes what the
// outside services had done when it was built.
struct BootFixture : ShellFixture {
    int gameBuilds = 0;
    bool analyticsReadyAtGame = false;

    // The order of the two Add calls fixes the indices the tests rely on: 0 for boot, 1 for the
    // game.
    void Boot() {
        runtime.scenes.Add([](Scene& s) { s.CreateObject("Boot").AddComponent<MainMenu>(); });
        runtime.scenes.Add([this](Scene&) {
            ++gameBuilds;
            // Sampled while the game scene is being built, so it proves the order of the two
            // events and not just that both happened.
            analyticsReadyAtGame = runtime.analytics.isInitialized();
        });
        runtime.Start(0);
    }
};

}  // namespace

TEST_CASE_FIXTURE(BootFixture, "the boot scene starts analytics at its first frame end and hands over at its second") {
    Boot();
    CHECK(runtime.scenes.currentIndex() == 0);
    CHECK_FALSE(runtime.analytics.isInitialized());

    RunFrames(1);
    CHECK(runtime.analytics.isInitialized());
    CHECK(runtime.scenes.currentIndex() == 0);
    CHECK(gameBuilds == 0);

    RunFrames(1);
    CHECK(runtime.scenes.currentIndex() == 1);
    CHECK(gameBuilds == 1);
    CHECK(analyticsReadyAtGame);

    RunFrames(10);
    CHECK(gameBuilds == 1);  // never reloaded
    CHECK(log().Count("Analytics initialised") == 1);
}

TEST_CASE_FIXTURE(BootFixture, "the social service is started or activated when the boot component wakes") {
    SUBCASE("not yet up: initialised, and activated once its callback arrives") {
        Boot();
        CHECK_FALSE(log().Contains("Social app activated"));
        RunFrames(1);
        CHECK(runtime.social.isInitialized());
        CHECK(log().Count("Social app activated") == 1);
    }
    SUBCASE("already up: activated at once, no second start") {
        runtime.social.Initialize(nullptr);
        runtime.social.DeliverPending();
        // Drops what the manual start logged, so the counts below cover only what the boot
        // component does.
        log().Clear();
        Boot();
        CHECK(log().Count("Social app activated") == 1);
        RunFrames(3);
        CHECK(log().Count("Social app activated") == 1);
        CHECK(log().Count("Social initialised") == 0);
    }
}

TEST_CASE_FIXTURE(BootFixture, "a social service that answers late or never does not hold up the game scene") {
    SocialSink slow(runtime.context.log);  // only answers when the test says so
    runtime.context.social = &slow;
    Boot();
    RunFrames(2);
    CHECK(runtime.scenes.currentIndex() == 1);
    CHECK_FALSE(log().Contains("Social app activated"));

    SUBCASE("its callback still runs after the boot scene is gone") {
        slow.DeliverPending();
        CHECK(log().Count("Social app activated") == 1);
    }
    SUBCASE("never answering changes nothing") {
        RunFrames(30);
        CHECK(runtime.scenes.currentIndex() == 1);
        CHECK_FALSE(log().Contains("Social app activated"));
    }
}

TEST_CASE_FIXTURE(BootFixture, "a runtime without either service keeps the same timing") {
    runtime.context.social = nullptr;
    runtime.context.analytics = nullptr;
    Boot();
    RunFrames(1);
    CHECK(runtime.scenes.currentIndex() == 0);
    RunFrames(1);
    CHECK(runtime.scenes.currentIndex() == 1);
    // The runtime still owns its analytics sink; only the context's pointer is null, so the
    // component must reach the service through the context.
    CHECK_FALSE(runtime.analytics.isInitialized());
}
