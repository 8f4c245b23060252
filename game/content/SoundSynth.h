#pragma once
// The sound maker's kit: everything the game's sounds are made of at start (no sound files).
// A sound is a buffer of mono samples at SampleRate; each maker adds into it from a start time,
// with an envelope, so recipes read as a score:
//
//   synth::Sound clank(0.3f);
//   synth::Tone(clank, {.fromHz = 520, .toHz = 480, .level = 0.4f}, {.attack = 0.002f, .decay = 0.06f});
//   synth::Noise(clank, {.lowHz = 1500, .highHz = 5000, .level = 0.3f}, {.decay = 0.02f});
//   synth::Finish(clank, 0.5f);                     // its loudest sample at 0.5
//
// The noise comes from a generator of its own, seeded per call: making the sounds never touches
// the game's random numbers, and they come out the same at every start.
#include <cstdint>
#include <vector>

namespace synth {

// Half the usual rate: these short, soft toy sounds hold nothing above 11 kHz worth having, the
// headless mix runs at this rate anyway, and making every sound at start costs half as much.
inline constexpr int SampleRate = 22050;
inline constexpr float RingRise = 0.0015f;    // a ring's soft strike
inline constexpr float EdgeSeconds = 0.002f;  // Finish's fade at both ends of a one-shot

struct Sound {
    explicit Sound(float seconds) : samples(static_cast<std::size_t>(seconds * SampleRate), 0.0f) {}
    std::vector<float> samples;
    float seconds() const { return static_cast<float>(samples.size()) / SampleRate; }
};

// Level over time: a linear rise over attack seconds, then a hold, then an exponential fall
// with time constant decay (0: none, the level holds to the end of length).
struct Envelope {
    float start = 0.0f;    // seconds into the sound
    float length = 10.0f;  // seconds; the maker stops at the sound's end anyway
    float attack = 0.003f;
    float hold = 0.0f;
    float decay = 0.1f;
    float release = 0.004f;  // a short fade at the end of length, so nothing stops with a click
};

enum class Wave : std::uint8_t {
    Sine,
    Triangle,
    Square,
    Saw
};

struct ToneShape {
    float fromHz = 440.0f;
    float toHz = 440.0f;  // glides exponentially from fromHz over the envelope's length
    float level = 0.5f;
    Wave wave = Wave::Sine;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // share of the pitch
};

struct NoiseShape {
    float lowHz = 20.0f;      // high-pass corner
    float highHz = 20000.0f;  // low-pass corner
    float level = 0.5f;
    std::uint32_t seed = 1;
    float wobbleHz = 0.0f;  // a slow swell of the level, for crowds and tyres
    float wobbleDepth = 0.0f;
};

void Tone(Sound& sound, const ToneShape& shape, const Envelope& envelope);
void Noise(Sound& sound, const NoiseShape& shape, const Envelope& envelope);
// A band-pass ring (two-pole resonator) struck by a click: metal, bells, wood.
void Ring(Sound& sound, float hz, float level, float decaySeconds, float start = 0.0f);

// Scales a one-shot so its loudest sample is peak, its ends faded to silence (no click).
void Finish(Sound& sound, float peak);
// The same for a loop, whose ends run into each other (no fade).
void FinishLoop(Sound& sound, float peak);
// Makes the end run into the start (a crossfade of fadeSeconds), so the sound loops without a seam.
void MakeLoop(Sound& sound, float fadeSeconds);

}  // namespace synth
