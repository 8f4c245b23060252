#include "engine/store/KeyValueStore.h"
#include "game/shell/UIManager.h"
#include "tests/game/shell/HudFixture.h"

namespace {

// Frames of a 0.75 s tween at 1/60 s. The flight to the counter is made in the rise's completion
// callback, so it takes its first step one frame after the rise ends.
constexpr int kRiseFrames = 45;
constexpr int kLandFrames = 2 * kRiseFrames;
constexpr int kGoneFrames = kLandFrames + 30;  // landed, and held beside the counter for 0.5 s

const std::string& LabelOf(GameObject& popup) { return popup.GetComponentInChildren<UiText>(true)->text; }

}  // namespace

TEST_CASE_FIXTURE(HudFixture, "the counters show the saved wallet from the HUD's start") {
    SUBCASE("a fresh save shows 0 and 0") {
        LaunchHud();
        RunFrames(1);
        CHECK(goldLabel->text == "0");
        CHECK(partLabel->text == "0");
    }
    SUBCASE("a save with money shows it") {
        store().SetInt("gold", 150);
        store().SetInt("enginePartCount", 8);
        LaunchHud();
        RunFrames(1);
        CHECK(goldLabel->text == "150");
        CHECK(partLabel->text == "8");
    }
}

TEST_CASE_FIXTURE(HudFixture, "a part popup rises above the worker, flies into its counter and hides") {
    LaunchHud();
    RunFrames(1);
    hud->SpawnPartGained({40, 0, 40}, 2);  // the caller's point plays no part
    REQUIRE(hud->partGainedPool.size() == 1);
    REQUIRE(hud->partGainedTexts.size() == 1);
    GameObject& popup = *hud->partGainedPool[0];
    CHECK(popup.activeSelf());
    CHECK(popup.transform().parent() == &scene().FindObject("PartPopups")->transform());
    CHECK(hud->partGainedTexts[0].Get() == popup.GetComponentInChildren<UiText>(true));
    CHECK(LabelOf(popup) == "+2");
    const glm::vec2 start = AboveWorker();
    CHECK_MESSAGE(Near(ScreenPoint(popup), start), ShowVec(ScreenPoint(popup)), " vs ", ShowVec(start));

    // The counter moves while the popup rises: the popup heads for where it is when the flight
    // begins.
    RunFrames(30);
    partLabel->gameObject().transform().SetLocalPosition({60, -80, 0});
    RunFrames(kRiseFrames - 30);
    CHECK_MESSAGE(Near(ScreenPoint(popup), start + glm::vec2(0, 50)), ShowVec(ScreenPoint(popup)));

    RunFrames(kLandFrames - kRiseFrames - 1);
    CHECK(popup.activeSelf());
    CHECK_MESSAGE(Near(ScreenPoint(popup), hud->LandingPoint(false), 1.0f), ShowVec(ScreenPoint(popup)));
    RunFrames(1);
    CHECK(Near(ScreenPoint(popup), hud->LandingPoint(false)));
    RunFrames(kGoneFrames - kLandFrames - 1);
    CHECK(popup.activeSelf());  // held beside the counter...
    RunFrames(1);
    CHECK_FALSE(popup.activeSelf());  // ...then gone
    CHECK(Near(ScreenPoint(popup), hud->LandingPoint(false)));
    // Beside the number, not on it: the landed popup leaves the counter's label uncovered.
    const UiPixelRect landed = ui().ScreenRect(*popup.GetComponent<UiRect>());
    const UiPixelRect label = ui().ScreenRect(*partLabel->gameObject().GetComponent<UiRect>());
    CHECK((landed.max.y <= label.min.y || landed.min.y >= label.max.y || landed.max.x <= label.min.x || landed.min.x >= label.max.x));
}

