#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    if (echo_) {
        // Errors go to the same stream as information: one ordered record of what happened.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (capture_) lines_.push_back({level, std::string(text)});
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                           [&](const Line& l) { return l.text == text; }));
}
