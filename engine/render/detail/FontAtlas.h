#pragma once
// FontAtlas — the insides of Font: the TrueType file in memory, glyph metrics for layout, and
// the signed-distance atlas the overlay samples (baked on first use).
//
// Atlas texels hold distance to the glyph's edge: OnEdgeValue on the edge, more inside, one
// step of DistanceStepsPerPixel per atlas pixel, out to PaddingPixels around each glyph.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <stb/stb_truetype.h>
#include <glm/glm.hpp>

#include "engine/render/Render.h"

namespace detail {

// Where one glyph goes on the screen and where it is in the atlas.
struct GlyphQuad {
    glm::vec2 minPixels;  // bottom-left, screen pixels (origin bottom-left)
    glm::vec2 maxPixels;  // top-right
    glm::vec2 uvAtMin;    // atlas coordinates at minPixels
    glm::vec2 uvAtMax;    // and at maxPixels
};

class FontAtlas {
public:
    static constexpr int PaddingPixels = 10;
    static constexpr int OnEdgeValue = 128;
    static constexpr float DistanceStepsPerPixel = 12.8f;  // OnEdgeValue / PaddingPixels
    static constexpr int AtlasWidthPixels = 1024;

    RenderResult Load(const std::string& path);
    float LineHeight(float fontSizePixels) const;
    glm::vec2 Measure(std::string_view text, float fontSizePixels) const;
    // Calls sink(const GlyphQuad&) for every glyph with ink of text laid out in the box from
    // minPixels to maxPixels: lines centred vertically, each placed by align (OverlayAlign).
    template <class Sink>
    void Layout(std::string_view text, float fontSizePixels, glm::vec2 minPixels, glm::vec2 maxPixels, int align,
                Sink&& sink) const;

    void EnsureBaked() const;  // makes the atlas once
    // The baked atlas as a file ("<font>.atlas" beside the font, made at build time): Load takes
    // one that belongs to this very font file and these settings, and then nothing is baked at run
    // time. Always bakes anew from the font. False (and nothing written) when it cannot be written.
    bool SaveBaked(const std::string& path) const;
    const std::vector<std::uint8_t>& atlasPixels() const { return atlas_; }  // one byte per texel, top row first
    int atlasHeightPixels() const { return atlasHeight_; }

private:
    struct Glyph {
        int index = 0;           // in the font; 0 when the font lacks it
        float advance = 0.0f;    // font units
        bool baked = false;      // has ink in the atlas
        glm::vec2 offset{0.0f};  // atlas pixels from the pen on the baseline to the bitmap's top-left (y down)
        glm::vec2 size{0.0f};    // atlas pixels
        glm::vec2 uvTopLeft{0.0f};
        glm::vec2 uvBottomRight{0.0f};
    };
    static constexpr std::uint32_t ExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                                        0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605,
                                                        0x2713, 0x2764};
    static constexpr int LatinCount = 256;
    static constexpr int GlyphCount = LatinCount + static_cast<int>(sizeof ExtraCodepoints / sizeof ExtraCodepoints[0]);

    const Glyph& Find(std::uint32_t codepoint) const;
    bool LoadBaked(const std::string& path);  // false: none, or not this font's (then baked on use)
    std::uint32_t FontHash() const;
    float Scale(float fontSizePixels) const;  // font units to pixels
    float LineWidth(std::string_view line, float scale) const;

    std::vector<unsigned char> ttf_;
    stbtt_fontinfo info_{};
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // font units
    float bakeScale_ = 0.0f;                                 // font units to atlas pixels
    mutable Glyph glyphs_[GlyphCount];
    mutable std::vector<std::uint8_t> atlas_;
    mutable int atlasHeight_ = 0;
    mutable bool baked_ = false;
};

// Decodes one UTF-8 codepoint at text[at] and moves at past it; '?' for a broken sequence.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at);

// ---- template ----

template <class Sink>
void FontAtlas::Layout(std::string_view text, float fontSizePixels, glm::vec2 minPixels, glm::vec2 maxPixels,
                       int align, Sink&& sink) const {
    EnsureBaked();
    const float scale = Scale(fontSizePixels);
    const float toScreen = fontSizePixels / Font::AtlasGlyphPixels;
    const float lineHeight = LineHeight(fontSizePixels);
    int lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    const float top = (minPixels.y + maxPixels.y) * 0.5f + lineHeight * static_cast<float>(lines) * 0.5f;
    float baseline = top - ascent_ * scale;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const float width = LineWidth(line, scale);
        float pen = minPixels.x;
        if (align == OverlayAlign::Center) pen = (minPixels.x + maxPixels.x - width) * 0.5f;
        if (align == OverlayAlign::Right) pen = maxPixels.x - width;
        int previous = 0;
        for (std::size_t at = 0; at < line.size();) {
            const Glyph& glyph = Find(NextCodepoint(line, at));
            if (previous != 0) pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info_, previous, glyph.index));
            if (glyph.baked) {
                const float left = pen + glyph.offset.x * toScreen;
                const float upper = baseline - glyph.offset.y * toScreen;
                GlyphQuad quad;
                quad.minPixels = {left, upper - glyph.size.y * toScreen};
                quad.maxPixels = {left + glyph.size.x * toScreen, upper};
                quad.uvAtMin = {glyph.uvTopLeft.x, glyph.uvBottomRight.y};
                quad.uvAtMax = {glyph.uvBottomRight.x, glyph.uvTopLeft.y};
                sink(quad);
            }
            pen += glyph.advance * scale;
            previous = glyph.index;
        }
        baseline -= lineHeight;
        lineStart = lineEnd + 1;
    }
}

}  // namespace detail
