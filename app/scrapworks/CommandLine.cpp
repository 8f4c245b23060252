#include "app/scrapworks/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "game/shell/DebugActions.h"

namespace {

// A frame time below this is a typo, not a wish: 10 s of it would already be 100000 frames.
constexpr double ShortestFrameSeconds = 0.0001;
constexpr double LongestFrameSeconds = 1.0;
// The clock counts frames in an int; a run must not go past what it holds.
constexpr long long MostFrames = INT_MAX;

// Nine significant digits without trailing zeros, so the limits read as typed in the messages:
// 0.0001 gives "0.0001" and 1.0 gives "1".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A value as an error line quotes it: one line, escaped and cut.
std::string Shown(const std::string& text) { return "'" + ReadableLine(text, 80) + "'"; }

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers as a person writes them: digits with at most one decimal point ("10", "2.5", ".5").
// No sign, exponent, hex, spaces, "inf" or "nan": such text is a mistake, not a number.
bool ParseDecimal(const std::string& text, double& out) {
    const std::size_t point = text.find('.');
    const std::string_view whole = std::string_view(text).substr(0, point);
    const std::string_view fraction = point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
    if (whole.empty() && fraction.empty()) return false;
    if (!AllDigits(whole) || !AllDigits(fraction)) return false;
    // from_chars reads a dot whatever the process locale says.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseWhole(const std::string& text, std::uint64_t& out) {
    if (text.empty() || !AllDigits(text)) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseWholeInRange(const std::string& text, int lowest, int highest, int& out) {
    std::uint64_t value = 0;
    if (!ParseWhole(text, value) || value < static_cast<std::uint64_t>(lowest) || value > static_cast<std::uint64_t>(highest)) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// What a flag does with its value: empty, or the one line that says what is wrong with it.
using Apply = std::string (*)(CommandLine& options, const std::string& value);

std::string NeedsPath(const char* flag, const std::string& value, std::string& out) {
    if (value.empty()) return std::string(flag) + " needs a file path";
    out = value;
    return {};
}

std::string ApplySeconds(CommandLine& o, const std::string& value) {
    if (!ParseDecimal(value, o.seconds)) return "--seconds needs a number of seconds >= 0, not " + Shown(value);
    o.secondsGiven = true;
    return {};
}

std::string ApplyFrameSeconds(CommandLine& o, const std::string& value) {
    if (!ParseDecimal(value, o.frameSeconds) || o.frameSeconds < ShortestFrameSeconds || o.frameSeconds > LongestFrameSeconds) {
        return "--dt needs a frame time from " + Number(ShortestFrameSeconds) + " to " + Number(LongestFrameSeconds) +
               " seconds, not " + Shown(value);
    }
    return {};
}

std::string ApplySeed(CommandLine& o, const std::string& value) {
    if (!ParseWhole(value, o.seed)) return "--seed needs a whole number >= 0, not " + Shown(value);
    return {};
}

std::string ApplySoundRate(CommandLine& o, const std::string& value) {
    if (!ParseWholeInRange(value, 8000, 48000, o.soundSampleRate)) {
        return "--sound-rate needs whole samples a second from 8000 to 48000, not " + Shown(value);
    }
    return {};
}

std::string ApplySize(CommandLine& o, const std::string& value) {
    const std::size_t x = value.find('x');
    if (x == std::string::npos || !ParseWholeInRange(value.substr(0, x), 16, 8192, o.widthPixels) ||
        !ParseWholeInRange(value.substr(x + 1), 16, 8192, o.heightPixels)) {
        return "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not " + Shown(value);
    }
    return {};
}

// NAME or NAME@SECONDS, NAME one of the game's debug actions.
std::string ApplyAction(CommandLine& o, const std::string& value) {
    CommandLine::Action action;
    const std::size_t at = value.find('@');
    action.name = value.substr(0, at);
    if (action.name.empty() || (at != std::string::npos && !ParseDecimal(value.substr(at + 1), action.atSeconds))) {
        return "--action needs NAME or NAME@SECONDS, not " + Shown(value);
    }
    const auto& known = debug_actions::All;
    if (std::find(std::begin(known), std::end(known), action.name) == std::end(known)) {
        std::string names;
        for (const std::string_view name : known) names += (names.empty() ? "" : ", ") + std::string(name);
        return "--action " + Shown(action.name) + " is no action of the game; it has " + names;
    }
    o.actions.push_back(action);
    return {};
}

// Every flag: its name, whether it takes a value, whether it may be given more than once, and
// what it sets. A new flag is one more row (and, for a value, one Apply function).
struct Flag {
    const char* name;
    bool takesValue;
    bool repeatable;
    Apply apply;
    const char* word = nullptr;  // a flag without a value may be followed by this one word ("--bot guided")
};

const Flag Flags[] = {
    {"--headless", false, false, [](CommandLine& o, const std::string&) { o.headless = true; return std::string(); }},
    {"--bot", false, false,
     [](CommandLine& o, const std::string& word) {
         o.bot = true;
         o.guidedBot = word == "guided";
         return std::string();
     },
     "guided"},
    {"--seconds", true, false, ApplySeconds},
    {"--dt", true, false, ApplyFrameSeconds},
    {"--input", true, false, [](CommandLine& o, const std::string& v) { return NeedsPath("--input", v, o.inputPath); }},
    {"--save", true, false, [](CommandLine& o, const std::string& v) { return NeedsPath("--save", v, o.savePath); }},
    {"--seed", true, false, ApplySeed},
    {"--action", true, true, ApplyAction},
    {"--screenshot", true, false, [](CommandLine& o, const std::string& v) { return NeedsPath("--screenshot", v, o.screenshotPath); }},
    {"--size", true, false, ApplySize},
    {"--sound", true, false, [](CommandLine& o, const std::string& v) { return NeedsPath("--sound", v, o.soundPath); }},
    {"--sound-marks", false, false, [](CommandLine& o, const std::string&) { o.soundMarks = true; return std::string(); }},
    {"--sound-rate", true, false, ApplySoundRate},
    {"--report", true, false, [](CommandLine& o, const std::string& v) { return NeedsPath("--report", v, o.reportPath); }},
    {"--export-save", true, false, [](CommandLine& o, const std::string& v) { return NeedsPath("--export-save", v, o.exportSavePath); }},
    {"--import-save", true, false, [](CommandLine& o, const std::string& v) { return NeedsPath("--import-save", v, o.importSavePath); }},
};

const Flag* FindFlag(const std::string& name) {
    for (const Flag& flag : Flags) {
        if (name == flag.name) return &flag;
    }
    return nullptr;
}

// What the flags say together: empty, or the first problem.
std::string CheckTogether(const CommandLine& o) {
    if (!o.exportSavePath.empty() && !o.importSavePath.empty()) return "--export-save and --import-save go one at a time";
    if (o.bot && !o.headless) return "--bot needs --headless";
    if (!o.soundPath.empty() && !o.headless) return "--sound needs --headless";
    if (o.soundMarks && o.soundPath.empty()) return "--sound-marks needs --sound";
    if (!o.soundPath.empty() && o.seconds > WavFileOutput::LongestSeconds(o.soundSampleRate)) {
        return "--seconds " + Number(o.seconds) + " is too long for --sound: a WAV file at " +
               std::to_string(o.soundSampleRate) + " Hz holds at most " +
               Number(std::floor(WavFileOutput::LongestSeconds(o.soundSampleRate))) + " s";
    }
    if (!o.reportPath.empty() && !o.bot) return "--report needs --bot";
    if (o.seconds / o.frameSeconds > static_cast<double>(MostFrames)) {
        return "--seconds " + Number(o.seconds) + " is too long: at a frame time of " + Number(o.frameSeconds) +
               " s the most is " + Number(static_cast<double>(MostFrames) * o.frameSeconds) + " s (" +
               std::to_string(MostFrames) + " frames, what the frame counter holds)";
    }
    // A run of known length must reach every action (the window plays on when no time is given).
    if (o.headless || o.secondsGiven) {
        for (const CommandLine::Action& action : o.actions) {
            if (action.atSeconds > o.seconds + 1e-9) {
                return "--action " + action.name + "@" + Number(action.atSeconds) + " comes after the end of the run, at " +
                       Number(o.seconds) + " s";
            }
        }
    }
    return {};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    std::vector<const Flag*> seen;
    for (std::size_t i = 0; i < arguments.size() && result.ok(); ++i) {
        const Flag* flag = FindFlag(arguments[i]);
        if (flag == nullptr) {
            result.error = "unknown argument " + Shown(arguments[i]);
        } else if (!flag->repeatable && std::find(seen.begin(), seen.end(), flag) != seen.end()) {
            result.error = std::string(flag->name) + " is given more than once";
        } else if (flag->takesValue && i + 1 >= arguments.size()) {
            result.error = std::string(flag->name) + " needs a value";
        } else {
            seen.push_back(flag);
            const bool word = !flag->takesValue && flag->word != nullptr && i + 1 < arguments.size() && arguments[i + 1] == flag->word;
            result.error = flag->apply(result.options, flag->takesValue || word ? arguments[++i] : std::string());
        }
    }
    if (result.ok()) result.error = CheckTogether(result.options);
    return result;
}
