// bench_audio — what a frame's mix costs: the game's own sounds, at 44.1 kHz (the desktop
// device's rate), with 4 and with all 16 voices busy (loops at uneven pitches, so every voice
// interpolates), limiter and resampling included; then 28 loops on the 16 voices, a third of them
// out of hearing (the stress world's tracks). Also what making the game's sounds costs: the ones
// made before the first frame, and the rest (made one a frame after it), and what they keep.
//
//   bench_audio            # every case
//   bench_audio 16         # only the mix of 16 voices (for callgrind: one case a run)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "game/content/GameSounds.h"
#include "game/shell/SoundType.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Frames = 3000;
constexpr double FrameSeconds = 1.0 / 60.0;

double MicrosecondsPerFrame(Audio& audio, int voices) {
    audio.StopAll();
    // A different sound for each voice, so no sound's own cap gets in the way; with more loops
    // than voices, every third is beyond hearing.
    for (int i = 0; i < voices; ++i) {
        const SoundId sound = audio.FindSound(SoundNames[i % SoundTypeCount]);
        const float far = voices > Audio::DefaultVoiceCount && i % 3 == 2 ? 100.0f : 0.0f;
        audio.LoopAt(sound, {static_cast<float>(i) + far, 0.0f, 3.0f}, 0.5f, 0.83f + 0.07f * static_cast<float>(i % 16));
    }
    for (int i = 0; i < 60; ++i) audio.Update(FrameSeconds);  // warm
    const auto start = Clock::now();
    for (int i = 0; i < Frames; ++i) audio.Update(FrameSeconds);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / Frames;
}

}  // namespace

int main(int argc, char** argv) {
    Log log;
    log.SetEcho(false);
    Audio audio(std::make_unique<BufferOutput>(44100), log);
    const auto made = Clock::now();
    MakeFirstGameSounds(audio);
    const auto first = Clock::now();
    int rest = 0;
    while (MakeNextGameSound(audio)) ++rest;
    const auto all = Clock::now();
    std::printf("making the game's %d sounds: %.2f ms before the first frame, %.2f ms after it (%d sounds, one a frame); %.0f KB kept\n",
                SoundTypeCount, std::chrono::duration<double, std::milli>(first - made).count(),
                std::chrono::duration<double, std::milli>(all - first).count(), rest, static_cast<double>(audio.soundBytes()) / 1024.0);
    for (const int voices : {4, 16, 28}) {
        if (argc > 1 && std::atoi(argv[1]) != voices) continue;
        const int startedBefore = audio.stats().started;
        const double cost = MicrosecondsPerFrame(audio, voices);
        std::printf("mix of %2d loops (%2d heard): %.1f us a frame (735 samples at 44.1 kHz); %d voice starts\n", voices,
                    audio.audibleCount(), cost, audio.stats().started - startedBefore);
    }
    return 0;
}
