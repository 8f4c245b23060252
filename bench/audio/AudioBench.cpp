// bench_audio — what a frame's mix costs: the game's own sounds, at 44.1 kHz (the desktop
// device's rate), with 4 and with all 16 voices busy (loops at uneven pitches, so every voice
// interpolates), limiter included. Also what making the game's sounds at start costs.
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "game/content/GameSounds.h"
#include "game/shell/SoundType.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsPerFrame(Audio& audio, int voices) {
    audio.StopAll();
    // A different sound for each voice, so no sound's own cap gets in the way.
    for (int i = 0; i < voices; ++i) {
        const SoundId sound = audio.FindSound(SoundNames[i % SoundTypeCount]);
        audio.LoopAt(sound, {static_cast<float>(i), 0.0f, 3.0f}, 0.5f, 0.83f + 0.07f * static_cast<float>(i));
    }
    constexpr int Frames = 3000;
    constexpr double FrameSeconds = 1.0 / 60.0;
    for (int i = 0; i < 60; ++i) audio.Update(FrameSeconds);  // warm
    const auto start = Clock::now();
    for (int i = 0; i < Frames; ++i) audio.Update(FrameSeconds);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / Frames;
}

}  // namespace

int main() {
    Log log;
    log.SetEcho(false);
    Audio audio(std::make_unique<BufferOutput>(44100), log);
    const auto made = Clock::now();
    MakeGameSounds(audio);
    const double makeMs = std::chrono::duration<double, std::milli>(Clock::now() - made).count();
    std::printf("making the game's %d sounds: %.1f ms\n", SoundTypeCount, makeMs);
    for (const int voices : {4, 16}) {
        const double cost = MicrosecondsPerFrame(audio, voices);
        std::printf("mix of %2d voices: %.1f us a frame (735 samples at 44.1 kHz)\n", audio.PlayingCount(), cost);
    }
    return 0;
}
