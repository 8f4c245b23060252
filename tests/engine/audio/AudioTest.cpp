// The audio service on the buffer output: what plays when, for how long, how loud, what makes
// way when the budget is full, and that the mix never clips and never allocates.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/detail/AudioParts.h"
#include "engine/core/Log.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int Rate = 8000;
constexpr double Frame = 1.0 / 50;  // 160 samples a frame at 8 kHz

// A constant level: the mix then shows each voice's gain directly.
std::vector<float> Flat(float seconds, float level = 0.5f) {
    return std::vector<float>(static_cast<std::size_t>(seconds * Rate), level);
}

// out points into the output that audio owns, so it is valid only as long as audio is. log is
// declared before audio and so outlives it.
struct AudioFixture {
    Log log;
    BufferOutput* out = nullptr;
    std::unique_ptr<Audio> audio;

    explicit AudioFixture(int voices = Audio::DefaultVoiceCount, double recordSeconds = 10.0) {
        log.SetEcho(false);
        auto output = std::make_unique<BufferOutput>(Rate, recordSeconds);
        // Taken before the move below, which leaves output empty.
        out = output.get();
        audio = std::make_unique<Audio>(std::move(output), log, voices);
    }
    void Run(double seconds) {
        // Runs whole frames only. Rounding matters because a quotient such as 0.2 / 0.02 may land
        // just under a whole number, and truncating would then lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / Frame)); ++i) audio->Update(Frame);
    }
    // Largest absolute sample from one moment up to, but not including, another, in seconds of
    // recording. The end is cut to what has been recorded, so a window wholly past it gives 0.
    float Peak(double from, double to) const {
        const std::vector<float>& s = out->samples();
        float peak = 0.0f;
        for (auto i = static_cast<std::size_t>(from * Rate); i < std::min(s.size(), static_cast<std::size_t>(to * Rate)); ++i) {
            peak = std::max(peak, std::fabs(s[i]));
        }
        return peak;
    }
};

}  // namespace

TEST_CASE("audio: a one-shot lasts its length over its pitch, is recorded when it starts, then ends") {
    struct Case {
        float pitch;
        double lastsSeconds;
    };
    for (const Case c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}}) {
        CAPTURE(c.pitch);
        AudioFixture f;
        const SoundId beep = f.audio->AddSound("beep", Flat(0.5f), Rate);
        CHECK(f.audio->AddSound("beep", Flat(0.1f), Rate) == beep);  // one sound per name
        f.Run(0.2);
        const VoiceHandle voice = f.audio->Play(beep, 1.0f, c.pitch);
        REQUIRE(voice);
        f.Run(c.lastsSeconds - 0.04);
        CHECK(f.audio->IsPlaying(voice));
        f.Run(0.08);
        CHECK_FALSE(f.audio->IsPlaying(voice));
        REQUIRE(f.out->events().size() == 1);
        CHECK(f.out->events()[0].sound == "beep");
        CHECK(f.out->events()[0].timeSeconds == doctest::Approx(0.2));
        CHECK(f.out->events()[0].pitch == c.pitch);
        // Silent before, sounding after its start, silent once over.
        CHECK(f.Peak(0.0, 0.2) == 0.0f);
        CHECK(f.Peak(0.21, 0.2 + c.lastsSeconds - 0.01) > 0.1f);
        CHECK(f.Peak(0.2 + c.lastsSeconds + 0.01, 0.2 + c.lastsSeconds + 0.04) == 0.0f);
        // A stale handle does nothing.
        f.audio->SetVolume(voice, 5.0f);
        f.audio->Stop(voice);
        CHECK(f.audio->playingCount() == 0);
    }
}

