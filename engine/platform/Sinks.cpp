/*
 * Formats design events as JSON lines, and holds back a start-up callback until a later call
 * delivers it. An event passes the guards in DesignEvent, has its name escaped, and goes to
 * detail::AppendEventLine; the first failed write silences the sink for the rest of its life. On
 * the social side, Initialize only stores the callback and sets a flag, and DeliverPending then
 * marks the sink initialised and runs it.
 */
#include "engine/platform/Sinks.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/detail/EventOutput.h"

std::string JsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (const char ch : text) {
        // Where plain char is signed, UTF-8 bytes from 0x80 up would be negative and be taken for
        // control characters below; unsigned, they pass through unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

AnalyticsSink::AnalyticsSink(std::string path, Log& log, const Time& time)
    : path_(std::move(path)), log_(&log), time_(&time) {}

void AnalyticsSink::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    log_->Info("Analytics initialised");
}

void AnalyticsSink::DesignEvent(std::string_view name, float value) {
    if (!initialized_) return;
    if (path_.empty() || writeFailed_) return;
    char numbers[96];
    // Closes the object and the line too: value 1 at 12.5 seconds gives ,"value":1,"time":12.500}
    // and a newline.
    std::snprintf(numbers, sizeof numbers, ",\"value\":%g,\"time\":%.3f}\n", static_cast<double>(value),
                  time_->timeAsDouble());
    const std::string line = "{\"event\":\"design\",\"name\":\"" + JsonEscape(name) + "\"" + numbers;
    if (!detail::AppendEventLine(path_, line)) {
        writeFailed_ = true;  // once: a full disk should not fill the log as well
        log_->Error("Analytics: cannot write " + path_ + "; events are no longer recorded");
    }
}

SocialSink::SocialSink(Log& log) : log_(&log) {}

void SocialSink::Initialize(std::function<void()> onInitialized) {
    if (initialized_) {
        if (onInitialized) onInitialized();
        return;
    }
    onInitialized_ = std::move(onInitialized);
    pending_ = true;
}

void SocialSink::DeliverPending() {
    if (!pending_) return;
    pending_ = false;
    initialized_ = true;
    log_->Info("Social initialised");
    if (onInitialized_) {
        // Moved out and cleared before the call, so a callback that calls Initialize again does
        // not disturb the function being run; initialized_ is already true, so that nested call
        // answers at once.
        auto callback = std::move(onInitialized_);
        onInitialized_ = nullptr;
        callback();
    }
}

void SocialSink::ActivateApp() { log_->Info("Social app activated"); }
