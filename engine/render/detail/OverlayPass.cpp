// The overlay pass: every rectangle, sprite and glyph of the frame as one instanced draw, in
// the order given, over the finished 3D scene.
#include <algorithm>
#include <cmath>

#include "engine/render/detail/FontAtlas.h"
#include "engine/render/detail/GlRendererState.h"
#include "engine/render/detail/Shaders.h"

namespace detail {

namespace {

constexpr float ModeRect = 0.0f;
// These values must equal the integer modes declared in OverlayFragment. They travel as floats in
// params.x, and the shader rounds them back with int(x + 0.5).
constexpr float ModeSprite = 1.0f;
constexpr float ModeGlyph = 2.0f;

// Baking comes first because the height and pixels are read straight after it. The texture is left
// bound on unit 0.
void UploadAtlas(GlRendererState& state, const FontAtlas& atlas) {
    atlas.EnsureBaked();
    glGenTextures(1, &state.atlasTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state.atlasTexture);
    // Each row is exactly AtlasWidthPixels bytes with no padding. Under GL's default alignment of
    // 4, a width that is not a multiple of 4 would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::AtlasWidthPixels, atlas.atlasHeightPixels(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.atlasPixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Mipmaps of a distance field are blurrier distance fields, which is what small text needs:
    // without them, text far below the baked size shimmers as texels are skipped.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, filtering at the atlas border would blend in texels from the opposite
    // side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A non-null pointer is what lets DrawOverlay lay out text. It is borrowed, so the atlas must
    // outlive its use through this state.
    state.atlas = &atlas;
}

}  // namespace

// A program that fails to build returns the error before any array, buffer or texture is created.
RenderResult InitializeOverlay(GlRendererState& state) {
    std::string error;
    state.overlayProgram = BuildProgram(shaders::OverlayVertex, shaders::OverlayFragment, "overlay", error);
    if (state.overlayProgram == 0) return RenderResult::Failure(error);
    state.overlayViewport = glGetUniformLocation(state.overlayProgram, "uViewportPixels");
    state.overlayAtlas = glGetUniformLocation(state.overlayProgram, "uAtlas");
    state.overlayOnEdge = glGetUniformLocation(state.overlayProgram, "uAtlasOnEdge");
    glGenVertexArrays(1, &state.overlayArray);
    glBindVertexArray(state.overlayArray);
    // glVertexAttribPointer records the buffer bound at the time of the call. Upload leaves this
    // one bound, so an empty upload has to precede the attribute setup.
    state.overlayBuffer.Upload(nullptr, 0);
    constexpr auto stride = static_cast<GLsizei>(sizeof(OverlayInstance));
    // The five attributes are the five vec4 members of OverlayInstance in order: rect at byte 0,
    // uv at 16, color at 32, outline at 48, params at 64, with a stride of 80. Reordering the
    // struct means changing the shader's locations too.
    for (GLuint location = 0; location < 5; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::size_t>(location) * sizeof(glm::vec4)));
        // Advances once per instance, so the four corners of a quad share the same data.
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    const Font& font = Font::Default();
    if (const FontAtlas* atlas = font.atlas()) {
        UploadAtlas(state, *atlas);
    } else {
        // No font: a blank texel keeps the sampler complete (WebGL complains otherwise).
        const std::uint8_t blank = 0;
        glGenTextures(1, &state.atlasTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, state.atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return {};
}

// Requires a successful InitializeOverlay. An empty list, or one whose items are all skipped,
// touches no GL state and no counters. After a draw, depth testing and culling stay off and
// blending stays on, so a following pass must set what it needs.
void DrawOverlay(GlRendererState& state, const DrawList& list, std::span<const OverlayItem> overlay, RenderStats& stats) {
    if (overlay.empty()) return;
    state.overlayInstances.clear();
    for (const OverlayItem& item : overlay) {
        // An item with a transparent fill still goes through if its outline is visible.
        if (item.color.a <= 0.0f && item.outlineColor.a <= 0.0f) continue;
        if (item.kind == OverlayItem::Rect) {
            // Drops empty and inverted rectangles. The sprite shader divides by the shorter half
            // side, so a zero size must not reach it.
            if (item.maxPixels.x <= item.minPixels.x || item.maxPixels.y <= item.minPixels.y) continue;
            OverlayInstance& instance = state.overlayInstances.emplace_back();
            instance.rect = {item.minPixels, item.maxPixels};
            instance.uv = item.shape;  // sprites read their proportions here; no atlas
            instance.color = item.color;
            instance.outline = item.outlineColor;
            // Both bounds are exclusive; a value outside them is drawn as a plain rounded
            // rectangle.
            const bool sprite = item.sprite > OverlaySprite::None && item.sprite < OverlaySprite::Count;
            instance.params = sprite ? glm::vec4(ModeSprite, static_cast<float>(item.sprite), glm::radians(item.rotationDegrees), 0.0f)
                                     : glm::vec4(ModeRect, item.cornerRadiusPixels, item.outlinePixels, 0.0f);
            continue;
        }
        if (state.atlas == nullptr || item.text.empty() || item.fontSizePixels <= 0.0f) continue;
        // Screen pixels per unit of atlas value: distances are stored DistanceStepsPerPixel
        // steps (of 255) per atlas pixel, baked at AtlasGlyphPixels.
        const float screenPerAtlasPixel = item.fontSizePixels / Font::AtlasGlyphPixels;
        // A sampled value runs from 0 to 1, so 255 turns it into steps, the division into atlas
        // pixels and the scale into screen pixels. At twice the baked size, a texel
        // DistanceStepsPerPixel steps above the edge value is one atlas pixel inside, hence two
        // screen pixels.
        const float pixelsPerUnit = 255.0f / FontAtlas::DistanceStepsPerPixel * screenPerAtlasPixel;
        // An outline can reach no further than the distances baked round each glyph.
        const float outline = std::min(item.outlinePixels, (static_cast<float>(FontAtlas::PaddingPixels) - 1.0f) * screenPerAtlasPixel);
        state.atlas->Layout(item.text, item.fontSizePixels, item.minPixels, item.maxPixels, item.align,
                            [&](const GlyphQuad& quad) {
                                // The reference is used within this one call, since the next
                                // emplace_back may move the storage.
                                OverlayInstance& instance = state.overlayInstances.emplace_back();
                                instance.rect = {quad.minPixels, quad.maxPixels};
                                instance.uv = {quad.uvAtMin, quad.uvAtMax};
                                instance.color = item.color;
                                instance.outline = item.outlineColor;
                                instance.params = {ModeGlyph, pixelsPerUnit, outline, 0.0f};
                            });
    }
    if (state.overlayInstances.empty()) return;
    state.overlayBuffer.Upload(state.overlayInstances.data(), state.overlayInstances.size() * sizeof(OverlayInstance));

    glUseProgram(state.overlayProgram);
    ++stats.programBinds;
    glUniform2f(state.overlayViewport, static_cast<float>(list.viewportPixels.x), static_cast<float>(list.viewportPixels.y));
    glUniform1i(state.overlayAtlas, 0);
    // The edge value is a byte, while sampling GL_R8 yields 0 to 1, so it is scaled to match.
    glUniform1f(state.overlayOnEdge, static_cast<float>(FontAtlas::OnEdgeValue) / 255.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, state.atlasTexture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader's colours are already multiplied by alpha, so the source factor is one;
    // GL_SRC_ALPHA would darken soft edges by applying alpha twice.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(state.overlayArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(state.overlayInstances.size()));
    ++stats.overlayDrawCalls;
    ++stats.drawCalls;
}

}  // namespace detail
