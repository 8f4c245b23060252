/*
 * Polls the window's input, steps the game, draws the scene and records how long the stepping and
 * the drawing took. A negative lastSeconds_ means there is no earlier frame to measure from; it
 * starts that way and Resume sets it again.
 */
#include "app/scrapworks/PlayLoop.h"

#include <GLES3/gl3.h>

#include "engine/platform/Runtime.h"
#include "engine/platform/Window.h"

PlayLoop::PlayLoop(Runtime& runtime, Window& window, PlayOptions options)
    : runtime_(&runtime), window_(&window), options_(options) {
    if (RenderResult r = view_.Initialize(); !r) runtime.context.log.Error(r.error);
    cpuSamples_.reserve(CpuSampleCount);
}

bool PlayLoop::Frame(double nowSeconds) {
    window_->PollEvents(runtime_->input);
    // With no earlier frame the step is fixedFrameSeconds. The limits below turn a 3 s stall into
    // 0.1 s, and a clock that stood still into 0.001 s, so the game's step stays above zero.
    double delta = lastSeconds_ < 0 ? options_.fixedFrameSeconds : nowSeconds - lastSeconds_;
    lastSeconds_ = nowSeconds;
    if (delta > LongestFrameSeconds) delta = LongestFrameSeconds;
    if (delta <= 0.0) delta = 1.0 / 1000;

    const double frameStarted = window_->NowSeconds();
    const int frames = options_.fixedFramesPerDraw > 0 ? options_.fixedFramesPerDraw : 1;
    for (int i = 0; i < frames; ++i) {
        if (options_.bot) bot_.Update(*runtime_);
        runtime_->Frame(options_.fixedFramesPerDraw > 0 ? options_.fixedFrameSeconds : delta);
    }
    const double drawStarted = window_->NowSeconds();
    const glm::ivec2 size = window_->framebufferPixels();
    if (size.x > 0 && size.y > 0) {
        // The renderer draws into whatever framebuffer is bound, and GL set-up code may leave
        // an offscreen one bound (the renderer's own set-up leaves its shadow map's): make the
        // window's framebuffer (object 0) the target every frame.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        view_.Draw(runtime_->scene(), size.x, size.y);
    }
    const double drawEnded = window_->NowSeconds();
    // Divided by the batch size: four game frames in 8 ms count as 2 ms. The bot's time is
    // included.
    const CpuSample sample{(drawStarted - frameStarted) * 1000.0 / frames, (drawEnded - drawStarted) * 1000.0};
    if (cpuSamples_.size() < CpuSampleCount) {
        cpuSamples_.push_back(sample);
    } else {
        // Once 600 samples are in, nextSample_ points at the oldest, which is overwritten.
        cpuSamples_[nextSample_] = sample;
        nextSample_ = (nextSample_ + 1) % CpuSampleCount;
    }
    return options_.stopAtGameSeconds <= 0 || runtime_->context.time.timeAsDouble() < options_.stopAtGameSeconds;
}

void PlayLoop::Pause() { (void)runtime_->store->Commit(); }

void PlayLoop::Resume() { lastSeconds_ = -1.0; }

// The callbacks hold `this`, so the PlayLoop must outlive them and stay where it is.
MainLoopCallbacks PlayLoop::Callbacks() {
    MainLoopCallbacks callbacks;
    callbacks.frame = [this](double now) { return Frame(now); };
    callbacks.hidden = [this] { Pause(); };
    callbacks.shown = [this] { Resume(); };
    callbacks.targetFrameRate = [this] { return runtime_->context.time.targetFrameRate(); };
    return callbacks;
}
