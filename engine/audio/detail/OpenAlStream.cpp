/*
 * Plays the mix through one OpenAL source and a fixed set of buffers that go round between a free
 * list and the source's queue. SamplesWanted takes back the buffers already played and says how
 * much to mix; Write converts those samples to 16 bits and queues each block as it fills. The
 * device's clock thus sets the pace, not the frame time.
 */
#include "engine/audio/detail/OpenAlStream.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

class OpenAlStream final : public AudioOutput {
public:
    // Needs the context to be current already, since the al calls act on the current one. Takes
    // over device and context, which the destructor releases.
    OpenAlStream(ALCdevice* device, ALCcontext* context, int sampleRate, int bufferSamples, int bufferCount)
        : device_(device), context_(context), sampleRate_(sampleRate), bufferSamples_(bufferSamples) {
        buffers_.resize(static_cast<std::size_t>(bufferCount));
        alGenSources(1, &source_);
        alGenBuffers(bufferCount, buffers_.data());
        // The mix is already placed and levelled: the source plays it as it is.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
        // Every buffer starts out free, so the first request is for a full queue: 4 buffers of 512
        // ask for 2048 samples.
        free_ = buffers_;
        pending_.resize(static_cast<std::size_t>(bufferSamples));
    }

    ~OpenAlStream() override {
        // The order matters: buffers can't be deleted while the source holds them, and the context
        // must be let go before it is destroyed, the device last.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    int sampleRate() const override { return sampleRate_; }

    int SamplesWanted(double /*frameSeconds*/) override {
        // The device's own clock decides: whatever has been played can be refilled.
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint done = 0;
            alSourceUnqueueBuffers(source_, 1, &done);
            free_.push_back(done);
        }
        // A block partly filled counts as delivered: two free buffers of 512 with 100 samples
        // pending ask for 924.
        return static_cast<int>(free_.size()) * bufferSamples_ - filled_;
    }

    void Write(std::span<const float> samples) override {
        for (const float x : samples) {
            // Clamped before scaling, so a loud sample stops at 32767 or -32767 instead of
            // wrapping round.
            pending_[static_cast<std::size_t>(filled_++)] = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
            if (filled_ == bufferSamples_) Queue();
        }
    }

private:
    void Queue() {
        // Reset even when no buffer is free: that block is dropped, and Write never runs past the
        // end of pending_.
        filled_ = 0;
        if (free_.empty()) return;
        const ALuint buffer = free_.back();
        free_.pop_back();
        // OpenAL copies the data, so pending_ can be refilled at once.
        alBufferData(buffer, AL_FORMAT_MONO16, pending_.data(), bufferSamples_ * 2, sampleRate_);
        alSourceQueueBuffers(source_, 1, &buffer);
        // Started at first, and again after running dry (a stalled frame, or a muted spell).
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Waits until every buffer is queued, so playback starts with the full cushion.
        if (state != AL_PLAYING && free_.empty()) alSourcePlay(source_);
    }

    ALCdevice* device_;
    ALCcontext* context_;
    ALuint source_ = 0;
    int sampleRate_;
    int bufferSamples_;
    std::vector<ALuint> buffers_;
    std::vector<ALuint> free_;  // reserved to hold every buffer: never grows
    std::vector<std::int16_t> pending_;
    int filled_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> audio_detail::OpenOpenAlStream(Log& log, int sampleRate, int bufferSamples, int bufferCount) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        log.Info("Audio: no sound device; the game runs silent");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        // The context may exist and still fail to become current, so it is freed before its
        // device.
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        log.Info("Audio: the sound device would not start; the game runs silent");
        return nullptr;
    }
    return std::make_unique<OpenAlStream>(device, context, sampleRate, bufferSamples, bufferCount);
}