TEST_CASE("audio: far from the listener is quieter, and a loop follows its volume, pitch and place") {
    AudioFixture f;
    f.audio->SetDistanceRange(5.0f, 40.0f);
    struct Case {
        float distance;
        float gain;
    };
    for (const Case c : {Case{0.0f, 1.0f}, Case{5.0f, 1.0f}, Case{10.0f, 0.5f}, Case{25.0f, 0.2f}, Case{36.0f, 5.0f / 36.0f * 0.4f},
                         Case{40.0f, 0.0f}, Case{90.0f, 0.0f}}) {
        CAPTURE(c.distance);
        CHECK(f.audio->DistanceGain({c.distance, 0.0f, 0.0f}) == doctest::Approx(c.gain));
    }
    f.audio->SetListener({100.0f, 0.0f, 0.0f});
    CHECK(f.audio->DistanceGain({100.0f, 0.0f, 10.0f}) == doctest::Approx(0.5f));

    const SoundId hum = f.audio->AddSound("hum", Flat(0.1f), Rate);
    const VoiceHandle loop = f.audio->LoopAt(hum, {100.0f, 0.0f, 0.0f});
    f.Run(1.0);
    CHECK(f.audio->IsPlaying(loop));  // loops never end by themselves
    const float near = f.Peak(0.5, 1.0);
    f.audio->SetPosition(loop, {110.0f, 0.0f, 0.0f});
    f.Run(1.0);
    CHECK(f.Peak(1.5, 2.0) == doctest::Approx(near * 0.5f).epsilon(0.02));
    f.audio->SetVolume(loop, 0.0f);
    f.Run(0.5);
    CHECK(f.Peak(2.1, 2.5) == 0.0f);
    f.audio->Stop(loop);
    CHECK(f.audio->playingCount() == 0);
}

TEST_CASE("audio: a loop glides in when it starts and out when it stops, so neither clicks") {
    AudioFixture f;
    const SoundId hum = f.audio->AddSound("hum", Flat(0.3f), Rate);
    const VoiceHandle loop = f.audio->Loop(hum);
    f.Run(0.2);
    // A glide spans one mix step: a frame's samples here (160, under the 512 of a block).
    constexpr std::size_t Step = 160;
    // The test needs this to be the live recording and not a copy: stoppedAt is its size after the
    // first run, and s[stoppedAt] exists only once the second run has added to it.
    const std::vector<float>& s = f.out->samples();
    const float level = 0.5f * Audio::Headroom;
    CHECK(std::fabs(s[0]) < 0.01f);
    // The glide is linear: halfway through the step, at sample 80, the voice is at half its level.
    CHECK(s[Step / 2] == doctest::Approx(level * 0.5f).epsilon(0.02));
    CHECK(s[Step + 10] == doctest::Approx(level));
    const std::size_t stoppedAt = s.size();
    f.audio->Stop(loop);
    CHECK_FALSE(f.audio->IsPlaying(loop));  // stale at once...
    f.Run(0.2);
    CHECK(s[stoppedAt] == doctest::Approx(level).epsilon(0.02));  // ...but faded, not cut
    CHECK(std::fabs(s[stoppedAt + Step - 1]) < 0.01f);
    // The glide out ends at sample 1600 + 160, or 0.22 s, and all is silent from there to the end
    // of the run at 0.4 s.
    CHECK(f.Peak(static_cast<double>(stoppedAt + Step) / Rate, 0.4) == 0.0f);
}

TEST_CASE("audio: a full budget takes the quietest one-shot, a sound's cap takes its oldest, loops stay") {
    AudioFixture f(4);
    const SoundId a = f.audio->AddSound("a", Flat(2.0f), Rate, 2);
    const SoundId b = f.audio->AddSound("b", Flat(2.0f), Rate, 8);
    const SoundId hum = f.audio->AddSound("hum", Flat(0.5f), Rate);

    const VoiceHandle loop = f.audio->Loop(hum, 0.05f);
    const VoiceHandle a1 = f.audio->Play(a, 0.9f);
    const VoiceHandle a2 = f.audio->Play(a, 0.9f);
    const VoiceHandle a3 = f.audio->Play(a, 0.9f);  // over a's cap of 2: a1 makes way
    CHECK_FALSE(f.audio->IsPlaying(a1));
    CHECK(f.audio->IsPlaying(a2));
    CHECK(f.audio->IsPlaying(a3));

    const VoiceHandle quiet = f.audio->Play(b, 0.3f);  // the fourth voice
    CHECK(f.audio->playingCount() == 4);
    CHECK_FALSE(f.audio->Play(b, 0.1f));              // quieter than every one-shot: not played
    const VoiceHandle loud = f.audio->Play(b, 0.6f);  // takes the quietest one-shot, not the loop
    CHECK(loud);
    CHECK_FALSE(f.audio->IsPlaying(quiet));
    CHECK(f.audio->IsPlaying(loop));
    CHECK(f.audio->playingCount() == 4);
    CHECK(f.audio->stats().taken == 2);
    CHECK(f.audio->stats().refused == 1);
    CHECK(f.out->Count("b") == 2);
}