TEST_CASE_FIXTURE(HudFixture, "gain popups are pooled per kind and reused once they have landed") {
    LaunchHud();
    RunFrames(1);
    int index = -1;

    hud->SpawnPartGained({}, 2);
    RunSeconds(0.9);
    hud->SpawnPartGained({}, 2);  // the first is flying to its counter
    CHECK(hud->partGainedPool.size() == 2);
    CHECK(hud->partGainedPool[0].Get() != hud->partGainedPool[1].Get());

    SUBCASE("a money gain does not wait for the flying part popups") {
        hud->SpawnMoneyGained({-50, 0, 9}, 150);
        REQUIRE(hud->moneyGainedPool.size() == 1);
        GameObject& money = *hud->moneyGainedPool[0];
        CHECK(LabelOf(money) == "+150");
        // The second part popup still rises there: the money one starts just above it.
        CHECK(ScreenPoint(money).x == doctest::Approx(AboveWorker().x));
        CHECK(ScreenPoint(money).y > AboveWorker().y + 50.0f);
        CHECK(money.transform().parent() == &scene().FindObject("MoneyPopups")->transform());
        CHECK(hud->partGainedPool.size() == 2);
        RunFrames(kGoneFrames);
        CHECK_FALSE(money.activeSelf());
        CHECK(Near(ScreenPoint(money), hud->LandingPoint(true)));
    }
    SUBCASE("after both have landed the first one is taken again") {
        RunFrames(kGoneFrames);
        CHECK_FALSE(hud->partGainedPool[0]->activeSelf());
        CHECK_FALSE(hud->partGainedPool[1]->activeSelf());
        GameObject* again = hud->GetPartGainedFromPool(index);
        CHECK(index == 0);
        CHECK(again == hud->partGainedPool[0].Get());
        hud->SpawnPartGained({}, 4);
        CHECK(hud->partGainedPool.size() == 2);
        CHECK(LabelOf(*hud->partGainedPool[0]) == "+4");
        CHECK(Near(ScreenPoint(*hud->partGainedPool[0]), AboveWorker()));
    }
    SUBCASE("a free slot is found by the popup's own flag, not its parent's") {
        RunFrames(kGoneFrames);
        scene().FindObject("PartPopups")->SetActive(false);
        hud->partGainedPool[0]->SetActive(true);  // own flag on, yet hidden by its parent
        CHECK(hud->GetPartGainedFromPool(index) == hud->partGainedPool[1].Get());
        CHECK(index == 1);
    }
}

TEST_CASE_FIXTURE(HudFixture, "the popup keeps to screen pixels on a screen larger than the overlay's design") {
    LaunchHud();
    runtime.input.SetScreenSize(2160, 3840);  // twice the reference size: the overlay scales by 2
    RunFrames(1);
    REQUIRE(ui().scaleFactor() == doctest::Approx(2.0f));
    hud->SpawnMoneyGained({}, 7);
    GameObject& popup = *hud->moneyGainedPool[0];
    const glm::vec2 start = AboveWorker();
    CHECK(start.x > 1080.0f);  // the camera sees the doubled screen
    CHECK(Near(ScreenPoint(popup), start));
    RunFrames(kRiseFrames);
    CHECK(Near(ScreenPoint(popup), start + glm::vec2(0, 50)));
    RunFrames(kLandFrames - kRiseFrames);
    CHECK(Near(ScreenPoint(popup), hud->LandingPoint(true)));
}

TEST_CASE_FIXTURE(HudFixture, "missing scene data does not stop the game") {
    SUBCASE("without a worker the popup rises from the caller's point") {
        withWorker = false;
        LaunchHud();
        RunFrames(1);
        const glm::vec3 point{-3, 0, 5};
        hud->SpawnPartGained(point, 2);
        CHECK(Near(ScreenPoint(*hud->partGainedPool[0]), glm::vec2(camera->WorldToScreenPoint(point + glm::vec3(0, 1, 0)))));
    }
    SUBCASE("without a template there is no popup") {
        LaunchHud([this](Scene&) { hud->moneyGainedPrefab = nullptr; });
        RunFrames(1);
        int index = 5;
        CHECK(hud->GetMoneyGainedFromPool(index) == nullptr);
        CHECK(index == -1);
        hud->SpawnMoneyGained({}, 10);
        CHECK(hud->moneyGainedPool.empty());
    }
    SUBCASE("a HUD removed while its popup flies leaves the popup hidden") {
        LaunchHud();
        RunFrames(1);
        hud->SpawnPartGained({}, 2);
        GameObject& popup = *hud->partGainedPool[0];
        scene().Destroy(hud->gameObject());
        RunFrames(kLandFrames + 5);
        CHECK_FALSE(popup.activeSelf());
        CHECK(UIManager::instance == nullptr);
    }
}

