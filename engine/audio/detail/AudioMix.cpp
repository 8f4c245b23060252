#include <algorithm>
#include <cmath>

#include "engine/audio/detail/AudioParts.h"

bool audio_detail::MixVoice(std::span<const float> sound, bool loop, double step, float gain, float glide,
                            double& cursor, float* out, int count) {
    const std::size_t length = sound.size();
    const double end = static_cast<double>(length);
    for (int i = 0; i < count; ++i) {
        if (cursor >= end) {
            if (!loop) return false;
            cursor = std::fmod(cursor, end);
        }
        const std::size_t at = static_cast<std::size_t>(cursor);
        const float frac = static_cast<float>(cursor - static_cast<double>(at));
        const float a = sound[at];
        // Past the end a loop reads its start again; a one-shot reads silence.
        const float b = at + 1 < length ? sound[at + 1] : (loop ? sound[0] : 0.0f);
        out[i] += (a + (b - a) * frac) * gain;
        gain += glide;
        cursor += step;
    }
    if (!loop && cursor >= end) return false;
    return true;
}

void audio_detail::Limit(float* samples, int count, float gain, float ceiling, float release, float& envelope) {
    for (int i = 0; i < count; ++i) {
        float x = samples[i] * gain;
        const float level = std::fabs(x);
        envelope = std::max(level, envelope * release);
        // The envelope is never below this sample's level, so the result never passes the ceiling.
        if (envelope > ceiling) x *= ceiling / envelope;
        samples[i] = x;
    }
}
