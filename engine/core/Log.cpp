#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    if (echo_) {
        // The way programs report: information on standard output, errors on standard error with
        // their level in front, so a script can tell them apart (and 2>&1 keeps the order, as
        // every line is flushed at once).
        std::FILE* stream = level == Level::Error ? stderr : stdout;
        if (level == Level::Error) std::fputs("error: ", stream);
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fputc('\n', stream);
        std::fflush(stream);
    }
    if (capture_) lines_.push_back({level, std::string(text)});
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const Line& l) { return l.text == text; }));
}

std::string ReadableLine(std::string_view text, std::size_t mostBytes) {
    const bool cut = text.size() > mostBytes;
    if (cut) text = text.substr(0, mostBytes);
    std::string out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    if (cut) out += "...";
    return out;
}
