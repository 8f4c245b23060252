#include "game/content/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Dt = 1.0f / SampleRate;

// An envelope's level at samples taken one after another: a linear attack, a hold, an
// exponential decay (one factor a sample) and a linear release at the end.
class EnvelopeWalk {
public:
    explicit EnvelopeWalk(const Envelope& e) : e_(e), factor_(e.decay > 0.0f ? std::exp(-Dt / e.decay) : 1.0f) {}
    float Next(float t) {
        if (t < 0.0f || t > e_.length) return 0.0f;
        float level = 1.0f;
        if (t < e_.attack) {
            level = t / e_.attack;
        } else if (e_.decay > 0.0f && t > e_.attack + e_.hold) {
            level = decayed_;
            decayed_ *= factor_;
        }
        const float left = e_.length - t;
        if (left < e_.release) level *= left / e_.release;
        return level;
    }

private:
    const Envelope& e_;
    float factor_;
    float decayed_ = 1.0f;
};

// sin(2 pi phase) for phase in [0, 1), to about a thousandth (a parabola, then one refining
// step): far below what these soft sounds could let anyone hear, at a fraction of sin's cost.
float FastSine(float phase) {
    const float x = 0.5f - phase;  // sin(2 pi p) = sin(2 pi (0.5 - p)), x in (-0.5, 0.5]
    const float y = 8.0f * x * (1.0f - 2.0f * std::fabs(x));
    return 0.225f * (y * std::fabs(y) - y) + y;
}

float Shape(Wave wave, float phase) {  // phase in [0, 1)
    switch (wave) {
        case Wave::Sine: return FastSine(phase);
        case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case Wave::Square: return phase < 0.5f ? 0.7f : -0.7f;
        case Wave::Saw: return 2.0f * phase - 1.0f;
    }
    return 0.0f;
}

// The first and last sample the envelope reaches, clamped to the sound.
void Span(const Sound& sound, const Envelope& e, std::size_t& first, std::size_t& last) {
    first = std::min(sound.samples.size(), static_cast<std::size_t>(std::max(e.start, 0.0f) * SampleRate));
    last = std::min(sound.samples.size(), static_cast<std::size_t>((e.start + e.length) * SampleRate) + 1);
}

// One-pole coefficient for a corner frequency.
float OnePole(float hz) { return 1.0f - std::exp(-2.0f * Pi * std::min(hz, SampleRate * 0.45f) * Dt); }

}  // namespace

void Tone(Sound& sound, const ToneShape& shape, const Envelope& e) {
    std::size_t first = 0;
    std::size_t last = 0;
    Span(sound, e, first, last);
    const float length = std::min(e.length, sound.seconds() - e.start);
    const float ratio = shape.toHz / shape.fromHz;
    // The glide from fromHz to toHz is exponential: one factor a sample, not a power each.
    const float glide = length > 0.0f ? std::pow(ratio, Dt / length) : 1.0f;
    float glided = shape.fromHz;
    EnvelopeWalk walk(e);
    float phase = 0.0f;
    float vibrato = 0.0f;  // the vibrato's phase
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) * Dt;
        float hz = glided;
        if (t < length) glided *= glide;
        else glided = length > 0.0f ? shape.toHz : shape.fromHz;
        if (shape.vibratoDepth > 0.0f) {
            hz *= 1.0f + shape.vibratoDepth * FastSine(vibrato);
            vibrato += shape.vibratoHz * Dt;
            if (vibrato >= 1.0f) vibrato -= std::floor(vibrato);
        }
        sound.samples[i] += Shape(shape.wave, phase) * shape.level * walk.Next(t);
        phase += hz * Dt;  // under a cycle a sample: hz stays below the sample rate
        if (phase >= 1.0f) phase -= std::floor(phase);
    }
}

