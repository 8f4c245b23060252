// Steady frames allocate nothing: layouts, hit tests while a button is held, clicks, and the
// draw list into a reused vector. The binary counts operator new
// (tests/support/AllocationCounter.h).
#include <cstdint>
#include <vector>

#include <doctest/doctest.h>

#include "UiFixture.h"
#include "tests/support/AllocationCounter.h"

TEST_CASE_FIXTURE(UiFixture, "steady frames of pointer, layouts and drawing allocate nothing") {
    int clicks = 0;
    UiButton& button = MakeButton("Button", {540, 300}, {300, 120}, clicks);
    UiText& label = button.gameObject().AddComponent<UiText>();
    label.text = "A label too long for the small buffer";
    label.fit = UiTextFit::Wrap;  // wrapped once, then kept
    UiText& shrunk = MakeRect("Count", {0.5f, 0.9f}, {100, 60}).gameObject().AddComponent<UiText>();
    shrunk.text = "123456789";
    shrunk.fit = UiTextFit::Shrink;
    UiRect& tray = MakeRect("Tray", {0.5f, 0.5f}, {1000, 600});
    UiLayout& grid = tray.gameObject().AddComponent<UiLayout>();
    grid.type = UiLayoutType::Grid;
    grid.columns = 3;
    for (int i = 0; i < 12; ++i) MakeImage("Card", {0, 0}, {100, 100}, &tray.gameObject());
    std::vector<UiDrawItem> items;

    // One round: a tap on the button, a card hidden and shown (the grid places twice), a hold
    // that slides off the button and back, drawing every frame.
    auto round = [&] {
        input.PressPointer({540, 300});
        input.ReleasePointer();
        RunFrames();
        ui().CollectDrawList(items);
        tray.transform().GetChild(4).gameObject().SetActive(false);
        Press({540, 300});
        ui().CollectDrawList(items);
        tray.transform().GetChild(4).gameObject().SetActive(true);
        Move({100, 100});
        ui().CollectDrawList(items);
        Move({540, 300});
        Release();
        ui().CollectDrawList(items);
    };
    round();  // warm up: the draw list and the input queue find their sizes
    const std::int64_t before = AllocationsSoFar();
    for (int i = 0; i < 50; ++i) round();
    CHECK(AllocationsSoFar() - before == 0);
    CHECK(clicks == 102);
    CHECK(items.size() == 15);
}
