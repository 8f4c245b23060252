/*
 * Turns buzz requests into motor calls, dropping those made while disabled or too soon after the
 * last accepted one.
 */
#include "engine/haptics/Haptics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

Haptics::Haptics(const Time& time) : time_(&time) {}

void Haptics::SetRecording(bool recording) {
    recording_ = recording;
    if (recording_) pulses_.reserve(RecordCapacity);
}

void Haptics::Pulse(float seconds) {
    if (!enabled_) return;
    const double now = time_->timeAsDouble();
    if (lastSeconds_ >= 0.0 && now - lastSeconds_ < MinGapSeconds) return;
    // Set only for accepted pulses, so a steady stream still buzzes once per gap.
    lastSeconds_ = now;
    const float length = std::clamp(seconds, ShortestSeconds, LongestSeconds);
    if (recording_ && pulses_.size() < RecordCapacity) pulses_.push_back({now, length});
    VibrateDevice(static_cast<int>(std::lround(length * 1000.0f)));
}
