// The browser's sound: the web toolchain's OpenAL (Web Audio underneath; link with -lopenal).
// Browsers create the audio context suspended until the page sees a gesture, so the page's first
// touch, click or key calls ResumeAudioAfterGesture.
#include <emscripten/emscripten.h>

#include "engine/audio/Audio.h"
#include "engine/audio/detail/OpenAlStream.h"

namespace {
// The browser's main loop and Web Audio's scheduling both jitter more than a desktop's: about
// 93 ms queued.
constexpr int SampleRate = 44100;
constexpr int BufferSamples = 1024;
constexpr int BufferCount = 4;
}  // namespace

std::unique_ptr<AudioOutput> OpenAudioDevice(Log& log) {
    return audio_detail::OpenOpenAlStream(log, SampleRate, BufferSamples, BufferCount);
}

void ResumeAudioAfterGesture() {
    // NOTE: the toolchain's OpenAL also listens for the first touchstart, but some browsers only
    // unlock sound on touchend or click; resuming from the page's own handler covers them all.
    EM_ASM({
        if (typeof AL !== 'undefined' && AL.contexts) {
            for (var id in AL.contexts) {
                var context = AL.contexts[id];
                if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
            }
        }
    });
}