void Noise(Sound& sound, const NoiseShape& shape, const Envelope& e) {
    std::size_t first = 0;
    std::size_t last = 0;
    Span(sound, e, first, last);
    std::uint32_t state = shape.seed * 2654435761u + 1u;
    const float lowPass = OnePole(shape.highHz);
    const float highPass = OnePole(shape.lowHz);
    // Two poles each way (12 dB an octave): gentle enough to stay soft, steep enough that a
    // "1.5 to 7 kHz" hiss does not fizz on up to the top of hearing.
    float low1 = 0.0f;
    float low = 0.0f;  // low-passed noise
    float lowest1 = 0.0f;
    float lowest = 0.0f;  // what the high-pass takes away
    float wobble = 0.0f;  // the swell's phase
    EnvelopeWalk walk(e);
    for (std::size_t i = first; i < last; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        low1 += (white - low1) * lowPass;
        low += (low1 - low) * lowPass;
        lowest1 += (low - lowest1) * highPass;
        lowest += (lowest1 - lowest) * highPass;
        const float t = static_cast<float>(i - first) * Dt;
        float level = shape.level * walk.Next(t);
        if (shape.wobbleDepth > 0.0f) {
            level *= 1.0f - shape.wobbleDepth * 0.5f * (1.0f + FastSine(wobble));
            wobble += shape.wobbleHz * Dt;
            if (wobble >= 1.0f) wobble -= std::floor(wobble);
        }
        // Band-passed noise loses loudness as the band narrows; the factor of 2 keeps levels comparable.
        sound.samples[i] += (low - lowest) * 2.0f * level;
    }
}

void Ring(Sound& sound, float hz, float level, float decaySeconds, float start) {
    const float r = std::exp(-Dt / decaySeconds);
    const float c = 2.0f * r * std::cos(2.0f * Pi * hz * Dt);
    float y1 = 0.0f;
    float y2 = 0.0f;
    const auto first = static_cast<std::size_t>(std::max(start, 0.0f) * SampleRate);
    const std::size_t length = std::min(sound.samples.size(), first + static_cast<std::size_t>(decaySeconds * 7.0f * SampleRate));
    // Struck softly: the ring rises over its first RingRise seconds instead of jumping in.
    const float rise = 1.0f / (RingRise * SampleRate);
    const float height = level * std::sin(2.0f * Pi * hz * Dt);
    for (std::size_t i = first; i < length; ++i) {
        const float kick = i == first ? 1.0f : 0.0f;
        const float y = kick + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        // The resonator's peak is about 1 / sin(w): scaled so level is the ring's height.
        sound.samples[i] += y * height * std::min(1.0f, static_cast<float>(i - first + 1) * rise);
    }
}

void Finish(Sound& sound, float peak) {
    std::vector<float>& s = sound.samples;
    // Every sound starts and ends at silence, whatever its parts do.
    const auto edge = std::min(static_cast<std::size_t>(EdgeSeconds * SampleRate), s.size() / 2);
    for (std::size_t i = 0; i < edge; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(edge);
        s[i] *= w;
        s[s.size() - 1 - i] *= w;
    }
    float loudest = 0.0f;
    for (const float x : s) loudest = std::max(loudest, std::fabs(x));
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& x : s) x *= scale;
}

void FinishLoop(Sound& sound, float peak) {
    float loudest = 0.0f;
    for (const float x : sound.samples) loudest = std::max(loudest, std::fabs(x));
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& x : sound.samples) x *= scale;
}

void MakeLoop(Sound& sound, float fadeSeconds) {
    const auto fade = std::min(static_cast<std::size_t>(fadeSeconds * SampleRate), sound.samples.size() / 2);
    if (fade == 0) return;
    // The last fade samples blend into the first ones, then are cut: the loop point falls where
    // the two sounded alike.
    std::vector<float>& s = sound.samples;
    const std::size_t body = s.size() - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        s[i] = s[i] * w + s[body + i] * (1.0f - w);
    }
    s.resize(body);
}

}  // namespace synth
