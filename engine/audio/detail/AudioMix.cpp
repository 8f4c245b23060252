#include <algorithm>
#include <cmath>

#include "engine/audio/detail/AudioParts.h"

namespace {

// The cursor in fixed point inside a block: 32 bits of whole samples, 32 of fraction. Whole
// samples stay far below 2^20, so the value converts to a double and back without loss.
constexpr double FixedOne = 4294967296.0;
constexpr std::uint64_t FractionMask = 0xffffffffu;
constexpr float FractionScale = 1.0f / 2147483648.0f;

// The fraction as a float: through a signed 32-bit value, which converts in one instruction.
inline float Fraction(std::uint64_t pos) {
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) >> 1)) * FractionScale;
}

// Samples [k, end) of a voice read at half a sample a step (a sound at half the mix's rate): the
// fraction is 0 and a half in turn, so a pair of outputs reads a sample, then the midpoint to the
// next. The same arithmetic as the interpolated read: a fraction of 0 gives the sample's own bits,
// a half is exact. With Ramp the gain moves by glide a sample; otherwise held is used.
template <bool Ramp>
inline void MixHalfStep(const std::int16_t* s, std::uint64_t& pos, float* o, int k, int end, float& g, float glide,
                        float scale, float held) {
    if (k < end && (pos & FractionMask) != 0) {  // starting on a midpoint
        const std::size_t at = static_cast<std::size_t>(pos >> 32);
        const float a = s[at];
        o[k] += (a + (static_cast<float>(s[at + 1]) - a) * 0.5f) * (Ramp ? g * scale : held);
        if constexpr (Ramp) g += glide;
        pos += std::uint64_t{1} << 31;
        ++k;
    }
    const std::int16_t* from = s + (pos >> 32);
    const int pairs = (end - k) / 2;
    for (int j = 0; j < pairs; ++j) {
        const float a = from[j];
        const float mid = a + (static_cast<float>(from[j + 1]) - a) * 0.5f;
        if constexpr (Ramp) {
            o[k + 2 * j] += a * (g * scale);
            g += glide;
            o[k + 2 * j + 1] += mid * (g * scale);
            g += glide;
        } else {
            o[k + 2 * j] += a * held;
            o[k + 2 * j + 1] += mid * held;
        }
    }
    k += 2 * pairs;
    pos += static_cast<std::uint64_t>(pairs) << 32;
    if (k < end) {  // one left, on a whole sample
        o[k] += static_cast<float>(s[pos >> 32]) * (Ramp ? g * scale : held);
        if constexpr (Ramp) g += glide;
        pos += std::uint64_t{1} << 31;
    }
}

}  // namespace

bool audio_detail::MixVoice(std::span<const std::int16_t> sound, std::size_t length, bool loop, double step, float scale,
                            float& gain, float glide, int glideCount, double& cursor, float* out, int count) {
    const std::int16_t* s = sound.data();
    const std::uint64_t end = static_cast<std::uint64_t>(length) << 32;
    std::uint64_t pos = static_cast<std::uint64_t>(cursor * FixedOne);
    const std::uint64_t inc = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(step * FixedOne + 0.5));
    float g = gain;
    int i = 0;
    while (i < count) {
        if (pos >= end) {
            if (!loop) {
                gain = g;
                cursor = static_cast<double>(pos) / FixedOne;
                return false;
            }
            pos %= end;
        }
        // The run of samples that reads inside the sound (its guard sample included).
        const std::uint64_t room = (end - pos + inc - 1) / inc;
        const int n = static_cast<int>(std::min<std::uint64_t>(room, static_cast<std::uint64_t>(count - i)));
        const int ramp = std::clamp(glideCount - i, 0, n);
        float* o = out + i;
        int k = 0;
        if (inc == (std::uint64_t{1} << 32) && (pos & FractionMask) == 0) {
            // At the sound's own rate: a straight copy (a fraction of 0 reads the sample's own
            // bits, as the interpolated read does), ramp included.
            const std::int16_t* from = s + (pos >> 32);
            for (; k < ramp; ++k) {
                o[k] += static_cast<float>(from[k]) * (g * scale);
                g += glide;
            }
            const float held = g * scale;
            for (int j = k; j < n; ++j) o[j] += static_cast<float>(from[j]) * held;
            pos += inc * static_cast<std::uint64_t>(n);
            i += n;
            continue;
        }
        if (inc == (std::uint64_t{1} << 31) && (pos & (FractionMask >> 1)) == 0) {
            // At half a sample a step (the yard's air, kept at half the rate).
            MixHalfStep<true>(s, pos, o, 0, ramp, g, glide, scale, 0.0f);
            MixHalfStep<false>(s, pos, o, ramp, n, g, glide, scale, g * scale);
            i += n;
            continue;
        }
        for (; k < ramp; ++k) {
            const std::size_t at = static_cast<std::size_t>(pos >> 32);
            const float a = s[at];
            o[k] += (a + (static_cast<float>(s[at + 1]) - a) * Fraction(pos)) * (g * scale);
            g += glide;
            pos += inc;
        }
        const float held = g * scale;
        if (inc == (std::uint64_t{1} << 32) && (pos & FractionMask) == 0) {
            // At the sound's own rate: a straight copy, no interpolation.
            const std::int16_t* from = s + (pos >> 32);
            for (int j = k; j < n; ++j) o[j] += static_cast<float>(from[j - k]) * held;
            pos += inc * static_cast<std::uint64_t>(n - k);
        } else {
            for (; k < n; ++k) {
                const std::size_t at = static_cast<std::size_t>(pos >> 32);
                const float a = s[at];
                o[k] += (a + (static_cast<float>(s[at + 1]) - a) * Fraction(pos)) * held;
                pos += inc;
            }
        }
        i += n;
    }
    gain = g;
    if (!loop && pos >= end) {
        cursor = static_cast<double>(pos) / FixedOne;
        return false;
    }
    if (loop && pos >= end) pos %= end;
    cursor = static_cast<double>(pos) / FixedOne;
    return true;
}

bool audio_detail::SkipVoice(std::size_t length, bool loop, double step, double& cursor, int count) {
    const double end = static_cast<double>(length);
    cursor += step * count;
    if (cursor < end) return true;
    if (!loop) return false;
    cursor = std::fmod(cursor, end);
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

void audio_detail::Upsample(const float* in, int count, int factor, float& previous, float* out) {
    if (factor == 2) {  // the device's case: the midpoint, then the sample
        if (count <= 0) return;
        out[0] = 0.5f * (previous + in[0]);
        out[1] = in[0];
        // Each midpoint from the input itself, not a carried value, so the loop vectorises.
        for (int i = 1; i < count; ++i) {
            out[2 * i] = 0.5f * (in[i - 1] + in[i]);
            out[2 * i + 1] = in[i];
        }
        previous = in[count - 1];
        return;
    }
    const float share = 1.0f / static_cast<float>(factor);
    for (int i = 0; i < count; ++i) {
        const float x = in[i];
        const float d = (x - previous) * share;
        for (int j = 0; j < factor; ++j) out[factor * i + j] = previous + d * static_cast<float>(j + 1);
        previous = x;
    }
}
