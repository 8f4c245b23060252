// The desktop's sound device: OpenAL Soft, fed from the mix in small buffers.
#include "engine/audio/Audio.h"
#include "engine/audio/detail/OpenAlStream.h"

namespace {
// Four buffers of 512 samples at 44.1 kHz: about 46 ms queued, enough to ride over a slow frame.
constexpr int SampleRate = 44100;
constexpr int BufferSamples = 512;
constexpr int BufferCount = 4;
}  // namespace

std::unique_ptr<AudioOutput> OpenAudioDevice(Log& log) {
    return audio_detail::OpenOpenAlStream(log, SampleRate, BufferSamples, BufferCount);
}

// Desktop sound is never held back waiting for a gesture.
void ResumeAudioAfterGesture() {}
