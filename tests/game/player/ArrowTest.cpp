// The guidance arrow: which target each tutorial phase gets, where the arrow sits on the
// screen for targets inside and outside the margin, the bobbing and the frame rate.
#include <cmath>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/platform/Runtime.h"
#include "engine/render/Render.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/economy/MoneySpawner.h"
#include "game/player/Arrow.h"
#include "game/scrapyard/Interactable.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"

namespace {

// Builds a small scene by hand, runs a real Runtime one frame at a time and checks what the Arrow
// chose and where it sits. The fixture places camera, yard, robot, track and money stack, hangs
// the arrow under a canvas and runs one frame before the test body starts. Tests then change the
// state that decides the phase (piles in the yard, bills in the stack, the engine part count and
// the saved first-time flags) and advance with Frames before looking. The placement tests rely on
// the fixture's camera pose.
struct ArrowFixture {
    // Frame counts in the tests are times at this step: 15 frames are 0.25 s, 120 are 2 s.
    static constexpr double Dt = 1.0 / 60.0;

    Runtime runtime;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    ScrapyardSpawner* yard = nullptr;
    MoneySpawner* stack = nullptr;
    Arrow* arrow = nullptr;
    GameObject* bob = nullptr;
    UiImage* picture = nullptr;
    GameObject* robot = nullptr;
    GameObject* track = nullptr;

    ArrowFixture() {
        runtime.context.log.SetEcho(false);
        runtime.context.log.SetCapture(true);
        // Flags written with Set live in this runtime's memory save. doctest builds a new fixture
        // for each pass through a test, once per subcase, so no saved phase leaks into the next
        // pass.
        runtime.UseMemorySave();
        runtime.SetSeed(23);
        // The registered scene is empty; the constructor fills it after Start, so it can keep
        // pointers to what it creates.
        runtime.scenes.Add([](Scene&) {});
        runtime.Start(0);
        scene = &runtime.scene();
        scene->CreateObject("Wallet").AddComponent<Inventory>();  // the wallet, as in the game

        GameObject& eye = scene->CreateObject("MainCamera");
        eye.transform().SetPosition({0.0f, 14.0f, -10.0f});
        // Looking straight at the world's origin puts that point in the middle of the screen,
        // which the hover test depends on.
        eye.transform().LookAt({0.0f, 0.0f, 0.0f});
        camera = &eye.AddComponent<Camera>();
        camera->isMain = true;

        yard = &scene->CreateObject("Yard").AddComponent<ScrapyardSpawner>();
        robot = &scene->CreateObject("Robot");
        robot->transform().SetPosition({-3.0f, 0.0f, 2.0f});
        track = &scene->CreateObject("Track");
        track->transform().SetPosition({3.0f, 0.0f, 4.0f});
        GameObject& stackObject = scene->CreateObject("Money Stack");
        stackObject.transform().SetPosition({0.0f, 0.0f, -3.0f});
        stack = &stackObject.AddComponent<MoneySpawner>();
        stack->spawnArea = &stackObject;
        stack->spawnMesh = &stackObject.AddComponent<MeshRenderer>();
        stack->spawnMesh->mesh = Mesh::Box({2.0f, 0.1f, 2.0f});

        GameObject& canvas = scene->CreateObject("Canvas");
        canvas.AddComponent<UiCanvas>();
        GameObject& arrowObject = scene->CreateObject("Arrow", &canvas);
        arrowObject.AddComponent<UiRect>().anchor = {0.0f, 0.0f};
        bob = &scene->CreateObject("Bob", &arrowObject);
        bob->AddComponent<UiRect>();
        picture = &bob->AddComponent<UiImage>();
        // Switched off while the component is added and wired, so that robot, track and stack are
        // already set when the arrow is switched on.
        arrowObject.SetActive(false);
        arrow = &arrowObject.AddComponent<Arrow>();
        arrow->robot = robot;
        arrow->track = track;
        arrow->moneyStack = stack;
        arrowObject.SetActive(true);
        // This frame counts towards timings: the bobbing test adds it to its own.
        Frames(1);
    }

