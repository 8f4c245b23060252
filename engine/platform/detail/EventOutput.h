#pragma once
// Internal to engine_platform: where the analytics sink's lines go. desktop_EventOutput.cpp
// appends them to the file; web_EventOutput.cpp prints them to the browser's console (a page
// has no files that outlive it).
#include <string>
#include <string_view>

namespace detail {
bool AppendEventLine(const std::string& path, std::string_view line);  // false: cannot write
}  // namespace detail