TEST_CASE("audio: muted, nothing is mixed; one-shots end, loops come back when unmuted") {
    AudioFixture f;
    const SoundId hum = f.audio->AddSound("hum", Flat(0.2f), Rate);
    const SoundId beep = f.audio->AddSound("beep", Flat(1.0f), Rate);
    const VoiceHandle loop = f.audio->Loop(hum);
    const VoiceHandle shot = f.audio->Play(beep);
    f.Run(0.2);
    const long long before = f.out->samplesWritten();

    f.audio->SetMuted(true);
    // The beep had 0.8 s left, so it was the muting that ended it.
    CHECK_FALSE(f.audio->IsPlaying(shot));
    CHECK_FALSE(f.audio->Play(beep));
    f.Run(1.0);
    CHECK(f.out->samplesWritten() == before);  // not even silence was mixed

    f.audio->SetMuted(false);
    CHECK(f.audio->IsPlaying(loop));
    f.Run(0.2);
    // The window counts recorded samples, not game time. The muted second wrote none, so the 0.2 s
    // after unmuting lies at 0.2 to 0.4, and starting at 0.25 skips the glide in.
    CHECK(f.Peak(0.25, 0.4) > 0.1f);
    CHECK(f.out->Count("beep") == 1);
}

TEST_CASE("audio: a pile of loud voices never clips, and playing allocates nothing") {
    AudioFixture f;
    std::vector<float> square(static_cast<std::size_t>(Rate / 2));
    // Full scale, 20 samples up and 20 down, so even a few voices in step add up to far more than
    // the mix may carry.
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 20) % 2 == 0 ? 1.0f : -1.0f;
    const SoundId buzz = f.audio->AddSound("buzz", square, Rate, 16);
    f.Run(0.1);

    // Counting starts after the sound is added and some frames have run, so setting up is not
    // counted.
    const AllocationCounter count;
    for (int i = 0; i < 40; ++i) {
        const VoiceHandle v = f.audio->PlayAt(buzz, {0.0f, 0.0f, static_cast<float>(i % 3)}, 1.0f, 1.0f + 0.01f * static_cast<float>(i));
        f.audio->SetPitch(v, 1.02f);
        // One new voice a frame, each lasting about 25 frames, so the pile passes the cap of 16
        // and the loop also covers voices making way for new ones.
        f.Run(Frame);
    }
    f.Run(0.3);
    CHECK(count.Allocations() == 0);

    // The window is cut to the 1.2 s recorded, so this covers the whole mix. The small margin
    // allows for float rounding.
    CHECK(f.Peak(0.0, 2.0) <= Audio::Ceiling + 1e-6f);
    CHECK(f.Peak(0.2, 0.6) > 0.5f);  // limited, not silenced
}

TEST_CASE("audio: without an output the voices run on by game time, silently") {
    Log log;
    log.SetEcho(false);
    Audio audio(nullptr, log);
    // 4410 samples at 44100 a second last 0.1 s: the first update gets halfway, the second passes
    // the end at 0.11 s.
    const SoundId beep = audio.AddSound("beep", std::vector<float>(4410, 0.5f), 44100);
    const VoiceHandle v = audio.Play(beep);
    audio.Update(0.05);
    CHECK(audio.IsPlaying(v));
    audio.Update(0.06);
    CHECK_FALSE(audio.IsPlaying(v));
}

