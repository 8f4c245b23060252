/*
 * Finds asset files, loads a TrueType font and measures text with it, and prepares the
 * distance-field atlas the glyphs are drawn from. Font is a thin owner around detail::FontAtlas:
 * LoadFile builds a complete atlas object before taking it over, and without one the measuring
 * calls fall back to estimates. Measuring needs only the font's metrics, so the costly glyph
 * pictures are either read from a baked file beside the font or made on the first EnsureBaked. The
 * asset folder setting carries a generation number, which tells the shared default font when
 * another loading attempt is worthwhile.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/render/Render.h"
#include "engine/render/detail/FontAtlas.h"

namespace {

// Used for layout when no font could be loaded, so headless runs still lay out sensibly.
constexpr float EstimatedAdvanceEm = 0.62f;
// At 20 pixels the two estimates give 12.4 pixels per character and 23.2 per line.
constexpr float EstimatedLineEm = 1.16f;

// A static inside a function is built on first use, so the setting can be changed even while other
// globals are still being initialised.
std::string& AssetDirectorySetting() {
    static std::string directory;
    return directory;
}

// Counts calls to SetAssetDirectory. Font::Default compares it with the generation of its last
// attempt.
int& AssetSettingGeneration() {
    static int generation = 0;
    return generation;
}

// The error_code form does not throw: a missing or unreadable path simply counts as no file.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

// ---- assets ----

void SetAssetDirectory(std::string directory) {
    AssetDirectorySetting() = std::move(directory);
    ++AssetSettingGeneration();
}

// Returns the first match, in this order: the folder that was set, the environment variable, the
// folders around the executable, then the working directory. A folder that lacks the file does not
// end the search. An empty result means it was found nowhere.
std::string FindAsset(std::string_view fileName) {
    namespace fs = std::filesystem;
    const fs::path name{std::string(fileName)};
    if (!AssetDirectorySetting().empty()) {
        const fs::path candidate = fs::path(AssetDirectorySetting()) / name;
        if (IsFile(candidate)) return candidate.string();
    }
    if (const char* fromEnvironment = std::getenv("SCRAPWORKS_ASSETS")) {
        const fs::path candidate = fs::path(fromEnvironment) / name;
        if (IsFile(candidate)) return candidate.string();
    }
    // Next to the executable, or a few folders up: tests and tools live below the build folder
    // that holds the copied assets.
    std::error_code error;
    // This link exists on Linux; elsewhere the call reports an error and the step is skipped.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path folder = executable.parent_path();
        // Tries the executable's own folder and up to three above it. For /a/b/tool that is
        // /a/b/assets, /a/assets and /assets, where the root, being its own parent, ends the loop.
        for (int up = 0; up <= 3 && !folder.empty(); ++up) {
            const fs::path candidate = folder / "assets" / name;
            if (IsFile(candidate)) return candidate.string();
            if (folder == folder.parent_path()) break;
            folder = folder.parent_path();
        }
    }
    const fs::path local = fs::path("assets") / name;
    if (IsFile(local)) return local.string();
    return {};
}

// ---- Font ----

Font::Font() = default;
// Defined here, where FontAtlas is a complete type and can be deleted.
Font::~Font() = default;

// Loads into a fresh atlas and swaps it in only on success, so a failed call leaves an earlier
// font usable and just records the error.
RenderResult Font::LoadFile(const std::string& ttfPath) {
    auto atlas = std::make_unique<detail::FontAtlas>();
    RenderResult result = atlas->Load(ttfPath);
    if (!result) {
        loadError_ = result.error;
        return result;
    }
    atlas_ = std::move(atlas);
    loadError_.clear();
    return result;
}

bool Font::isLoaded() const { return atlas_ != nullptr; }

float Font::LineHeight(float fontSizePixels) const {
    return atlas_ ? atlas_->LineHeight(fontSizePixels) : EstimatedLineEm * fontSizePixels;
}

glm::vec2 Font::MeasureText(std::string_view text, float fontSizePixels) const {
    if (atlas_) return atlas_->Measure(text, fontSizePixels);
    float widest = 0.0f;
    float width = 0.0f;
    int lines = 1;
    for (std::size_t at = 0; at < text.size();) {
        if (detail::NextCodepoint(text, at) == '\n') {
            ++lines;
            width = 0.0f;
            continue;
        }
        width += EstimatedAdvanceEm * fontSizePixels;
        widest = std::max(widest, width);
    }
    return {text.empty() ? 0.0f : widest, EstimatedLineEm * fontSizePixels * static_cast<float>(lines)};
}

Font& Font::Default() {
    static Font font;
    // Below any real generation, so the first call always tries.
    static int triedGeneration = -1;
    // Tried again after the asset folder setting changes, so a late SetAssetDirectory still works.
    if (!font.isLoaded() && triedGeneration != AssetSettingGeneration()) {
        // Recorded before trying, so a missing font costs one search per setting and not one per
        // call. Once a font is loaded, later folder changes no longer affect it.
        triedGeneration = AssetSettingGeneration();
        const std::string path = FindAsset(DefaultFileName);
        if (path.empty()) {
            font.loadError_ = "font " + std::string(DefaultFileName) + " not found among the assets (see SetAssetDirectory)";
        } else {
            (void)font.LoadFile(path);  // the error stays in loadError()
        }
    }
    return font;
}

glm::vec2 MeasureText(std::string_view text, float fontSizePixels) {
    return Font::Default().MeasureText(text, fontSizePixels);
}

// ---- FontAtlas ----

namespace detail {

// Decodes one UTF-8 character and moves at past it; at must be inside the text. Malformed input
// yields '?' and still advances at least one byte, so the callers' loops end. The bytes C3 A9 give
// lead bits 3 and next bits 0x29: (3 << 6) | 0x29 = 0xE9.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    int length = 1;
    std::uint32_t codepoint = lead;
    if (lead >= 0xF0) {
        length = 4;
        codepoint = lead & 0x07u;
    } else if (lead >= 0xE0) {
        length = 3;
        codepoint = lead & 0x0Fu;
    } else if (lead >= 0xC0) {
        length = 2;
        codepoint = lead & 0x1Fu;
    } else if (lead >= 0x80) {
        ++at;
        return '?';  // a continuation byte with no lead
    }
    // The sequence is cut off by the end of the text: whatever is left becomes a single '?'.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        at = text.size();
        return '?';
    }
    for (int i = 1; i < length; ++i) {
        const std::uint8_t next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0u) != 0x80u) {
            // Stops on the byte that did not fit, so it is decoded afresh as the start of the next
            // character.
            at += static_cast<std::size_t>(i);
            return '?';
        }
        codepoint = (codepoint << 6) | (next & 0x3Fu);
    }
    at += static_cast<std::size_t>(length);
    return codepoint;
}

// Order matters: the font bytes and glyph indices must be in place before LoadBaked, which checks
// the file against them. On failure the object is left half filled, which is why Font::LoadFile
// discards it.
RenderResult FontAtlas::Load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return RenderResult::Failure("cannot open font " + path);
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (length <= 0) {
        std::fclose(file);
        return RenderResult::Failure("font " + path + " is empty");
    }
    // stb_truetype does not copy the font: info_ keeps pointing into this buffer, so ttf_ must
    // stay unchanged as long as info_ is used.
    ttf_.resize(static_cast<std::size_t>(length));
    const std::size_t read = std::fread(ttf_.data(), 1, ttf_.size(), file);
    std::fclose(file);
    if (read != ttf_.size()) return RenderResult::Failure("cannot read font " + path);
    const int offset = stbtt_GetFontOffsetForIndex(ttf_.data(), 0);
    if (offset < 0 || stbtt_InitFont(&info_, ttf_.data(), offset) == 0) {
        return RenderResult::Failure("font " + path + " is not a TrueType font");
    }
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &lineGap);
    // These are unscaled font units; Scale turns them into pixels.
    ascent_ = static_cast<float>(ascent);
    descent_ = static_cast<float>(descent);
    lineGap_ = static_cast<float>(lineGap);
    bakeScale_ = stbtt_ScaleForMappingEmToPixels(&info_, Font::AtlasGlyphPixels);
    for (int slot = 0; slot < GlyphCount; ++slot) {
        // The first LatinCount slots are indexed by the codepoint itself, the rest follow
        // ExtraCodepoints.
        const std::uint32_t codepoint = slot < LatinCount ? static_cast<std::uint32_t>(slot) : ExtraCodepoints[slot - LatinCount];
        // Control characters have no picture; the C1 range is left empty too.
        const bool drawable = codepoint >= 32 && (codepoint < 127 || codepoint >= 160);
        Glyph& glyph = glyphs_[slot];
        // Index 0 is TrueType's missing glyph and is used throughout to mean that the slot is
        // empty.
        glyph.index = drawable ? stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoint)) : 0;
        int advance = 0, leftBearing = 0;
        if (glyph.index != 0) stbtt_GetGlyphHMetrics(&info_, glyph.index, &advance, &leftBearing);
        glyph.advance = static_cast<float>(advance);
    }
    // Find falls back to '?' for whatever the font lacks, so that glyph has to exist.
    if (glyphs_[static_cast<int>('?')].index == 0) return RenderResult::Failure("font " + path + " has no basic Latin letters");
    (void)LoadBaked(path + ".atlas");
    return {};
}

// ---- the atlas baked at build time ----
// "fontatlas 2" and the numbers that shape the atlas, the font's FNV-1a 32 and size, the height,
// then per glyph its flag and eight floats, then the texels, each row as differences from the
// texel to its left (a distance field changes smoothly, so that packs a third smaller). Written
// and read on the same kind of machine (little-endian floats: both the desktop and WebAssembly).

namespace {

constexpr char AtlasMagic[12] = {'f', 'o', 'n', 't', 'a', 't', 'l', 'a', 's', ' ', '2', '\n'};

// Written and read as raw bytes: 12 characters and nine 4-byte numbers, 48 bytes with no gaps. The
// padding field is the glyphs' distance-field padding, not filler. Changing the layout makes
// existing files unreadable.
struct AtlasHeader {
    char magic[12];
    std::uint32_t fontHash, fontBytes, glyphCount, padding, onEdge, width, height;
    float steps, glyphPixels;
};

}  // namespace

std::uint32_t FontAtlas::FontHash() const {
    std::uint32_t hash = 2166136261u;
    // Unsigned overflow wraps, which the hash relies on.
    for (const unsigned char c : ttf_) hash = (hash ^ c) * 16777619u;
    return hash;
}

bool FontAtlas::SaveBaked(const std::string& path) const {
    baked_ = false;  // always from the font itself, never from an atlas file it was loaded with
    EnsureBaked();
    AtlasHeader header{};
    std::memcpy(header.magic, AtlasMagic, sizeof AtlasMagic);
    header.fontHash = FontHash();
    header.fontBytes = static_cast<std::uint32_t>(ttf_.size());
    header.glyphCount = GlyphCount;
    header.padding = PaddingPixels;
    header.onEdge = OnEdgeValue;
    header.width = AtlasWidthPixels;
    header.height = static_cast<std::uint32_t>(atlasHeight_);
    header.steps = DistanceStepsPerPixel;
    header.glyphPixels = Font::AtlasGlyphPixels;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The atlas is already rebuilt in memory by now, even if the file cannot be opened.
    if (file == nullptr) return false;
    bool ok = std::fwrite(&header, sizeof header, 1, file) == 1;
    for (const Glyph& g : glyphs_) {
        const unsigned char baked = g.baked ? 1 : 0;
        const float numbers[8] = {g.offset.x, g.offset.y, g.size.x, g.size.y, g.uvTopLeft.x, g.uvTopLeft.y,
                                  g.uvBottomRight.x, g.uvBottomRight.y};
        ok = ok && std::fwrite(&baked, 1, 1, file) == 1 && std::fwrite(numbers, sizeof numbers, 1, file) == 1;
    }
    std::vector<std::uint8_t> rows(atlas_.size());
    for (std::size_t i = 0; i < atlas_.size(); ++i) {
        // Differences start over at each row and wrap at 256: texels 10, 13, 12 are stored as 10,
        // 3, 255.
        const std::uint8_t left = i % AtlasWidthPixels != 0 ? atlas_[i - 1] : 0;
        rows[i] = static_cast<std::uint8_t>(atlas_[i] - left);
    }
    ok = ok && std::fwrite(rows.data(), 1, rows.size(), file) == rows.size();
    // fclose comes first so that it runs even after an error; it also flushes, so a full disk may
    // show up only here. A partial file is then removed.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

// Accepts the file only if it was made from this very font with the same settings. Everything is
// read into locals and taken over at the end, so a false return changes nothing and EnsureBaked
// can still do the work. Load ignores the result for that reason.
bool FontAtlas::LoadBaked(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    AtlasHeader header{};
    bool ok = std::fread(&header, sizeof header, 1, file) == 1 && std::memcmp(header.magic, AtlasMagic, sizeof AtlasMagic) == 0 &&
              header.fontBytes == ttf_.size() && header.fontHash == FontHash() && header.glyphCount == GlyphCount &&
              header.padding == PaddingPixels && header.onEdge == OnEdgeValue && header.width == AtlasWidthPixels &&
              header.steps == DistanceStepsPerPixel && header.glyphPixels == Font::AtlasGlyphPixels &&
              header.height >= 1 && header.height <= 8192;
    Glyph read[GlyphCount];
    for (int slot = 0; ok && slot < GlyphCount; ++slot) {
        unsigned char baked = 0;
        float n[8] = {};
        ok = std::fread(&baked, 1, 1, file) == 1 && std::fread(n, sizeof n, 1, file) == 1;
        // Index and advance stay as read from the font; the file supplies only the picture's
        // placement.
        read[slot] = glyphs_[slot];
        read[slot].baked = baked != 0 && glyphs_[slot].index != 0;
        read[slot].offset = {n[0], n[1]};
        read[slot].size = {n[2], n[3]};
        read[slot].uvTopLeft = {n[4], n[5]};
        read[slot].uvBottomRight = {n[6], n[7]};
    }
    std::vector<std::uint8_t> pixels;
    if (ok) {
        pixels.resize(static_cast<std::size_t>(AtlasWidthPixels) * header.height);
        ok = std::fread(pixels.data(), 1, pixels.size(), file) == pixels.size();
        for (std::size_t i = 0; ok && i < pixels.size(); ++i) {
            // Must run left to right, since each texel adds its already restored neighbour: 10, 3,
            // 255 becomes 10, 13, and 268 wrapped to 12.
            if (i % AtlasWidthPixels != 0) pixels[i] = static_cast<std::uint8_t>(pixels[i] + pixels[i - 1]);
        }
    }
    std::fclose(file);
    if (!ok) return false;
    for (int slot = 0; slot < GlyphCount; ++slot) glyphs_[slot] = read[slot];
    atlas_ = std::move(pixels);
    atlasHeight_ = static_cast<int>(header.height);
    // Tells EnsureBaked there is nothing left to do.
    baked_ = true;
    return true;
}

// After a successful Load the result has a real glyph index, because '?' was checked there. A
// Latin character the font lacks also passes through the loop before falling back.
const FontAtlas::Glyph& FontAtlas::Find(std::uint32_t codepoint) const {
    if (codepoint < LatinCount && glyphs_[codepoint].index != 0) return glyphs_[codepoint];
    for (int i = LatinCount; i < GlyphCount; ++i) {
        if (ExtraCodepoints[i - LatinCount] == codepoint && glyphs_[i].index != 0) return glyphs_[i];
    }
    return glyphs_[static_cast<int>('?')];
}

// bakeScale_ maps font units to AtlasGlyphPixels, so the wanted size only stretches it in
// proportion.
float FontAtlas::Scale(float fontSizePixels) const { return bakeScale_ * fontSizePixels / Font::AtlasGlyphPixels; }

// Descent is normally negative, so subtracting it adds the part below the baseline: 800, -200 and
// a gap of 100 make 1100 units.
float FontAtlas::LineHeight(float fontSizePixels) const { return (ascent_ - descent_ + lineGap_) * Scale(fontSizePixels); }

float FontAtlas::LineWidth(std::string_view line, float scale) const {
    float width = 0.0f;
    int previous = 0;
    for (std::size_t at = 0; at < line.size();) {
        const Glyph& glyph = Find(NextCodepoint(line, at));
        // Kerning depends on the pair, so it is looked up with the previous glyph; 0 marks the
        // start of the line.
        if (previous != 0) width += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info_, previous, glyph.index));
        width += glyph.advance * scale;
        previous = glyph.index;
    }
    return width;
}

glm::vec2 FontAtlas::Measure(std::string_view text, float fontSizePixels) const {
    const float scale = Scale(fontSizePixels);
    float widest = 0.0f;
    int lines = 0;
    std::size_t lineStart = 0;
    // The <= lets an empty last line count: "ab\n" has two lines, and empty text has one.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        widest = std::max(widest, LineWidth(text.substr(lineStart, lineEnd - lineStart), scale));
        ++lines;
        lineStart = lineEnd + 1;
    }
    return {widest, LineHeight(fontSizePixels) * static_cast<float>(lines)};
}

// Packs first and copies second, because the texture coordinates need the final atlas height. It
// is const, yet fills the atlas and glyph members on first need.
void FontAtlas::EnsureBaked() const {
    if (baked_) return;
    baked_ = true;
    struct Bitmap {
        unsigned char* pixels = nullptr;
        int width = 0, height = 0, x = 0, y = 0;
    };
    std::vector<Bitmap> bitmaps(static_cast<std::size_t>(GlyphCount));
    // Shelf packing: glyphs left to right, a new shelf when a row is full.
    int penX = 0, shelfTop = 0, shelfHeight = 0;
    for (int slot = 0; slot < GlyphCount; ++slot) {
        Glyph& glyph = glyphs_[slot];
        if (glyph.index == 0) continue;
        Bitmap& bitmap = bitmaps[static_cast<std::size_t>(slot)];
        int offsetX = 0, offsetY = 0;
        bitmap.pixels = stbtt_GetGlyphSDF(&info_, bakeScale_, glyph.index, PaddingPixels, static_cast<unsigned char>(OnEdgeValue),
                                          DistanceStepsPerPixel, &bitmap.width, &bitmap.height, &offsetX, &offsetY);
        if (bitmap.pixels == nullptr) continue;  // no ink (a space)
        // The extra 1 leaves an empty texel between neighbours, so filtering does not pick up the
        // glyph beside it.
        if (penX + bitmap.width + 1 > AtlasWidthPixels) {
            penX = 0;
            shelfTop += shelfHeight + 1;
            shelfHeight = 0;
        }
        bitmap.x = penX;
        bitmap.y = shelfTop;
        penX += bitmap.width + 1;
        shelfHeight = std::max(shelfHeight, bitmap.height);
        glyph.baked = true;
        glyph.offset = {static_cast<float>(offsetX), static_cast<float>(offsetY)};
        glyph.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
    }
    // Grows to the next power of two: shelves ending at row 300 give a height of 512.
    atlasHeight_ = 1;
    while (atlasHeight_ < shelfTop + shelfHeight) atlasHeight_ *= 2;
    atlas_.assign(static_cast<std::size_t>(AtlasWidthPixels) * static_cast<std::size_t>(atlasHeight_), 0);
    const glm::vec2 atlasSize{static_cast<float>(AtlasWidthPixels), static_cast<float>(atlasHeight_)};
    for (int slot = 0; slot < GlyphCount; ++slot) {
        const Bitmap& bitmap = bitmaps[static_cast<std::size_t>(slot)];
        if (bitmap.pixels == nullptr) continue;
        for (int row = 0; row < bitmap.height; ++row) {
            // Copied row by row, since a bitmap's rows are narrower than the atlas's.
            std::memcpy(&atlas_[static_cast<std::size_t>((bitmap.y + row) * AtlasWidthPixels + bitmap.x)],
                        bitmap.pixels + row * bitmap.width, static_cast<std::size_t>(bitmap.width));
        }
        stbtt_FreeSDF(bitmap.pixels, nullptr);
        Glyph& glyph = glyphs_[slot];
        glyph.uvTopLeft = glm::vec2(static_cast<float>(bitmap.x), static_cast<float>(bitmap.y)) / atlasSize;
        glyph.uvBottomRight = (glm::vec2(static_cast<float>(bitmap.x), static_cast<float>(bitmap.y)) + glyph.size) / atlasSize;
    }
}

}  // namespace detail
