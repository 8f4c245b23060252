// Where elements land on the screen: anchors, pivots, offsets and nested scales, at the
// reference screen and at screens of another size and shape.
#include <doctest/doctest.h>

#include "UiFixture.h"

TEST_CASE_FIXTURE(UiFixture, "screen rects follow anchors, pivots, offsets and parent scales at any screen") {
    // A counter in the top-right corner, 40 reference pixels in.
    UiRect& counter = MakeRect("Counter", {1, 1}, {300, 100}, {1, 1}, {-40, -40});
    // A label in the middle.
    UiRect& label = MakeRect("Label", {0.5f, 0.5f}, {200, 100});
    // A badge in the bottom-left corner, hung by its own bottom-left corner.
    UiRect& badge = MakeRect("Badge", {0, 0}, {100, 50}, {0, 0}, {10, 20});
    // A panel doubled in size and pushed right, with a half-scale dot on its top-right corner.
    UiRect& panel = MakeRect("Panel", {0.5f, 0.5f}, {400, 400}, {0.5f, 0.5f}, {100, 0});
    panel.transform().SetLocalScale({2, 2, 1});
    UiRect& dot = MakeRect("Dot", {1, 1}, {50, 50}, {0.5f, 0.5f}, {10, 0}, &panel.gameObject());
    dot.transform().SetLocalScale({0.5f, 0.5f, 1});

    struct Screen {
        int width, height;
        float scale;
        Near counter, label, badge, panel, dot;
    };
    // 1920 x 1080 fits the reference height: scale 0.5625, and the canvas is 3413.3 reference
    // pixels wide, so the counter follows the real right edge and the label the real centre.
    const Screen screens[] = {
        {1080, 1920, 1.0f, {{740, 1780}, {1040, 1880}}, {{440, 910}, {640, 1010}}, {{10, 20}, {110, 70}}, {{240, 560}, {1040, 1360}}, {{1035, 1335}, {1085, 1385}}},
        {540, 960, 0.5f, {{370, 890}, {520, 940}}, {{220, 455}, {320, 505}}, {{5, 10}, {55, 35}}, {{120, 280}, {520, 680}}, {{517.5f, 667.5f}, {542.5f, 692.5f}}},
        {1920, 1080, 0.5625f, {{1728.75f, 1001.25f}, {1897.5f, 1057.5f}}, {{903.75f, 511.875f}, {1016.25f, 568.125f}}, {{5.625f, 11.25f}, {61.875f, 39.375f}}, {{791.25f, 315}, {1241.25f, 765}}, {{1238.4375f, 750.9375f}, {1266.5625f, 779.0625f}}},
    };
    for (const Screen& s : screens) {
        CAPTURE(s.width);
        CAPTURE(s.height);
        SetScreen(s.width, s.height);
        CHECK(ui().scaleFactor() == doctest::Approx(s.scale));
        CHECK(ui().ScreenRect(counter) == s.counter);
        CHECK(ui().ScreenRect(label) == s.label);
        CHECK(ui().ScreenRect(badge) == s.badge);
        CHECK(ui().ScreenRect(panel) == s.panel);
        CHECK(ui().ScreenRect(dot) == s.dot);
    }
}

TEST_CASE_FIXTURE(UiFixture, "conversions between reference and screen pixels") {
    SetScreen(1920, 1080);
    CHECK(Close(ui().canvasSizeReferencePixels(), {1920.0f / 0.5625f, 1920.0f}));
    CHECK(Close(ui().ReferenceToScreen({1000, 200}), {562.5f, 112.5f}));
    CHECK(Close(ui().ScreenToReference({562.5f, 112.5f}), {1000, 200}));

    SUBCASE("a reference resolution of the game's own") {
        ui().SetReferenceSize(1920, 1080);
        CHECK(ui().scaleFactor() == doctest::Approx(1.0f));
        SetScreen(1080, 1920);
        CHECK(ui().scaleFactor() == doctest::Approx(0.5625f));
        CHECK(Close(ui().canvasSizeReferencePixels(), {1920.0f, 1920.0f / 0.5625f}));
    }
    SUBCASE("without an input the screen is the reference size") {
        context.input = nullptr;
        CHECK(Close(ui().screenSizePixels(), {1080, 1920}));
        CHECK(ui().scaleFactor() == doctest::Approx(1.0f));
    }
}