TEST_CASE("audio: the mix saved as a mono 16-bit WAV") {
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -2.0f};
    const std::string path = "/tmp/scrapworks-audio-test.wav";
    std::string error;
    REQUIRE(WriteWav(path, samples, 22050, error));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    REQUIRE(file != nullptr);
    // Larger than the 54 bytes expected, so a file that is too long fails the size check as well.
    unsigned char bytes[64] = {};
    const std::size_t read = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // Removed before the checks, since a failing REQUIRE leaves the test at once and the file
    // would stay behind.
    std::remove(path.c_str());
    REQUIRE(read == 44 + samples.size() * 2);
    CHECK(std::string(reinterpret_cast<char*>(bytes), 4) == "RIFF");
    CHECK(std::string(reinterpret_cast<char*>(bytes + 8), 4) == "WAVE");
    // WAV numbers are stored low byte first. The rate field has four bytes, but 22050 fits in the
    // lower two.
    CHECK((bytes[24] | bytes[25] << 8) == 22050);
    CHECK((bytes[22] | bytes[23] << 8) == 1);   // mono
    CHECK((bytes[34] | bytes[35] << 8) == 16);  // bits
    // The cast to short brings back the sign of the 16-bit value.
    const auto sample = [&](int i) { return static_cast<short>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8); };
    // 0.5 * 32767 is 16383.5, rounded up. The scale is the same on both sides of zero, so -2.0 is
    // cut to -1.0 and stored as -32767, not -32768.
    CHECK(sample(1) == 16384);
    CHECK(sample(3) == 32767);
    CHECK(sample(4) == -32767);  // clamped
    // A file that cannot be opened is reported by the return value, with the path in the error
    // text.
    CHECK_FALSE(WriteWav("/nonexistent-folder/x.wav", samples, 22050, error));
    CHECK(error.find("/nonexistent-folder/x.wav") != std::string::npos);
}

TEST_CASE("audio: no voice starts or loses its place with a step, at the device rate too") {
    // 44.1 kHz sums at half the rate and resamples once; 8 kHz sums at its own rate.
    for (const int rate : {8000, 44100}) {
        CAPTURE(rate);
        Log log;
        log.SetEcho(false);
        auto output = std::make_unique<BufferOutput>(rate, 3.0);
        const BufferOutput& out = *output;
        Audio audio(std::move(output), log, 2);
        // Made at 22050 like the game's sounds: a flat level is the worst case for a step.
        const SoundId tone = audio.AddSound("tone", std::vector<float>(22050, 0.6f), 22050, 4);
        const auto frame = [&] { audio.Update(1.0 / 60); };
        frame();
        audio.Play(tone, 1.0f);
        for (int i = 0; i < 10; ++i) frame();
        audio.Play(tone, 0.8f);
        for (int i = 0; i < 10; ++i) frame();
        audio.Play(tone, 1.0f);  // the budget of two is full: the quieter one-shot makes way mid-sound
        for (int i = 0; i < 10; ++i) frame();
        CHECK(audio.stats().taken == 1);

        const std::vector<float>& s = out.samples();
        float largestStep = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        // A step out of silence to this level would be 0.51; the ramps keep every one a fraction of it.
        CHECK(largestStep < 0.06f);
        CHECK(*std::max_element(s.begin(), s.end()) <= Audio::Ceiling + 1e-6f);
        const std::size_t first = static_cast<std::size_t>(rate / 60);  // the first voice's first sample
        CHECK(std::fabs(s[first]) < 0.06f);
        CHECK(s[first + static_cast<std::size_t>(rate / 100)] == doctest::Approx(0.6f * Audio::Headroom).epsilon(0.01));
    }
}

