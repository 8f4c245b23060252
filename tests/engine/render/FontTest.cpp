// Text metrics from the default font (the build copies it into the assets folder).
#include <doctest/doctest.h>

#include "engine/render/Render.h"

TEST_CASE("the default font is found among the assets and measures text") {
    REQUIRE_MESSAGE(Font::Default().isLoaded(), Font::Default().loadError());
    CHECK(!FindAsset(Font::DefaultFileName).empty());

    const glm::vec2 short1 = MeasureText("Coins", 32);
    const glm::vec2 long1 = MeasureText("Coins Coins", 32);
    CHECK(short1.x > 32.0f * 2.0f);  // five bold letters are wider than two ems
    CHECK(short1.x < 32.0f * 5.0f);
    CHECK(long1.x > short1.x * 2.0f);  // and a space between
    CHECK(short1.y == doctest::Approx(Font::Default().LineHeight(32)));
    CHECK(short1.y > 32.0f);
    CHECK(short1.y < 32.0f * 1.4f);

    // Size scales everything in proportion.
    const glm::vec2 big = MeasureText("Coins", 64);
    CHECK(big.x == doctest::Approx(short1.x * 2.0f));
    CHECK(big.y == doctest::Approx(short1.y * 2.0f));

    // Lines: the widest sets the width, each adds a line height.
    const glm::vec2 lines = MeasureText("Coins\nCoins Coins", 32);
    CHECK(lines.x == doctest::Approx(long1.x));
    CHECK(lines.y == doctest::Approx(short1.y * 2.0f));

    CHECK(MeasureText("", 32).x == 0.0f);
    // Letters the font has no picture for measure as a question mark, never as nothing.
    CHECK(MeasureText("\xF0\x9F\x9A\x97", 32).x == doctest::Approx(MeasureText("?", 32).x));
    CHECK(MeasureText("\xC3\xA9t\xC3\xA9", 32).x > MeasureText("t", 32).x * 2.0f);  // Latin-1 letters are there
}

TEST_CASE("a font file that is not there is reported, not thrown") {
    Font font;
    const RenderResult result = font.LoadFile("/nonexistent/folder/font.ttf");
    CHECK_FALSE(result.ok);
    CHECK(result.error.find("/nonexistent/folder/font.ttf") != std::string::npos);
    CHECK_FALSE(font.isLoaded());
    CHECK(font.loadError() == result.error);
    // Layout still gets a sensible estimate.
    CHECK(font.MeasureText("abcd", 20).x > 20.0f);
    CHECK(font.MeasureText("abcd", 20).y > 20.0f);
}
