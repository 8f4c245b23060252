#include "app/scrapworks/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A frame time below this is a typo, not a wish: 10 s of it would already be 100000 frames.
constexpr double kShortestFrameSeconds = 0.0001;
constexpr double kLongestFrameSeconds = 1.0;
// The clock counts frames in an int; a run must not go past what it holds.
constexpr long long kMostFrames = INT_MAX;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool ParseSeed(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    CommandLine& o = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                result.error = a + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--bot") {
            o.bot = true;
            if (i + 1 < arguments.size() && arguments[i + 1] == "guided") {
                o.guidedBot = true;
                ++i;
            }
        } else if (a == "--seconds") {
            if (!value(text)) return result;
            if (!ParseNumber(text, o.seconds) || o.seconds < 0) {
                result.error = "--seconds needs a number of seconds >= 0, not '" + text + "'";
                return result;
            }
            o.secondsGiven = true;
        } else if (a == "--dt") {
            if (!value(text)) return result;
            if (!ParseNumber(text, o.frameSeconds) || o.frameSeconds < kShortestFrameSeconds ||
                o.frameSeconds > kLongestFrameSeconds) {
                result.error = "--dt needs a frame time from " + Number(kShortestFrameSeconds) + " to " +
                               Number(kLongestFrameSeconds) + " seconds, not '" + text + "'";
                return result;
            }
        } else if (a == "--input") {
            if (!value(o.inputPath)) return result;
        } else if (a == "--save") {
            if (!value(o.savePath)) return result;
            if (o.savePath.empty()) {
                result.error = "--save needs a file path";
                return result;
            }
        } else if (a == "--seed") {
            if (!value(text)) return result;
            if (!ParseSeed(text, o.seed)) {
                result.error = "--seed needs a whole number >= 0, not '" + text + "'";
                return result;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return result;
            if (o.screenshotPath.empty()) {
                result.error = "--screenshot needs a file path";
                return result;
            }
        } else if (a == "--sound") {
            if (!value(o.soundPath)) return result;
            if (o.soundPath.empty()) {
                result.error = "--sound needs a file path";
                return result;
            }
        } else if (a == "--sound-rate") {
            double rate = 0;
            if (!value(text)) return result;
            if (!ParseNumber(text, rate) || rate < 8000 || rate > 48000 || rate != static_cast<int>(rate)) {
                result.error = "--sound-rate needs whole samples a second from 8000 to 48000, not '" + text + "'";
                return result;
            }
            o.soundSampleRate = static_cast<int>(rate);
        } else if (a == "--report") {
            if (!value(o.reportPath)) return result;
            if (o.reportPath.empty()) {
                result.error = "--report needs a file path";
                return result;
            }
        } else if (a == "--size") {
            if (!value(text)) return result;
            const std::size_t x = text.find('x');
            double w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h) ||
                w < 16 || h < 16 || w > 8192 || h > 8192 || w != static_cast<int>(w) || h != static_cast<int>(h)) {
                result.error = "--size needs WIDTHxHEIGHT in whole pixels from 16 to 8192, not '" + text + "'";
                return result;
            }
            o.widthPixels = static_cast<int>(w);
            o.heightPixels = static_cast<int>(h);
        } else if (a == "--action") {
            if (!value(text)) return result;
            CommandLine::Action action;
            const std::size_t at = text.find('@');
            action.name = text.substr(0, at);
            if (action.name.empty() ||
                (at != std::string::npos && (!ParseNumber(text.substr(at + 1), action.atSeconds) || action.atSeconds < 0))) {
                result.error = "--action needs NAME or NAME@SECONDS, not '" + text + "'";
                return result;
            }
            o.actions.push_back(action);
        } else {
            result.error = "unknown argument '" + a + "'";
            return result;
        }
    }
    if (o.bot && !o.headless) {
        result.error = "--bot needs --headless";
    } else if (!o.soundPath.empty() && !o.headless) {
        result.error = "--sound needs --headless";
    } else if (!o.reportPath.empty() && !o.bot) {
        result.error = "--report needs --bot";
    } else if (o.seconds / o.frameSeconds > static_cast<double>(kMostFrames)) {
        result.error = "--seconds " + Number(o.seconds) + " is too long: at a frame time of " + Number(o.frameSeconds) +
                       " s the most is " + Number(static_cast<double>(kMostFrames) * o.frameSeconds) + " s (" +
                       std::to_string(kMostFrames) + " frames, what the frame counter holds)";
    }
    return result;
}
