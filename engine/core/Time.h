#pragma once
// Time — the frame clock. The runner advances it once per frame, before the frame runs.
//
//   float step = scene.time().deltaTime();     // seconds since the previous frame
class Time {
public:
    float deltaTime() const { return deltaTime_; }            // seconds this frame covers
    float time() const { return static_cast<float>(time_); }  // seconds since the clock started
    double timeAsDouble() const { return time_; }
    int frameCount() const { return frameCount_; }            // frames begun so far (1 in the first)
    int targetFrameRate() const { return targetFrameRate_; }  // frames per second asked for; -1 = as fast as possible
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    void Advance(double deltaSeconds) {  // the runner: start the next frame
        deltaTime_ = static_cast<float>(deltaSeconds);
        time_ += deltaSeconds;
        ++frameCount_;
    }

private:
    float deltaTime_ = 0.0f;
    double time_ = 0.0;
    int frameCount_ = 0;
    int targetFrameRate_ = -1;
};
