#pragma once
// Haptics — short vibrations of the device, for moments the player should feel.
//
//   Haptics& haptics = *scene.haptics();        // the runner owns it
//   haptics.Pulse(0.03f);                       // a 30 ms buzz, where the device can
//   haptics.SetEnabled(false);                  // the player switched them off
//   haptics.SetRecording(true);                 // tests: keep what was asked for
//   CHECK(haptics.pulses().size() == 1);
//
// A pulse is 5 to 500 ms. Pulses closer together than MinGapSeconds fold into the first (a
// phone motor cannot tell them apart, and a streak of them would buzz without a break). While
// disabled nothing is sent or recorded.
//
// The device, chosen by the build: the web page's navigator.vibrate where the browser has it
// (nothing where it has not); the desktop has nothing to shake.
#include <vector>

class Time;

struct HapticPulse {
    double timeSeconds = 0.0;  // the game clock when it was asked for
    float seconds = 0.0f;      // how long
};

class Haptics {
public:
    static constexpr float MinGapSeconds = 0.08f;
    static constexpr float ShortestSeconds = 0.005f;
    static constexpr float LongestSeconds = 0.5f;
    static constexpr int RecordCapacity = 1024;

    explicit Haptics(const Time& time);

    void Pulse(float seconds);  // one buzz (see above)
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void SetRecording(bool recording);                                  // keep pulses in memory (off by default)
    const std::vector<HapticPulse>& pulses() const { return pulses_; }  // oldest first

private:
    const Time* time_;
    bool enabled_ = true;
    bool recording_ = false;
    double lastSeconds_ = -1.0;
    std::vector<HapticPulse> pulses_;
};

// The platform's motor: a buzz of that many milliseconds, or nothing where there is none.
void VibrateDevice(int milliseconds);
