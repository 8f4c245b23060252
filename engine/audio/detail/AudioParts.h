#pragma once
// The insides of Audio: what a sound, a voice and a fading tail hold, and the loops of the mix.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/Audio.h"

struct Audio::Sound {
    std::string name;
    // 16-bit samples (full scale 32767) and one guard sample past the end: the start again for
    // a sound that loops, silence otherwise, so interpolation never reads past the buffer.
    std::vector<std::int16_t> samples;
    std::size_t length = 0;  // samples without the guard
    int sampleRate = 44100;
    int maxInstances = 4;
    int priority = 0;
};

struct Audio::Voice {
    std::uint16_t sound = 0;       // the sound's id value; 0 while free
    std::uint16_t generation = 0;  // moves on at every start, so old handles go stale
    bool loop = false;
    bool positional = false;
    bool stopping = false;  // stopped: glides to silence, then ends
    bool audible = false;   // holds one of the mixed voices; a loop without one is parked
    glm::vec3 position{0.0f};
    float volume = 1.0f;
    float pitch = 1.0f;
    float gain = 0.0f;        // applied at the end of the last block
    int attack = 0;           // mix samples left of a one-shot's attack ramp
    double cursor = 0.0;      // position in the sound, in its samples
    std::uint64_t order = 0;  // start order: lower is older
};

// A voice that lost its place mid-sound, fading to silence over a few milliseconds so the cut
// never clicks.
struct Audio::Tail {
    std::uint16_t sound = 0;  // 0: none
    bool loop = false;
    float gain = 0.0f;
    float step = 0.0f;  // gain change a sample (negative)
    int left = 0;       // mix samples to go
    double cursor = 0.0;
    double rate = 1.0;  // sound samples per mix sample
};

namespace audio_detail {

// Adds count samples of a sound to out: read from cursor on by step sound samples per output
// sample (linear interpolation; the buffer's guard sample follows its end), at a gain moving by
// glide per sample for the first glideCount samples and then holding. scale turns the stored
// 16-bit values into the mix's units. Moves cursor and gain on. False when a one-shot ran off its
// end (the voice is over); a loop wraps.
bool MixVoice(std::span<const std::int16_t> sound, std::size_t length, bool loop, double step, float scale, float& gain,
              float glide, int glideCount, double& cursor, float* out, int count);

// Moves cursor on by count samples at step without mixing (a voice too quiet to hear). False
// when a one-shot ran off its end.
bool SkipVoice(std::size_t length, bool loop, double step, double& cursor, int count);

// The master stage in place: times gain, then a peak limiter (instant attack, release per
// sample) that keeps every sample within ceiling.
void Limit(float* samples, int count, float gain, float ceiling, float release, float& envelope);

// Linear upsampling by factor: in[i] becomes out[factor * i + factor - 1]; the samples between
// come from the line from the previous input sample (previous, carried from the last call).
void Upsample(const float* in, int count, int factor, float& previous, float* out);

}  // namespace audio_detail
