#pragma once
// The mix streamed through OpenAL: one source playing a ring of queued buffers. Both the
// desktop's OpenAL Soft and the web toolchain's OpenAL speak it; each platform's file picks the
// buffer sizes and opens it through OpenAudioDevice.
#include <memory>

#include "engine/audio/Audio.h"

namespace audio_detail {

// The device's stream, or nullptr (and one information line) when no device or context opens.
std::unique_ptr<AudioOutput> OpenOpenAlStream(Log& log, int sampleRate, int bufferSamples, int bufferCount);

}  // namespace audio_detail
