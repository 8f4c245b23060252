// The robot's panels: the buttons before and after the first car, popping open and shut, and the
// progress bar and label.
#include "garage/GarageFixture.h"

namespace {

// Drives the robot's panels directly through the ui object, in a scene without a worker, and reads
// the outcome from scales, active flags, button states and label text. The constructor launches
// the scene and runs one frame, and doctest builds a new fixture for each pass through a case, so
// subcases never inherit a half-run tween. Time moves only through Seconds and Frames, which lets
// the checks sample an animation partway. The last case needs no scene: it calls the static text
// functions alone.
struct PanelFixture : GarageFixture {
    PanelFixture() {
        withWorker = false;
        Launch();
        Frames(1);
    }
    GameObject& carPanel() { return *ui->carPanel; }
    float BarX() { return ui->engineFill->transform().localScale().x; }
    // In button order, so one vector comparison checks both the states and the number of buttons.
    std::vector<bool> Pressable() {
        std::vector<bool> out;
        for (const Ref<UiButton>& button : ui->carButtons) out.push_back(button->interactable);
        return out;
    }
};

}  // namespace

TEST_CASE_FIXTURE(PanelFixture, "only the first car button can be pressed before the first car is built") {
    // Forced on first, so the false values below can only come from the frame that follows.
    for (const Ref<UiButton>& button : ui->carButtons) button->interactable = true;
    Frames(1);
    CHECK(Pressable() == std::vector<bool>{true, false, false, false});

    store().SetInt(SaveKeys::FirstCarBuilt, 1);
    Frames(1);
    CHECK(Pressable() == std::vector<bool>{true, true, true, true});
}

TEST_CASE_FIXTURE(PanelFixture, "panels pop open and shut, and a panel on its way shut can be reopened") {
    ui->OpenCarUI();
    CHECK(carPanel().activeSelf());
    // No frame has run yet: the panel is active at once, but starts its pop from nothing.
    CHECK(carPanel().transform().localScale() == glm::vec3(0.0f));
    Seconds(0.5);
    CHECK(carPanel().transform().localScale().x == doctest::Approx(1.2f));
    Seconds(0.5);
    CHECK(carPanel().transform().localScale() == glm::vec3(1.0f));

    SUBCASE("closing takes 2 x 0.15 s and then hides the panel") {
        ui->CloseCarUI();
        // 0.15 s is 9 frames of 1/60 s, the swell to 1.2. The shrink takes 9 more: after 8 of them
        // the panel still shows, and the ninth hides it.
        Seconds(0.15);
        CHECK(carPanel().transform().localScale().x == doctest::Approx(1.2f));
        Frames(8);
        CHECK(carPanel().activeSelf());
        Frames(1);
        CHECK_FALSE(carPanel().activeSelf());
        CHECK(carPanel().transform().localScale() == glm::vec3(0.0f));
    }
    SUBCASE("opening while it closes takes over: it pops back and stays open") {
        ui->CloseCarUI();
        Seconds(0.2);  // in the close's second step
        ui->OpenCarUI();
        // Outlasts the 0.1 s the interrupted close had left, so a hide still pending would have
        // fired by now.
        Seconds(0.5);
        CHECK(carPanel().activeSelf());
        CHECK(carPanel().transform().localScale().x == doctest::Approx(1.2f));
        Seconds(1.0);
        CHECK(carPanel().activeSelf());
        CHECK(carPanel().transform().localScale() == glm::vec3(1.0f));
        ui->CloseCarUI();  // and it still closes as usual afterwards
        Seconds(0.35);
        CHECK_FALSE(carPanel().activeSelf());
    }
    SUBCASE("closing while it closes changes nothing") {
        ui->CloseCarUI();
        Seconds(0.1);
        const int before = scene->tweens().activeCount();
        ui->CloseCarUI();
        CHECK(scene->tweens().activeCount() == before);
        // 0.35 s since the first call, past the 0.3 s a close takes. Had the second call restarted
        // it, the close would end at 0.4 s and the panel would still show.
        Seconds(0.25);
        CHECK_FALSE(carPanel().activeSelf());
    }
    SUBCASE("opening an open panel starts nothing") {
        const int before = scene->tweens().activeCount();
        ui->OpenCarUI();
        CHECK(scene->tweens().activeCount() == before);
    }
}

TEST_CASE_FIXTURE(PanelFixture, "closing a closed panel starts no tween") {
    REQUIRE_FALSE(carPanel().activeSelf());
    const int before = scene->tweens().activeCount();
    ui->CloseCarUI();
    ui->CloseFillUI();
    CHECK(scene->tweens().activeCount() == before);
}

