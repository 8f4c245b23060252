// Fitting texts to their rects: shrinking a line that is too long, wrapping words into lines.
#include <algorithm>

#include "engine/ui/Ui.h"

namespace {

constexpr float EstimatedAdvanceEm = 0.62f;
constexpr float EstimatedLineEm = 1.16f;
constexpr float WrapStep = 0.9f;  // each try at wrapping is this much smaller than the last
constexpr int WrapTries = 12;

// The largest size not above fontSizePixels at which measured (taken at fontSizePixels) fits
// box: text scales with its size, so one measurement tells.
float ShrunkToFit(glm::vec2 measured, glm::vec2 box, float fontSizePixels) {
    float factor = 1.0f;
    if (measured.x > box.x) factor = std::min(factor, measured.x > 0.0f ? box.x / measured.x : 1.0f);
    if (measured.y > box.y) factor = std::min(factor, measured.y > 0.0f ? box.y / measured.y : 1.0f);
    return fontSizePixels * std::max(factor, 0.0f);
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

glm::vec2 UiSystem::EstimateText(std::string_view text, float fontSizePixels) {
    float widest = 0.0f;
    float width = 0.0f;
    int lines = 1;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            width = 0.0f;
            continue;
        }
        // One advance per character, not per byte of a longer UTF-8 sequence.
        if ((static_cast<unsigned char>(c) & 0xC0u) == 0x80u) continue;
        width += EstimatedAdvanceEm * fontSizePixels;
        widest = std::max(widest, width);
    }
    return {text.empty() ? 0.0f : widest, EstimatedLineEm * fontSizePixels * static_cast<float>(lines)};
}

UiSystem::FittedText UiSystem::FitText(UiText& text, glm::vec2 boxPixels, float fontSizePixels) const {
    switch (text.fit) {
        case UiTextFit::Overflow: return {text.text, fontSizePixels};
        case UiTextFit::Shrink: return {text.text, ShrunkToFit(MeasureText(text.text, fontSizePixels), boxPixels, fontSizePixels)};
        case UiTextFit::Wrap: break;
    }
    if (text.wrappedFrom_ == text.text && text.wrappedBoxPixels_ == boxPixels && text.wrappedFontPixels_ == fontSizePixels) {
        return {text.wrapped_, text.wrappedFontResult_};
    }
    text.wrappedFrom_ = text.text;
    text.wrappedBoxPixels_ = boxPixels;
    text.wrappedFontPixels_ = fontSizePixels;

    // Greedy lines at a size; smaller sizes until the block fits, then a last linear shrink for a
    // single word wider than the box.
    std::string& out = text.wrapped_;
    std::string& line = text.line_;
    const std::string_view source = text.text;
    float size = fontSizePixels;
    for (int attempt = 0; attempt < WrapTries; ++attempt, size *= WrapStep) {
        out.clear();
        line.clear();
        std::size_t at = 0;
        while (at <= source.size()) {
            while (at < source.size() && IsSpace(source[at])) ++at;
            std::size_t end = at;
            while (end < source.size() && !IsSpace(source[end]) && source[end] != '\n') ++end;
            const std::string_view word = source.substr(at, end - at);
            if (!word.empty()) {
                const std::size_t before = line.size();
                if (!line.empty()) line += ' ';
                line += word;
                if (before > 0 && MeasureText(line, size).x > boxPixels.x) {
                    line.resize(before);
                    out += line;
                    out += '\n';
                    line.assign(word);
                }
            }
            const bool hardBreak = end < source.size() && source[end] == '\n';
            if (hardBreak || end >= source.size()) {
                out += line;
                line.clear();
                if (!hardBreak) break;
                out += '\n';
            }
            at = end + 1;
        }
        const glm::vec2 measured = MeasureText(out, size);
        if (measured.x <= boxPixels.x && measured.y <= boxPixels.y) break;
        if (attempt == WrapTries - 1) size = ShrunkToFit(measured, boxPixels, size);
    }
    text.wrappedFontResult_ = size;
    return {text.wrapped_, size};
}
