/*
 * Opens, appends to and closes the file on each call, so no handle is held between events.
 */
#include <cstdio>

#include "engine/platform/detail/EventOutput.h"

bool detail::AppendEventLine(const std::string& path, std::string_view line) {
    FILE* file = std::fopen(path.c_str(), "ab");
    const bool written = file != nullptr && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // Closing flushes the buffer, so a full disk may show only here.
    const bool closed = file != nullptr && std::fclose(file) == 0;
    return written && closed;
}