TEST_CASE_FIXTURE(UiFixture, "groups without a rect pass their parent's rect on; mirrored scales keep rects sorted") {
    UiRect& panel = MakeRect("Panel", {0, 0}, {400, 200}, {0, 0}, {100, 100});
    GameObject& group = scene.CreateObject("Group", &panel.gameObject());
    group.transform().SetLocalPosition({999, 999, 0});  // a group's own transform is ignored
    group.transform().SetLocalScale({3, 3, 1});
    UiRect& corner = MakeRect("Corner", {1, 1}, {20, 10}, {1, 1}, {0, 0}, &group);
    CHECK(ui().ScreenRect(corner) == Near{{480, 290}, {500, 300}});

    // Mirrored about its pivot (the bottom-left corner): it now reaches left and down.
    panel.transform().SetLocalScale({-1, -0.5f, 1});
    CHECK(ui().ScreenRect(panel) == Near{{-300, 0}, {100, 100}});
    const UiPixelRect mirrored = ui().ScreenRect(corner);
    CHECK(mirrored.min.x <= mirrored.max.x);
    CHECK(mirrored.min.y <= mirrored.max.y);
}

TEST_CASE_FIXTURE(UiFixture, "SetScreenPosition puts the pivot on a screen point under scaled parents") {
    UiRect& panel = MakeRect("Panel", {0.5f, 0.5f}, {400, 400}, {0.5f, 0.5f}, {100, 0});
    panel.transform().SetLocalScale({2, 2, 1});
    UiRect& popup = MakeRect("Popup", {1, 1}, {60, 40}, {0.5f, 0}, {0, 0}, &panel.gameObject());
    popup.transform().SetLocalPosition({0, 0, 7});

    for (glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(540, 960), glm::ivec2(1920, 1080)}) {
        CAPTURE(screen.x);
        SetScreen(screen.x, screen.y);
        const glm::vec2 target{300.0f, 200.0f};
        ui().SetScreenPosition(popup, target);
        const UiPixelRect rect = ui().ScreenRect(popup);
        CHECK(Close({rect.center().x, rect.min.y}, target));  // the pivot: bottom middle
        CHECK(popup.transform().localPosition().z == 7.0f);
    }

    SUBCASE("an axis scaled to nothing is left alone") {
        panel.transform().SetLocalScale({0, 2, 1});
        popup.transform().SetLocalPosition({5, 0, 0});
        ui().SetScreenPosition(popup, {300, 200});
        CHECK(popup.transform().localPosition().x == 5.0f);
    }
}

TEST_CASE_FIXTURE(UiFixture, "elements inside the safe area hang clear of the platform's insets") {
    UiRect& counter = MakeRect("Counter", {1, 1}, {300, 100}, {1, 1}, {-20, -30});
    counter.insideSafeArea = true;
    UiRect& plain = MakeRect("Plain", {1, 1}, {300, 100}, {1, 1}, {-20, -30});
    UiRect& child = MakeRect("Child", {0, 0}, {50, 50}, {0, 0}, {0, 0}, &counter.gameObject());
    child.insideSafeArea = true;  // below the top: no effect

    CHECK(ui().safeAreaRect() == Near{{0, 0}, {1080, 1920}});  // a plain window: no insets
    CHECK(ui().ScreenRect(counter) == Near{ui().ScreenRect(plain).min, ui().ScreenRect(plain).max});

    // Half-size screen (scale 0.5), a notch of 80 pixels, rounded corners of 10 at the sides.
    SetScreen(540, 960);
    input.SetSafeAreaInsets({10, 10, 80, 20});
    input.SetSafeAreaInsets({10, 10, 80, -5});  // a negative inset counts as none
    input.BeginFrame();
    CHECK(ui().safeAreaRect() == Near{{10, 0}, {530, 880}});
    CHECK(ui().ScreenRect(counter) == Near{{520 - 150, 880 - 15 - 50}, {520, 880 - 15}});
    CHECK(ui().ScreenRect(plain) == Near{{530 - 150, 960 - 15 - 50}, {530, 960 - 15}});
    CHECK(ui().ScreenRect(child) == Near{{370, 815}, {395, 840}});

    // Placing by a screen point lands there, insets and all.
    ui().SetScreenPosition(counter, {400, 500});
    CHECK(Close(ui().ScreenRect(counter).max, {400, 500}));
}
