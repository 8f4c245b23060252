// The browser's sound: the web toolchain's OpenAL (Web Audio underneath; link with -lopenal).
// A browser lets a page's audio context start only inside a gesture (and warns about every one
// made before), so the device opens at the page's first touch, click or key, which calls
// ResumeAudioAfterGesture. Until then the mix runs on by game time and goes nowhere, so the
// voices started before the first touch are where they should be when the sound comes in.
#include <emscripten/emscripten.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/detail/OpenAlStream.h"

namespace {
// The browser's main loop and Web Audio's scheduling both jitter more than a desktop's: about
// 93 ms queued.
constexpr int SampleRate = 44100;
constexpr int BufferSamples = 1024;
constexpr int BufferCount = 4;

class GestureOutput final : public AudioOutput {
public:
    explicit GestureOutput(Log& log) : log_(&log) {}
    ~GestureOutput() override;

    int sampleRate() const override { return SampleRate; }
    int SamplesWanted(double frameSeconds) override {
        if (device_ != nullptr) return device_->SamplesWanted(frameSeconds);
        owed_ += frameSeconds * SampleRate;
        const double whole = std::floor(owed_);
        owed_ -= whole;
        return static_cast<int>(whole);
    }
    void Write(std::span<const float> samples) override {
        if (device_ != nullptr) device_->Write(samples);
    }
    void OnStarted(const AudioEvent& event) override {
        if (device_ != nullptr) device_->OnStarted(event);
    }

    void Open() {
        if (opened_) return;
        opened_ = true;
        device_ = audio_detail::OpenOpenAlStream(*log_, SampleRate, BufferSamples, BufferCount);
    }

private:
    Log* log_;
    std::unique_ptr<AudioOutput> device_;
    double owed_ = 0.0;
    bool opened_ = false;
};

GestureOutput* g_output = nullptr;  // the one device, for the page's gesture handlers

GestureOutput::~GestureOutput() {
    if (g_output == this) g_output = nullptr;
}

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioDevice(Log& log) {
    auto output = std::make_unique<GestureOutput>(log);
    g_output = output.get();
    return output;
}

void ResumeAudioAfterGesture() {
    if (g_output != nullptr) g_output->Open();
    // NOTE: a context the browser suspended later (a call, the tab in the background) resumes from
    // a gesture too.
    EM_ASM({
        if (typeof AL !== 'undefined' && AL.contexts) {
            for (var id in AL.contexts) {
                var context = AL.contexts[id];
                if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
            }
        }
    });
}