TEST_CASE_FIXTURE(HudFixture, "a gain over a popup still rising adds to it; one after it has risen shows its own") {
    LaunchHud();
    RunFrames(1);
    hud->SpawnPartGained({}, 2);
    RunSeconds(0.2);
    hud->SpawnPartGained({}, 2);
    RunSeconds(0.2);
    hud->SpawnPartGained({}, 2);
    REQUIRE(hud->partGainedPool.size() == 1);
    CHECK(LabelOf(*hud->partGainedPool[0]) == "+6");
    // Money is its own kind: it never joins a part popup, and starts clear above it.
    hud->SpawnMoneyGained({}, 150);
    CHECK(hud->moneyGainedPool.size() == 1);
    CHECK(LabelOf(*hud->partGainedPool[0]) == "+6");
    const auto rectOf = [&](GameObject& popup) { return scene().Service<UiSystem>().ScreenRect(*popup.GetComponent<UiRect>()); };
    for (int frame = 0; frame < 20; ++frame) {  // through the rest of both rises
        CHECK(rectOf(*hud->moneyGainedPool[0]).min.y >= rectOf(*hud->partGainedPool[0]).max.y - 0.5f);
        RunFrames(1);
    }

    // The merged popup still rises for its own 0.75 s and lands in one piece.
    RunSeconds(0.4 - 20.0 / 60.0);
    hud->SpawnPartGained({}, 2);  // the first is on its way to the counter now
    CHECK(hud->partGainedPool.size() == 2);
    CHECK(LabelOf(*hud->partGainedPool[1]) == "+2");
    RunFrames(kGoneFrames + 1);
    CHECK_FALSE(hud->partGainedPool[0]->activeSelf());
    CHECK_FALSE(hud->partGainedPool[1]->activeSelf());

    // Once every popup has landed, the next gain starts afresh.
    hud->SpawnPartGained({}, 2);
    CHECK(LabelOf(*hud->partGainedPool[0]) == "+2");
}

TEST_CASE_FIXTURE(HudFixture, "a rising popup stays over its world point and hides when the camera cuts away") {
    LaunchHud();
    RunFrames(1);
    hud->SpawnMoneyGained({}, 150);
    GameObject& popup = *hud->moneyGainedPool[0];
    const glm::vec2 start = AboveWorker();
    RunFrames(10);
    // The camera moves a little: the popup moves with the point it rose from.
    camera->transform().SetPosition(camera->transform().position() + glm::vec3(1.0f, 0.0f, 0.0f));
    RunFrames(1);
    const glm::vec2 moved = glm::vec2(camera->WorldToScreenPoint(worker->transform().position() + glm::vec3(0, 1, 0)));
    CHECK(moved.x < start.x - 1.0f);
    CHECK(Near(ScreenPoint(popup), moved + glm::vec2(0.0f, ScreenPoint(popup).y - moved.y)));
    CHECK(ScreenPoint(popup).y > moved.y);
    CHECK(popup.activeSelf());

    // A cut to a view that no longer sees the point: gone at once, free for the next gain.
    camera->transform().SetPosition(camera->transform().position() + glm::vec3(0.0f, 0.0f, 500.0f));
    RunFrames(1);
    CHECK_FALSE(popup.activeSelf());
    int index = -1;
    CHECK(hud->GetMoneyGainedFromPool(index) == &popup);
    RunFrames(kLandFrames);
    CHECK_FALSE(popup.activeSelf());  // no old tween brings it back
}