    // Lists the pile in the yard by hand as well as creating it. The scene keeps the object; the
    // reference is for moving it or comparing it with the target.
    GameObject& AddPile(glm::vec3 at) {
        GameObject& pile = scene->CreateObject("Pile");
        pile.transform().SetPosition(at);
        pile.AddComponent<Interactable>();
        yard->scraps.emplace_back(&pile);
        return pile;
    }
    void Set(std::string_view key, int value) { runtime.store->SetInt(key, value); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime.Frame(Dt);
    }
};

}  // namespace

TEST_CASE_FIXTURE(ArrowFixture, "the arrow starts the frame rate and hides while there is nothing to show") {
    CHECK(runtime.context.time.targetFrameRate() == Arrow::TargetFrameRate);
    // The fixture never assigns rend, so the arrow must have found the image on its child by
    // itself.
    CHECK(arrow->rend == picture);
    CHECK(!arrow->target);
    CHECK(!picture->enabled());
    GameObject& pile = AddPile({1.0f, 0.0f, 1.0f});
    Frames(1);
    CHECK(arrow->target == &pile);
    CHECK(picture->enabled());
}

TEST_CASE_FIXTURE(ArrowFixture, "each tutorial phase has its target") {
    GameObject& first = AddPile({1.0f, 0.0f, 1.0f});
    GameObject& second = AddPile({-1.0f, 0.0f, 1.0f});
    Frames(1);
    REQUIRE(arrow->target);
    GameObject* chosen = arrow->target.Get();
    // Either pile is a valid pick, so what follows is phrased relative to the chosen one.
    CHECK((chosen == &first || chosen == &second));

    SUBCASE("a pile is kept until it breaks, then another is picked") {
        Frames(10);
        CHECK(arrow->target == chosen);
        // The dead pile stays in the yard's list, so the arrow has to pass over it by its flag,
        // not by its absence.
        chosen->GetComponent<Interactable>()->isDead = true;
        Frames(1);  // let go
        Frames(1);  // and the other picked
        CHECK(arrow->target == (chosen == &first ? &second : &first));
    }
    SUBCASE("20 engine parts send the player to the robot, and it stays so below 20") {
        Inventory::SetEnginePartCount(19);
        Frames(1);
        CHECK(arrow->target == chosen);
        Inventory::SetEnginePartCount(20);
        Frames(1);
        CHECK(arrow->target == robot);
        // Spending parts must not send the arrow back to the piles: the robot phase ends with the
        // first car built, not with the part count.
        Inventory::SetEnginePartCount(4);
        Frames(3);
        CHECK(arrow->target == robot);
        Set(SaveKeys::FirstCarBuilt, 1);
        Frames(1);
        CHECK(arrow->target == track);
        Set(SaveKeys::FirstCarPlaced, 1);
        Frames(1);
        CHECK(!arrow->target);  // parked, no bills yet: hidden
        CHECK(!picture->enabled());
        stack->moneys.emplace_back(&scene->CreateObject("Bill"));  // the first bills: the stack
        Frames(1);
        CHECK(arrow->target == &stack->gameObject());
        CHECK(picture->enabled());
        // The bill is still in the stack here, so it is the flag alone that clears the target.
        Set(SaveKeys::FirstMoneyCollected, 1);  // collected: hidden for good
        Frames(1);
        CHECK(!arrow->target);
        stack->moneys.emplace_back(&scene->CreateObject("Bill"));
        Frames(1);
        CHECK(!arrow->target);
        CHECK(!picture->enabled());
    }
    SUBCASE("the first bills take the arrow until they are collected") {
        // No parts are held and no car is built, yet the bills outrank a pile that is already the
        // target.
        stack->moneys.emplace_back(&scene->CreateObject("Bill"));
        Frames(1);
        CHECK(arrow->target == &stack->gameObject());
        Set(SaveKeys::FirstMoneyCollected, 1);
        Frames(1);  // the stack lets go and a pile is picked in the same choice
        CHECK((arrow->target == &first || arrow->target == &second));
    }
}

