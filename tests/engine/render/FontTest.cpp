// Text metrics from the default font (the build copies it into the assets folder).
#include <doctest/doctest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Render.h"
#include "engine/render/detail/FontAtlas.h"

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

TEST_CASE("an atlas baked ahead of time loads as the same atlas, and only for its own font") {
    const std::string path = FindAsset(Font::DefaultFileName);
    REQUIRE(!path.empty());
    char folder[] = "/tmp/scrapworks-atlas-XXXXXX";
    REQUIRE(mkdtemp(folder) != nullptr);
    const std::string copy = std::string(folder) + "/font.ttf";
    std::filesystem::copy_file(path, copy);
    Font baker;
    REQUIRE(baker.LoadFile(copy));
    REQUIRE(baker.atlas()->SaveBaked(copy + ".atlas"));

    Font loaded;  // finds font.ttf.atlas beside the font
    REQUIRE(loaded.LoadFile(copy));
    CHECK(loaded.atlas()->atlasHeightPixels() == baker.atlas()->atlasHeightPixels());
    CHECK(loaded.atlas()->atlasPixels() == baker.atlas()->atlasPixels());
    std::vector<detail::GlyphQuad> a, b;
    baker.atlas()->Layout("Gold: 1 250 €", 40.0f, {0, 0}, {400, 100}, 0, [&](const detail::GlyphQuad& q) { a.push_back(q); });
    loaded.atlas()->Layout("Gold: 1 250 €", 40.0f, {0, 0}, {400, 100}, 0, [&](const detail::GlyphQuad& q) { b.push_back(q); });
    REQUIRE(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        CHECK(a[i].minPixels == b[i].minPixels);
        CHECK(a[i].uvAtMax == b[i].uvAtMax);
    }

    // The file is what is used: a texel changed in it shows; the same file beside another font
    // (one byte longer) is not taken, and that font bakes its own.
    const std::string atlasFile = copy + ".atlas";
    {
        std::FILE* f = std::fopen(atlasFile.c_str(), "r+b");
        REQUIRE(f != nullptr);
        std::fseek(f, -1, SEEK_END);
        std::fputc(0x5A, f);
        std::fclose(f);
    }
    Font tampered;
    REQUIRE(tampered.LoadFile(copy));
    CHECK(tampered.atlas()->atlasPixels().back() == static_cast<std::uint8_t>(0x5A + tampered.atlas()->atlasPixels().end()[-2]));
    REQUIRE(tampered.atlas()->SaveBaked(atlasFile));  // from the font, never from the file it loaded
    Font rebaked;
    REQUIRE(rebaked.LoadFile(copy));
    CHECK(rebaked.atlas()->atlasPixels() == baker.atlas()->atlasPixels());
    {
        std::FILE* f = std::fopen(atlasFile.c_str(), "r+b");
        REQUIRE(f != nullptr);
        std::fseek(f, -1, SEEK_END);
        std::fputc(0x5A, f);
        std::fclose(f);
    }
    const std::string other = std::string(folder) + "/other.ttf";
    std::filesystem::copy_file(copy, other);
    std::filesystem::copy_file(atlasFile, other + ".atlas");
    {
        std::FILE* f = std::fopen(other.c_str(), "ab");
        REQUIRE(f != nullptr);
        std::fputc(0, f);
        std::fclose(f);
    }
    Font another;
    REQUIRE(another.LoadFile(other));
    another.atlas()->EnsureBaked();
    CHECK(another.atlas()->atlasPixels() == baker.atlas()->atlasPixels());
    std::filesystem::remove_all(folder);
}
