#pragma once
// A small scene for the sequence tests: one object with a Probe, frames of exactly 1/60 s, and a
// journal of what happened, each line prefixed with the frame count ("2 resumed").
//
//   SequenceFixture fx;
//   fx.probe.body = [](Probe& p) -> Sequence { p.Note("begin"); co_await wait::nextFrame(); p.Note("next"); };
//   fx.Frames(2);                                   // frame 1 starts it (Start), frame 2 resumes it
//   CHECK(fx.Journal() == "1 begin, 2 next");
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"
#include "engine/sequence/Sequence.h"

class Probe;

// Notes its label on the probe when destroyed: shows that a frame's locals were destroyed, and
// (under the sanitizers) that the probe was still alive at that moment.
struct Guard {
    Probe* probe;
    const char* label;
    ~Guard();
};

// Counts its destructions into an int that lives outside the scene.
struct CountGuard {
    int* destroyed;
    ~CountGuard() { ++*destroyed; }
};

class Probe : public Component {
public:
    std::function<Sequence(Probe&)> body;  // started in Start() when set
    SequenceHandle handle;                 // what Start() returned
    bool noteUpdates = false;              // note Update and LateUpdate
    bool noteLifecycle = false;            // note OnDisable and OnDestroy
    int ticks = 0;                         // counted by Spin (notes nothing: no allocation)
    std::vector<std::string>* journal = nullptr;

    void Start() override {
        if (body) handle = scene().sequences().Start(*this, body(*this));
    }
    void Update() override {
        if (noteUpdates) Note("Update");
    }
    void LateUpdate() override {
        if (noteUpdates) Note("LateUpdate");
    }
    void OnDisable() override {
        if (noteLifecycle) Note("OnDisable");
    }
    void OnDestroy() override {
        if (noteLifecycle) Note("OnDestroy");
    }

    void Note(std::string_view what) {
        journal->push_back(std::to_string(scene().time().frameCount()) + " " + std::string(what));
    }

    // Notes label every frame, for ever.
    Sequence Loop(std::string label) {
        Guard guard{this, "guard"};
        for (;;) {
            Note(label);
            co_await wait::nextFrame();
        }
    }

    // Notes "begin", waits s seconds, notes "resumed".
    Sequence WaitSeconds(float s) {
        Note("begin");
        co_await wait::seconds(s);
        Note("resumed");
    }

    // Counts ticks through every kind of wait, for ever.
    Sequence Spin() {
        for (;;) {
            ++ticks;
            co_await wait::nextFrame();
            co_await wait::seconds(0.02f);
            co_await wait::endOfFrame();
        }
    }
};

inline Guard::~Guard() { probe->Note(label); }

struct SequenceFixture {
    Context context;
    std::vector<std::string> journal;  // before the scene: guards still note while it is destroyed
    Scene scene{context};
    GameObject& object = scene.CreateObject("Probe");
    Probe& probe = AddProbe(object);

    SequenceFixture() {
        context.log.SetEcho(false);
        context.log.SetCapture(true);
    }

    Probe& AddProbe(GameObject& to) {
        Probe& added = to.AddComponent<Probe>();
        added.journal = &journal;
        return added;
    }

    SequenceRunner& sequences() { return scene.sequences(); }

    // One frame the way the runtime runs it: the clock first, then the scene.
    void Frame() {
        context.time.Advance(1.0 / 60.0);
        scene.RunFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // The journal as one line: "1 begin, 2 resumed".
    std::string Journal() const {
        std::string all;
        for (const std::string& line : journal) {
            if (!all.empty()) all += ", ";
            all += line;
        }
        return all;
    }
    // The frame of the first line that reads `what` (after its frame number), or -1.
    int FrameOf(std::string_view what) const {
        for (const std::string& line : journal) {
            const std::size_t space = line.find(' ');
            if (std::string_view(line).substr(space + 1) == what) return std::stoi(line.substr(0, space));
        }
        return -1;
    }
    int CountOf(std::string_view what) const {
        int count = 0;
        for (const std::string& line : journal) {
            if (std::string_view(line).substr(line.find(' ') + 1) == what) ++count;
        }
        return count;
    }
};