TEST_CASE_FIXTURE(ArrowFixture, "the arrow hovers over a target on screen and clings to the margin for one off it") {
    GameObject& pile = AddPile({0.0f, 0.0f, 0.0f});
    const glm::vec3 centre = camera->WorldToScreenPoint(pile.transform().position());
    // Approx is relative: 0.001 allows about half a pixel at 540 and one pixel at 960.
    REQUIRE(centre.x == doctest::Approx(540.0f).epsilon(0.001));
    REQUIRE(centre.y == doctest::Approx(960.0f).epsilon(0.001));

    SUBCASE("inside the margin: 50 pixels above it, upright") {
        // Two seconds, ample for the arrow to ease into place from wherever it started.
        Frames(120);
        CHECK(arrow->screenPosition().x == doctest::Approx(540.0f).epsilon(0.001));
        CHECK(arrow->screenPosition().y == doctest::Approx(1010.0f).epsilon(0.001));
        CHECK(arrow->screenPosition().z == doctest::Approx(centre.z).epsilon(0.001));
        CHECK(glm::length(arrow->transform().up() - glm::vec3(0.0f, 1.0f, 0.0f)) < 1e-3f);
        // Checks the rectangle the UI system lays out too, not just the position the arrow
        // reports.
        const UiPixelRect placed = scene->Service<UiSystem>().ScreenRect(*arrow->gameObject().GetComponent<UiRect>());
        CHECK(placed.center().x == doctest::Approx(540.0f).epsilon(0.001));
        CHECK(placed.center().y == doctest::Approx(1010.0f).epsilon(0.001));
    }
    SUBCASE("far to the right: on the line x = 0.9 W, the tip toward it") {
        pile.transform().SetPosition({60.0f, 0.0f, 0.0f});
        const glm::vec3 s = camera->WorldToScreenPoint(pile.transform().position());
        REQUIRE(s.x > 1080.0f);
        Frames(120);
        CHECK(arrow->screenPosition().x == doctest::Approx(972.0f).epsilon(0.001));
        // The vertical margin is a tenth of the 1920 pixel height at each end: 192 and 1728.
        const float expectedY = std::clamp(s.y, 192.0f, 1728.0f);
        CHECK(arrow->screenPosition().y == doctest::Approx(expectedY).epsilon(0.001));
        // The up axis turns away from the target: the tip (its negative up) points at it.
        const glm::vec3 up = arrow->transform().up();
        const glm::vec2 toTarget = glm::normalize(glm::vec2(s) - glm::vec2(arrow->screenPosition()));
        // A dot product above 0.999 means the tip is within about 2.6 degrees of the target's
        // direction.
        CHECK(glm::dot(-glm::vec2(up), toTarget) > 0.999f);
    }
    SUBCASE("a long frame moves it all the way at once") {
        // Called directly instead of through Frames, so that the test can pass its own step
        // length.
        arrow->ChooseTarget();
        arrow->PlaceArrow(0.05f);
        CHECK(arrow->screenPosition().x == doctest::Approx(540.0f).epsilon(0.001));
        CHECK(arrow->screenPosition().y == doctest::Approx(1010.0f).epsilon(0.001));
        const glm::vec3 before = arrow->screenPosition();
        // A step ten times as long must leave an arrow that has already arrived where it is.
        arrow->PlaceArrow(0.5f);
        CHECK(glm::length(arrow->screenPosition() - before) < 1e-3f);
    }
}

