// Texts fitted to their rects: shrunk or wrapped so a long name or a big number stays inside.
#include <algorithm>
#include <string>
#include <vector>

#include <doctest/doctest.h>

#include "UiFixture.h"

namespace {

// The items vector is refilled by every call to Drawn, so a reference that Drawn returned shows
// old data, or dangles, once Drawn runs again.
struct Fitted : UiFixture {
    std::vector<UiDrawItem> items;

    // Returns the component itself, so a test can change its text or fit afterwards and draw again
    // without building a new label.
    UiText& Label(const char* text, glm::vec2 size, float fontPixels, UiTextFit fit) {
        UiText& label = MakeRect("Label", {0.5f, 0.5f}, size).gameObject().AddComponent<UiText>();
        label.text = text;
        label.fontSizePixels = fontPixels;
        label.fit = fit;
        return label;
    }
    // Collects the draw list afresh, so the item reflects the text, fit, screen and measure of
    // this moment. Exactly one item must come out: a second label still in the scene fails here.
    const UiDrawItem& Drawn() {
        ui().CollectDrawList(items);
        REQUIRE(items.size() == 1);
        return items.front();
    }
    // Measures the drawn text at the drawn size with whichever measure is in use, so it holds
    // after SetTextMeasure too. The 1e-3 absorbs float rounding for a text shrunk to exactly the
    // width or height.
    bool Inside(const UiDrawItem& item) {
        const glm::vec2 measured = ui().MeasureText(item.text, item.fontSizePixels);
        const glm::vec2 box = item.rect.size();
        return measured.x <= box.x + 1e-3f && measured.y <= box.y + 1e-3f;
    }
};

}  // namespace

TEST_CASE_FIXTURE(Fitted, "shrink and wrap keep a text inside its rect, and never grow it") {
    struct Case {
        const char* name;
        const char* text;
        glm::vec2 size;
        UiTextFit fit;
        float expectedFontPixels;  // 0: smaller than asked, whatever the exact size
        // 0 skips the line count.
        int expectedLines;
    };
    const Case cases[] = {
        {"a short text keeps its size", "+3", {300, 80}, UiTextFit::Shrink, 48.0f, 1},
        {"a six-digit number shrinks to the width", "123456", {120, 80}, UiTextFit::Shrink, 0.0f, 1},
        {"a text too tall shrinks to the height", "99", {300, 30}, UiTextFit::Shrink, 0.0f, 1},
        {"words wrap at spaces", "take what you carry", {300, 200}, UiTextFit::Wrap, 48.0f, 2},
        {"wrapped lines shrink when there are too many", "one two three four five six", {200, 120}, UiTextFit::Wrap, 0.0f, 0},
        {"a word wider than the rect shrinks", "Supercalifragilistic", {200, 200}, UiTextFit::Wrap, 0.0f, 1},
        {"a line break stays a line break", "a\nb", {300, 200}, UiTextFit::Wrap, 48.0f, 2},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        UiText& label = Label(c.text, c.size, 48.0f, c.fit);
        const UiDrawItem& item = Drawn();
        CHECK(Inside(item));
        if (c.expectedFontPixels > 0.0f) {
            CHECK(item.fontSizePixels == doctest::Approx(c.expectedFontPixels));
        } else {
            CHECK(item.fontSizePixels < 48.0f);
            CHECK(item.fontSizePixels > 0.0f);
        }
        if (c.expectedLines > 0) {
            const std::string lines(item.text);
            // Wrapping shows up as line breaks in the drawn text, so the lines are the breaks plus
            // one: "a\nb" has one break and counts as 2.
            CHECK(static_cast<int>(std::count(lines.begin(), lines.end(), '\n')) + 1 == c.expectedLines);
        }
        CHECK(label.text == c.text);  // the component's own text is left as written
        // The label has to be gone before the next case adds its own, or Drawn would find two
        // items.
        scene.Destroy(label.gameObject());
        RunFrames();
    }
}

TEST_CASE_FIXTURE(Fitted, "fitting follows the text, the screen and the measure in use") {
    UiText& counter = Label("0", {200, 100}, 80.0f, UiTextFit::Shrink);
    CHECK(Drawn().fontSizePixels == doctest::Approx(80.0f));
    counter.text = "1234567";
    // Copied as a number, since the item behind it is overwritten by the next Drawn.
    const float shrunk = Drawn().fontSizePixels;
    CHECK(shrunk < 80.0f);
    CHECK(Inside(Drawn()));

    // Half the screen: everything, the fitted size included, at half.
    SetScreen(540, 960);
    // Rect width and asked size both halve, 200 to 100 and 80 to 40, so the fitted size halves
    // with them.
    CHECK(Drawn().fontSizePixels == doctest::Approx(shrunk * 0.5f));

    // A measure that makes every character twice as wide as the estimate.
    ui().SetTextMeasure([](std::string_view text, float fontPixels) { return UiSystem::EstimateText(text, fontPixels) * glm::vec2(2.0f, 1.0f); });
    // The width is what limits this text, so doubling the character width halves the size again:
    // 0.5 * 0.5 = 0.25.
    CHECK(Drawn().fontSizePixels == doctest::Approx(shrunk * 0.25f));
    CHECK(Inside(Drawn()));
    ui().SetTextMeasure(nullptr);  // back to the estimate
    CHECK(Drawn().fontSizePixels == doctest::Approx(shrunk * 0.5f));

    // Overflow leaves it alone.
    counter.fit = UiTextFit::Overflow;
    // The asked 80 at half the screen is 40, with no shrinking on top.
    CHECK(Drawn().fontSizePixels == doctest::Approx(40.0f));
}
