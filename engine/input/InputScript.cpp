/*
 * Reads a text script of timed input events and plays them into an Input as time passes. Load
 * takes a file's bytes and hands them to Parse, which cuts them into lines and words, checks them
 * from left to right and has ReadArguments fill in one event per line. The first problem ends the
 * parse with an error in place of the events read so far. Parse refuses times that run backwards,
 * and Feed depends on that order: it moves next_, a position kept between calls, forward through
 * the events and stops at the first one not yet due.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace {

// Splits a line into whitespace-separated words; a script line has at most a handful.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        // Carriage return counts as a space, so a line ending in CR LF gives no stray character on
        // its last word.
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) break;
        // The last word has no space after it and the search gives npos, which min turns into the
        // end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        // Each word is a view into the caller's text, so the text must outlive the list.
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// NOTE: strtod and friends follow the process locale, so a backend that calls setlocale could
// make "0.5" stop parsing; a stream pinned to the classic locale always reads a dot.
template <typename Number>
std::optional<Number> ParseWord(std::string_view word) {
    std::istringstream stream{std::string(word)};
    stream.imbue(std::locale::classic());
    Number value{};
    stream >> value;
    // The whole word must be used up: as an int, "12.5" reads 12, stops at the dot and is refused.
    // fail() is tested first because peeking at the end of the stream can set the fail bit by
    // itself.
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return value;
}

// Lets only finite values through, which the order checks in Parse need: a NaN is neither below
// zero nor before the previous time, so it would pass both.
std::optional<double> ParseSeconds(std::string_view word) {
    const std::optional<double> value = ParseWord<double>(word);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<float> ParsePixels(std::string_view word) {
    const std::optional<double> value = ParseWord<double>(word);
    if (!value) return std::nullopt;
    const float pixels = static_cast<float>(*value);
    // Tested after narrowing, since a word such as 1e39 is a finite double but too large for a
    // float.
    if (!std::isfinite(pixels)) return std::nullopt;
    return pixels;
}

// A word of the script as an error shows it: on one line, escaped and cut (a script is any bytes).
std::string Shown(std::string_view word) { return ReadableLine(word, 40); }
std::string Quoted(std::string_view word) { return "'" + Shown(word) + "'"; }

// The usage shown when an event has the wrong number of arguments.
std::string_view Usage(std::string_view eventName) {
    if (eventName == "down") return "down X Y";
    if (eventName == "move") return "move X Y";
    if (eventName == "key") return "key NAME";
    if (eventName == "screen") return "screen W H";
    if (eventName == "safearea") return "safearea LEFT RIGHT TOP BOTTOM";
    return "up";
}

// Gives 0 for an unknown name as well as for "up", so Parse asks KnownEvent first.
std::size_t ArgumentCount(std::string_view eventName) {
    if (eventName == "down" || eventName == "move" || eventName == "screen") return 2;
    if (eventName == "key") return 1;
    if (eventName == "safearea") return 4;
    return 0;
}

// A new event name must also go into ArgumentCount, Usage and ReadArguments. Added here alone, it
// would be expected to have no arguments and would then be read as a screen event.
bool KnownEvent(std::string_view eventName) {
    return eventName == "down" || eventName == "move" || eventName == "up" ||
           eventName == "key" || eventName == "screen" || eventName == "safearea";
}

}  // namespace

// Returns an empty string on success, else the problem without its line number, which Parse adds.
// It indexes words without checking, so the name must be known and the argument count exact before
// the call.
std::string InputScript::ReadArguments(const std::vector<std::string_view>& words, Event& event) {
    const std::string_view name = words[1];
    if (name == "down" || name == "move") {
        const std::optional<float> x = ParsePixels(words[2]);
        if (!x) return "bad number " + Quoted(words[2]);
        const std::optional<float> y = ParsePixels(words[3]);
        if (!y) return "bad number " + Quoted(words[3]);
        event.type = name == "down" ? Event::Type::Down : Event::Type::Move;
        event.pixels = {*x, *y};
    } else if (name == "up") {
        event.type = Event::Type::Up;
    } else if (name == "key") {
        const std::optional<Key> key = KeyFromName(words[2]);
        if (!key) return "unknown key " + Quoted(words[2]);
        event.type = Event::Type::PressKey;
        event.key = *key;
    } else if (name == "safearea") {
        float insets[4] = {};
        for (int i = 0; i < 4; ++i) {
            const std::string_view word = words[2 + static_cast<std::size_t>(i)];
            const std::optional<float> value = ParsePixels(word);
            if (!value) return "bad number " + Quoted(word);
            if (*value < 0.0f) return "negative inset " + Shown(word);
            insets[i] = *value;
        }
        event.type = Event::Type::SafeArea;
        event.insets = {insets[0], insets[1], insets[2], insets[3]};
    } else {  // screen
        // Sizes are read as int, so "1280.5" is an error rather than being rounded.
        const std::optional<int> width = ParseWord<int>(words[2]);
        if (!width) return "bad whole number " + Quoted(words[2]);
        const std::optional<int> height = ParseWord<int>(words[3]);
        if (!height) return "bad whole number " + Quoted(words[3]);
        if (*width <= 0 || *height <= 0) {
            return "screen size must be above zero: " + Shown(words[2]) + " " + Shown(words[3]);
        }
        event.type = Event::Type::Screen;
        event.widthPixels = *width;
        event.heightPixels = *height;
    }
    return {};
}

InputScriptResult InputScript::Parse(std::string_view text) {
    InputScriptResult result;
    std::vector<Event>& events = result.script.events_;
    std::string previousTimeWord;  // as written, so errors quote the author's own text
    double previousSeconds = 0.0;
    int lineNumber = 0;

    // Builds a fresh result, so events from earlier lines do not leave with the error.
    const auto fail = [&](const std::string& problem) {
        InputScriptResult failed;
        failed.error = "line " + std::to_string(lineNumber) + ": " + problem;
        return failed;
    };
    // Carries no line number, as the limit concerns the script as a whole.
    const auto tooBig = [](const std::string& problem) {
        InputScriptResult failed;
        failed.error = problem;
        return failed;
    };
    if (text.size() > MostBytes) {
        return tooBig("longer than " + std::to_string(MostBytes) +
                      " bytes, the most a script may hold");
    }

    std::size_t lineStart = 0;
    // With <=, the empty piece after a final line break still gets a pass: "up\n" has size 3, so
    // the second pass starts at 3 and moves lineStart to 4, which ends the loop.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        // (the empty piece after a final line break is not a line)
        if (++lineNumber > MostLines && !(line.empty() && lineEnd == text.size())) {
            return tooBig("more than " + std::to_string(MostLines) +
                          " lines, the most a script may have");
        }

        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> words = Words(line);
        // Blank and comment lines are skipped only after being counted, so error line numbers
        // match the file.
        if (words.empty()) continue;

        Event event;
        const std::optional<double> seconds = ParseSeconds(words[0]);
        if (!seconds) return fail("bad time " + Quoted(words[0]));
        if (*seconds < 0.0) return fail("negative time " + Shown(words[0]));
        // Equal times are allowed, and such events keep the order in which they were written.
        if (!events.empty() && *seconds < previousSeconds) {
            return fail("time " + Shown(words[0]) + " is before the previous time " +
                        Shown(previousTimeWord));
        }
        event.timeSeconds = *seconds;
        previousSeconds = *seconds;
        previousTimeWord = std::string(words[0]);

        if (words.size() < 2) return fail("missing event after time " + Shown(words[0]));
        const std::string_view name = words[1];
        if (!KnownEvent(name)) return fail("unknown event " + Quoted(name));
        const std::size_t argumentCount = words.size() - 2;
        if (argumentCount < ArgumentCount(name)) {
            return fail("missing argument, expected: " + std::string(Usage(name)));
        }
        if (argumentCount > ArgumentCount(name)) {
            // Names the first word too many: in "1 down 10 20 30" the index is 2 + 2 = 4, which is
            // "30".
            return fail("extra argument " + Quoted(words[2 + ArgumentCount(name)]) +
                        ", expected: " + std::string(Usage(name)));
        }

        if (std::string problem = ReadArguments(words, event); !problem.empty()) return fail(problem);
        events.push_back(event);
    }
    return result;
}

InputScriptResult InputScript::Load(const std::string& path) {
    // stdio rather than a stream: a read error (a directory, a vanished file) is a flag to
    // check, never an exception thrown from inside the stream buffer.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    InputScriptResult result;
    if (file == nullptr) {
        result.error = ReadableLine(path, 400) + ": cannot read";
        return result;
    }
    std::string text;
    char buffer[4096];
    std::size_t readBytes = 0;
    // One byte past the limit is enough for Parse to refuse the script.
    while (text.size() <= MostBytes && (readBytes = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, readBytes);
    }
    // The error flag has to be read before fclose, after which the file handle is no longer valid.
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    // Text read before the error is dropped, as a script cut short might still parse.
    if (readFailed) {
        result.error = ReadableLine(path, 400) + ": cannot read";
        return result;
    }
    result = Parse(text);
    if (!result.ok()) result.error = ReadableLine(path, 400) + ": " + result.error;
    return result;
}

// Delivers every event due by timeSeconds, in script order, so a long gap between calls sends
// several at once. With events at 0.1, 0.2 and 5.0, a call at 1.0 sends the first two, and the
// next call resumes at the third. An earlier time than before sends nothing again, because next_
// does not move back here.
void InputScript::Feed(Input& input, double timeSeconds) {
    while (next_ < events_.size() &&
           events_[next_].timeSeconds <= timeSeconds + TimeToleranceSeconds) {
        const Event& event = events_[next_++];
        switch (event.type) {
            case Event::Type::Down: input.PressPointer(event.pixels); break;
            case Event::Type::Move: input.MovePointer(event.pixels); break;
            case Event::Type::Up: input.ReleasePointer(); break;
            case Event::Type::PressKey: input.PressKey(event.key); break;
            case Event::Type::Screen: input.SetScreenSize(event.widthPixels, event.heightPixels); break;
            case Event::Type::SafeArea: input.SetSafeAreaInsets(event.insets); break;
        }
    }
}
