/*
 * Prints each event line to the browser's console and reports success, whatever the path.
 */
#include <emscripten.h>

#include <string>

#include "engine/platform/detail/EventOutput.h"

namespace {
EM_JS(void, ConsoleInfo, (const char* text), { console.info('analytics ' + UTF8ToString(text)); });
}  // namespace

bool detail::AppendEventLine(const std::string&, std::string_view line) {
    // The copy supplies the terminator that the C string needs, and loses its trailing newlines
    // because the console separates entries itself.
    std::string text(line);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    ConsoleInfo(text.c_str());
    return true;
}