TEST_CASE("audio: more loops than voices are parked, never restarted; freed voices go to the loudest; nothing thrashes") {
    AudioFixture f(4);
    const SoundId hum = f.audio->AddSound("hum", Flat(0.5f, 0.05f), Rate, 3);
    const SoundId bed = f.audio->AddSound("bed", Flat(0.5f, 0.05f), Rate, 1, 1);  // ranks above every hum
    // Ten loops along a line from the listener, kept the way the game keeps them: every frame,
    // started again only when the handle has gone stale.
    constexpr int Loops = 10;
    VoiceHandle loops[Loops];
    glm::vec3 places[Loops];
    for (int i = 0; i < Loops; ++i) places[i] = {10.0f + 3.0f * static_cast<float>(i), 0.0f, 0.0f};
    VoiceHandle ambience;
    const auto keep = [&] {
        for (int i = 0; i < Loops; ++i) {
            if (!f.audio->IsPlaying(loops[i])) {
                loops[i] = f.audio->LoopAt(hum, places[i], 1.0f, 1.0f + 0.01f * static_cast<float>(i));
            } else {
                f.audio->SetPosition(loops[i], places[i]);
            }
        }
        if (!f.audio->IsPlaying(ambience)) ambience = f.audio->Loop(bed, 0.5f);
    };
    for (int frame = 0; frame < 100; ++frame) {
        keep();
        f.audio->Update(Frame);
    }
    CHECK(f.audio->stats().started == Loops + 1);  // each loop started once, in two seconds of frames
    CHECK(f.out->Count("hum") == Loops);
    CHECK(f.audio->playingCount() == Loops + 1);
    CHECK(f.audio->audibleCount() == 4);
    // Heard: the bed (its priority) and the sound's cap of three hums, the nearest three.
    CHECK(f.audio->IsHeard(ambience));
    for (int i = 0; i < Loops; ++i) {
        CAPTURE(i);
        CHECK(f.audio->IsHeard(loops[i]) == (i < 3));
    }
    CHECK(f.Peak(1.0, 2.0) > 0.0f);

    // A heard hum stops: its voice goes to the nearest parked one, without a start.
    const int startedBefore = f.audio->stats().started;
    f.audio->Stop(loops[0]);
    loops[0] = {};
    places[0] = {500.0f, 0.0f, 0.0f};  // ...and it comes back out of hearing
    for (int frame = 0; frame < 10; ++frame) {
        keep();
        f.audio->Update(Frame);
    }
    CHECK(f.audio->stats().started == startedBefore + 1);  // only the stopped one, asked for again
    CHECK(f.audio->audibleCount() == 4);
    CHECK(f.audio->IsHeard(loops[3]));
    CHECK_FALSE(f.audio->IsHeard(loops[0]));  // out of hearing: parked

    // The listener walks to the far end: the far hums, now loud, take the voices of the quiet
    // ones (one trade a frame), again without a single start.
    f.audio->SetListener(places[Loops - 1]);
    for (int frame = 0; frame < 20; ++frame) {
        keep();
        f.audio->Update(Frame);
    }
    CHECK(f.audio->stats().started == startedBefore + 1);
    CHECK(f.audio->audibleCount() == 4);
    CHECK(f.audio->IsHeard(ambience));
    for (int i = Loops - 3; i < Loops; ++i) CHECK(f.audio->IsHeard(loops[i]));
    const float nearLevel = f.Peak(static_cast<double>(f.out->samples().size()) / Rate - 0.1, 10.0);
    CHECK(nearLevel > 0.05f * Audio::Headroom * 0.9f);  // the nearest hum is heard at about full level
}

