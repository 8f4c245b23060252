#pragma once
// The insides of Audio: what a sound and a voice hold, and the two loops of the mix.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/Audio.h"

struct Audio::Sound {
    std::string name;
    std::vector<float> samples;
    int sampleRate = 44100;
    int maxInstances = 4;
};

struct Audio::Voice {
    std::uint16_t sound = 0;       // the sound's id value; 0 while free
    std::uint16_t generation = 0;  // moves on at every start, so old handles go stale
    bool loop = false;
    bool positional = false;
    bool stopping = false;         // stopped: glides to silence over the next block, then ends
    glm::vec3 position{0.0f};
    float volume = 1.0f;
    float pitch = 1.0f;
    float gain = -1.0f;            // applied at the end of the last block; < 0: start at the target
    double cursor = 0.0;           // position in the sound, in its samples
    std::uint64_t order = 0;       // start order: lower is older
};

namespace audio_detail {

// Adds one voice to out[0, count): the sound read from cursor on by step samples per output
// sample (linear interpolation), at a gain gliding from gain by glide per sample. Moves cursor
// on. False when a one-shot ran off its end (the voice is over).
bool MixVoice(std::span<const float> sound, bool loop, double step, float gain, float glide, double& cursor,
              float* out, int count);

// The master stage in place: times gain, then a peak limiter (instant attack, release per
// sample) that keeps every sample within ceiling.
void Limit(float* samples, int count, float gain, float ceiling, float release, float& envelope);

}  // namespace audio_detail