TEST_CASE_FIXTURE(PanelFixture, "the fill panel opens in 1 s and closes in 1 s") {
    ui->OpenFillUI();
    Seconds(1.0);
    CHECK(ui->fillPanel->transform().localScale() == glm::vec3(1.0f));
    ui->CloseFillUI();
    // 57 of the close's 60 frames; the last 3 follow below.
    Seconds(0.95);
    CHECK(ui->fillPanel->activeSelf());
    Seconds(0.05);
    CHECK_FALSE(ui->fillPanel->activeSelf());
}

TEST_CASE_FIXTURE(PanelFixture, "progress: the bar's x scale is the share delivered and the label counts parts") {
    struct Case {
        int remaining, price;
        float bar;
        const char* label;
    };
    // The label is price minus remaining, so 13 of 20 gives 7/20 and a bar of 0.35. A price of 0
    // has no share to compute: the bar counts as full, while the label still subtracts, 0 - 3 =
    // -3.
    const Case cases[] = {{20, 20, 0.0f, "0/20"}, {13, 20, 0.35f, "7/20"}, {0, 20, 1.0f, "20/20"}, {3, 0, 1.0f, "-3/0"}};
    for (const Case& c : cases) {
        CAPTURE(c.label);
        // An x that matches no expected share, and y and z other than 1, so a bar left untouched
        // or scaled on every axis fails.
        ui->engineFill->transform().SetLocalScale({0.5f, 2.0f, 3.0f});
        ui->SetFill(c.remaining, c.price);
        CHECK(ui->engineAmountText->text == c.label);
        Seconds(0.2);
        CHECK(BarX() == doctest::Approx(c.bar));
        CHECK(ui->engineFill->transform().localScale().y == 2.0f);  // only x is the fill
        CHECK(ui->engineFill->transform().localScale().z == 3.0f);
    }
}

TEST_CASE_FIXTURE(PanelFixture, "while the car panel shows, each button shows how much of its price the parts carried cover") {
    // Prices 20, 10, 5, 8 (the fixture's models): a bar and a tick per button, and the hint.
    std::vector<GameObject*> bars;
    std::vector<GameObject*> ticks;
    for (std::size_t i = 0; i < ui->carButtons.size(); ++i) {
        GameObject& button = ui->carButtons[i]->gameObject();
        bars.push_back(&scene->CreateObject("Bar", &button));
        bars.back()->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
        ticks.push_back(&scene->CreateObject("Tick", &button));
        // Both lists run parallel to carButtons: entry i belongs to button i.
        ui->coverFills.emplace_back(bars.back());
        ui->coveredMarks.emplace_back(ticks.back());
    }
    UiText& hint = scene->CreateObject("Hint", &carPanel()).AddComponent<UiText>();
    ui->coverHint = &hint;

    Inventory::SetEnginePartCount(8);
    Frames(1);
    CHECK(bars[0]->transform().localScale().x == doctest::Approx(0.0f));  // shut: left alone
    ui->OpenCarUI();
    Frames(1);
    // 8 parts against each price: 8/20 = 0.4, 8/10 = 0.8, 8/5 = 1.6 capped at 1, and 8/8 = 1. The
    // tick shows only at full cover.
    const float expected[] = {0.4f, 0.8f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        CAPTURE(i);
        CHECK(bars[i]->transform().localScale().x == doctest::Approx(expected[i]));
        CHECK(ticks[i]->activeSelf() == (expected[i] >= 1.0f));
    }
    CHECK(hint.text == "You carry 8 parts. A dearer car takes them all and waits for the rest");

    // The wallet moves while the panel shows: the buttons follow.
    Inventory::SetEnginePartCount(25);
    Frames(1);
    CHECK(bars[0]->transform().localScale().x == doctest::Approx(1.0f));
    CHECK(ticks[0]->activeSelf());
    CHECK(hint.text == "You carry 25 parts: enough for any car");
}

TEST_CASE("the coverage hint says what the parts carried buy") {
    const std::vector<int> prices{20, 40, 70};
    struct Row {
        int carried;
        const char* hint;
    };
    // The wording turns on the cheapest and the dearest price. 19 is just short of the cheapest,
    // 20 equals it and already counts as enough, and 70 equals the dearest. 1 checks the singular.
    const Row rows[] = {
        {0, "Bring engine parts: the robot builds as they arrive"},
        {1, "You carry 1 part. The robot takes them and waits for the rest"},
        {19, "You carry 19 parts. The robot takes them and waits for the rest"},
        {20, "You carry 20 parts. A dearer car takes them all and waits for the rest"},
        {70, "You carry 70 parts: enough for any car"},
    };
    for (const Row& row : rows) {
        CAPTURE(row.carried);
        CHECK(CarRobotUI::CoverHint(row.carried, prices) == row.hint);
    }
    // Under the fill bar: what is still to bring.
    CHECK(CarRobotUI::FillHint(13) == "Bring 13 more parts: the robot waits for them");
    CHECK(CarRobotUI::FillHint(1) == "Bring 1 more part: the robot waits for them");
    CHECK(CarRobotUI::FillHint(0) == "All parts in!");
}