TEST_CASE_FIXTURE(ArrowFixture, "the up axis stays a unit vector and rights itself within a few frames when the target comes on screen") {
    GameObject& pile = AddPile({60.0f, 0.0f, 0.0f});  // far off to the right
    // Degrees away from upright, with left and right folded together by fabs: an up of (0, 1)
    // gives 0, and (-1, 0) or (1, 0) gives 90.
    const auto tilt = [&] {
        const glm::vec3 up = arrow->upDirection();
        return glm::degrees(std::atan2(std::fabs(up.x), up.y));
    };
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Checked on each frame of the turn because blending two unit vectors shortens the result:
        // halfway between perpendicular ones the length is only 0.707 until it is normalised.
        REQUIRE(glm::length(arrow->upDirection()) == doctest::Approx(1.0f).epsilon(1e-4));
    }
    REQUIRE(tilt() > 80.0f);  // lying on its side, the tip to the right

    // The target comes on screen: each frame closes a third of the turn (t = 20 dt), so the
    // arrow is all but upright after six frames, a tenth of a second.
    pile.transform().SetPosition({0.0f, 0.0f, 0.0f});
    float previous = tilt();
    for (int frame = 1; frame <= 6; ++frame) {
        Frames(1);
        CHECK(glm::length(arrow->upDirection()) == doctest::Approx(1.0f).epsilon(1e-4));
        // The tilt has to shrink on each frame, so a turn that stalls or swings back fails even if
        // it ends upright.
        CHECK(tilt() < previous);
        previous = tilt();
    }
    // With two thirds of the turn left after each frame, six frames leave (2/3)^6, about 0.088: a
    // tilt of 90 degrees falls to about 8.
    CHECK(previous < 10.0f);
    const glm::vec3 drawnUp = arrow->transform().up();
    // The transform must show the same tilt as the stored up direction, or the arrow would be
    // drawn at another angle than the one checked above.
    CHECK(glm::degrees(std::atan2(std::fabs(drawnUp.x), drawnUp.y)) == doctest::Approx(previous).epsilon(0.01));
}

TEST_CASE_FIXTURE(ArrowFixture, "the first child bobs 30 pixels down and back for ever, once however often it is switched on") {
    CHECK(arrow->moveCoroutine.isActive());
    Frames(20);  // with the fixture's first frame, 0.35 s
    CHECK(bob->transform().localPosition().y == doctest::Approx(-30.0f).epsilon(0.001));
    // 42 frames in all, 0.7 s: one full trip down and back.
    Frames(21);
    CHECK(bob->transform().localPosition().y == doctest::Approx(0.0f));
    const TweenHandle first = arrow->moveCoroutine;
    arrow->gameObject().SetActive(false);
    arrow->gameObject().SetActive(true);
    // The same handle after switching off and on shows that no second tween was started to move
    // the child alongside the first.
    CHECK(arrow->moveCoroutine == first);
    CHECK(arrow->moveCoroutine.isActive());
}

TEST_CASE_FIXTURE(ArrowFixture, "each phase asks once for its camera shot: the yard a second late, robot and track at once") {
    GameObject& rig = scene->CreateObject("Cameras");
    CameraController& cameras = rig.AddComponent<CameraController>();
    for (int i = 0; i < 5; ++i) {
        GameObject& shot = scene->CreateObject("Shot", &rig);
        shot.SetActive(false);
        cameras.cams.emplace_back(&shot.AddComponent<VirtualCamera>());
    }
    // The controller is in the scene before the first pile is added, so it is there when the arrow
    // first gets a target.
    Frames(1);
    AddPile({1.0f, 0.0f, 1.0f});
    Frames(1);
    REQUIRE(arrow->target);
    // 50 frames are 0.83 s, still short of the second; the next 15 bring it to 1.08 s.
    Frames(50);
    CHECK(!cameras.isCamActivated(Arrow::ScrapCam));
    Frames(15);
    CHECK(cameras.isCamActivated(Arrow::ScrapCam));

    // Tested before the parts are granted, so that the later check shows the phase change caused
    // the shot.
    CHECK(!cameras.isCamActivated(Arrow::RobotCam));
    Inventory::SetEnginePartCount(Arrow::RobotPartCount);
    // Two frames are 0.033 s, which leaves no room for a delay like the yard's.
    Frames(2);
    CHECK(cameras.isCamActivated(Arrow::RobotCam));

    CHECK(!cameras.isCamActivated(Arrow::TrackCam));
    Set(SaveKeys::FirstCarBuilt, 1);
    Frames(2);
    CHECK(cameras.isCamActivated(Arrow::TrackCam));
}