namespace {

// The mix's read as written plainly: every sample interpolated between its two neighbours at
// the fixed-point cursor, the gain gliding for the first glideCount samples, a loop wrapping.
bool PlainMixVoice(const std::vector<std::int16_t>& s, std::size_t length, bool loop, double step, float scale, float& gain,
                   float glide, int glideCount, double& cursor, float* out, int count) {
    const std::uint64_t end = static_cast<std::uint64_t>(length) << 32;
    auto pos = static_cast<std::uint64_t>(cursor * 4294967296.0);
    const std::uint64_t inc = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(step * 4294967296.0 + 0.5));
    for (int i = 0; i < count; ++i) {
        if (pos >= end) {
            if (!loop) {
                cursor = static_cast<double>(pos) / 4294967296.0;
                return false;
            }
            pos %= end;
        }
        const auto at = static_cast<std::size_t>(pos >> 32);
        const float a = s[at];
        const float f = static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) >> 1)) * (1.0f / 2147483648.0f);
        out[i] += (a + (static_cast<float>(s[at + 1]) - a) * f) * (gain * scale);
        if (i < glideCount) gain += glide;
        pos += inc;
    }
    const bool over = pos >= end;
    if (over && loop) pos %= end;
    cursor = static_cast<double>(pos) / 4294967296.0;
    return !(over && !loop);
}

}  // namespace

TEST_CASE("audio: the mix's quick reads (at the sound's own rate, at half of it) give the plain read's bits") {
    std::vector<std::int16_t> sound(301);
    std::uint32_t seed = 7;
    for (std::int16_t& x : sound) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<std::int16_t>(seed >> 16);
    }
    sound[300] = sound[0];  // the guard: the start again
    struct Case {
        double step, cursor;
        bool loop;
        int glideCount, count;
    };
    const Case cases[] = {
        {1.0, 0.0, true, 0, 200},
        {1.0, 17.0, true, 90, 400},
        {1.0, 250.0, false, 40, 100},
        {1.0, 3.25, true, 30, 300},
        {0.5, 0.0, true, 0, 512},
        {0.5, 0.5, true, 77, 511},
        {0.5, 299.5, true, 3, 64},
        {0.5, 280.0, false, 512, 80},
        {0.5, 1.25, true, 10, 100},
        {0.75, 5.0, true, 100, 300},
        {1.029, 2.0, false, 50, 400},
        {2.0, 0.0, true, 512, 512},
    };
    for (const Case& c : cases) {
        CAPTURE(c.step);
        CAPTURE(c.cursor);
        CAPTURE(c.glideCount);
        std::vector<float> fast(static_cast<std::size_t>(c.count), 0.25f), plain = fast;
        float fastGain = 0.3f, plainGain = 0.3f;
        double fastCursor = c.cursor, plainCursor = c.cursor;
        const float glide = 0.6f / 512.0f;
        const bool fastOn = audio_detail::MixVoice(sound, 300, c.loop, c.step, 1.0f / 32767.0f, fastGain, glide, c.glideCount,
                                                   fastCursor, fast.data(), c.count);
        const bool plainOn = PlainMixVoice(sound, 300, c.loop, c.step, 1.0f / 32767.0f, plainGain, glide, c.glideCount,
                                           plainCursor, plain.data(), c.count);
        CHECK(fastOn == plainOn);
        CHECK(fastCursor == plainCursor);
        CHECK(std::memcmp(&fastGain, &plainGain, sizeof(float)) == 0);
        CHECK(std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float)) == 0);
    }
}

TEST_CASE("audio: doubling the rate puts the midpoint before each sample, carried across calls") {
    const float in[] = {0.5f, -0.25f, 1.0f, -0.0f, 0.125f, -1.0f, 0.75f};
    float previous = 0.25f;
    float out[14] = {};
    audio_detail::Upsample(in, 3, 2, previous, out);  // the first three
    CHECK(previous == 1.0f);
    audio_detail::Upsample(in + 3, 4, 2, previous, out + 6);  // the rest, from where it was
    float last = 0.25f;
    for (int i = 0; i < 7; ++i) {
        CAPTURE(i);
        CHECK(out[2 * i] == 0.5f * (last + in[i]));
        CHECK(std::memcmp(&out[2 * i + 1], &in[i], sizeof(float)) == 0);
        last = in[i];
    }
    audio_detail::Upsample(in, 0, 2, previous, out);  // nothing in: nothing moves
    CHECK(previous == 0.75f);
}
