#include <cassert>
#include <limits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/sequence/Sequence.h"

namespace {
// NOTE: the clock is a running sum of frame times, so sixty frames of 1/60 s can land a hair
// short of 1 s. Without this margin a 1 s wait would resume one frame late.
constexpr double ClockEpsilonSeconds = 1e-9;
// NOTE: waits come as float, and 0.1f is 0.1000000015 s: past the sixth frame at 60 frames a
// second by more than the clock margin. One float step of the wait is added to the margin.
constexpr double FloatStep = std::numeric_limits<float>::epsilon();
// Enough for a busy scene; past it the lists grow once, to the new peak, and stay there.
constexpr std::size_t InitialSlots = 64;
}  // namespace

// Declared by the core (engine/core/Scene.h); the service is made on first use.
SequenceRunner& Scene::sequences() { return Service<SequenceRunner>(); }

SequenceRunner::SequenceRunner(Scene& scene) : scene_(&scene) {
    slots_.reserve(InitialSlots);
    freeSlots_.reserve(InitialSlots);
    order_.reserve(InitialSlots);
}

// The scene destroys its services before its objects, so the owners are still alive while the
// locals of their sequences are destroyed here.
SequenceRunner::~SequenceRunner() {
    assert(busyDepth_ == 0 && "a scene must not be destroyed from inside one of its sequences");
    closing_ = true;
    for (std::size_t i = 0; i < order_.size(); ++i) End(order_[i]);
    DestroyEnded();
}

// ---- starting and stopping ----

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence) {
    if (!sequence.frame_ || closing_) return {};
    GameObject& object = owner.gameObject();
    assert(&object.scene() == scene_ && "a sequence runs in the scene of its owner");
    // Refused, like a call on a missing object: nothing would ever end such a sequence before
    // its owner goes. The Sequence's destructor drops the unrun frame.
    if (object.isDestroyed()) {
        scene_->log().Error("Sequence not started: " + object.name() + " is destroyed");
        return {};
    }
    if (!object.activeInHierarchy()) {
        scene_->log().Error("Sequence not started: " + object.name() + " is not active");
        return {};
    }
    const std::uint32_t index = TakeSlot();
    const Handle root = std::exchange(sequence.frame_, {});
    root.promise().runner = this;
    root.promise().slot = index;
    Slot& slot = slots_[index];
    slot.root = root;
    slot.current = root;
    slot.owner = &owner;
    slot.wait = Wait::None;
    slot.state = State::Live;
    ++liveCount_;
    order_.push_back(index);  // never grows here: TakeSlot keeps room for every slot
    const SequenceHandle handle(index, slot.generation);
    Resume(index);  // the first part runs now, like a direct call
    DestroyEnded();
    return handle;
}

void SequenceRunner::Stop(SequenceHandle handle) {
    if (!IsRunning(handle)) return;
    End(handle.index_);
    DestroyEnded();
}

void SequenceRunner::StopAll(Component& owner) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (slots_[order_[i]].owner == &owner) End(order_[i]);
    }
    DestroyEnded();
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
    if (handle.index_ >= slots_.size()) return false;
    const Slot& slot = slots_[handle.index_];
    return slot.generation == handle.generation_ && slot.state == State::Live;
}

std::size_t SequenceRunner::runningCount(const Component& owner) const {
    std::size_t count = 0;
    for (const std::uint32_t index : order_) {
        if (slots_[index].owner == &owner) ++count;
    }
    return count;
}

// ---- the frame ----

void SequenceRunner::Step(FramePhase phase) {
    if (phase == FramePhase::Sequences) {
        ResumeDue(phase);
    } else if (phase == FramePhase::EndOfFrame) {
        ResumeDue(phase);
        ++framesEnded_;
    }
}

void SequenceRunner::ResumeDue(FramePhase phase) {
    const int frame = scene_->time().frameCount();
    const double now = scene_->time().timeAsDouble();
    ++busyDepth_;
    // One pass over what was started before the step began, so nothing is resumed twice in a
    // step: a sequence re-arms only by running (and the walk is past it then), and one started
    // during the step lands beyond `count`, having run its first part already. Slots are freed
    // only outside walks (DestroyEnded), so the indices below stay put.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = order_[i];
        const Slot& slot = slots_[index];
        if (slot.state != State::Live) continue;
        // The scene reports deactivation (OnComponentDeactivated); this catches what it cannot
        // see, such as an object switched off before the scene began running.
        if (!slot.owner->gameObject().activeInHierarchy()) {
            End(index);
            continue;
        }
        if (IsDue(slot, phase, frame, now)) Resume(index);  // slot may dangle after this
    }
    --busyDepth_;
    DestroyEnded();
}

bool SequenceRunner::IsDue(const Slot& slot, FramePhase phase, int frame, double now) const {
    if (phase == FramePhase::EndOfFrame) return slot.wait == Wait::EndOfFrame;
    // A later frame by the clock; the count of end-of-frame steps keeps frames apart when a
    // test runs the scene without advancing the clock.
    const bool laterFrame = frame > slot.armedFrame || framesEnded_ > slot.armedFramesEnded;
    if (!laterFrame) return false;
    if (slot.wait == Wait::NextFrame) return true;
    return slot.wait == Wait::Seconds && now >= slot.dueTime;
}

void SequenceRunner::Resume(std::uint32_t index) {
    slots_[index].wait = Wait::None;
    ++busyDepth_;
    // Runs the chain until it waits again or ends, one coroutine at a time: each co_await of a
    // nested sequence, and each end of one, suspends and names the next (see SequenceAwaiter).
    // slots_ may grow meanwhile, so it is indexed afresh every time.
    do {
        slots_[index].continues = false;
        Handle current = slots_[index].current;  // not const: resume() is not, on the web
        current.resume();
    } while (slots_[index].continues && slots_[index].state == State::Live);
    slots_[index].continues = false;
    --busyDepth_;
    assert((slots_[index].state != State::Live || slots_[index].wait != Wait::None) &&
           "a live sequence suspended on something that is not a wait");
}

// ---- the awaiters' side ----

void SequenceRunner::Arm(Handle waiting, Wait wait, float seconds) {
    Slot& slot = slots_[waiting.promise().slot];
    if (slot.state != State::Live) return;  // stopped during this run: destroyed, never resumed
    slot.current = waiting;
    slot.wait = wait;
    slot.armedFrame = scene_->time().frameCount();
    slot.armedFramesEnded = framesEnded_;
    const double delay = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;  // NaN too
    // Stored less the margin, so that the walk compares the clock with it directly.
    slot.dueTime = scene_->time().timeAsDouble() + delay - (ClockEpsilonSeconds + delay * FloatStep);
}

void SequenceRunner::Continue(Handle next) {
    Slot& slot = slots_[next.promise().slot];
    slot.current = next;
    slot.continues = true;
}

void SequenceRunner::Finish(std::uint32_t index) { End(index); }

// ---- slots ----

std::uint32_t SequenceRunner::TakeSlot() {
    if (!freeSlots_.empty()) {
        const std::uint32_t index = freeSlots_.back();
        freeSlots_.pop_back();
        return index;
    }
    slots_.emplace_back();
    // Past the peak: the free list and the start order must then hold every slot without
    // growing again (both are pushed to from places that must not allocate).
    if (freeSlots_.capacity() < slots_.capacity()) freeSlots_.reserve(slots_.capacity());
    if (order_.capacity() < slots_.capacity()) order_.reserve(slots_.capacity());
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

// Marks a live sequence ended. Its frame is destroyed by DestroyEnded, at the next safe point.
void SequenceRunner::End(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (slot.state != State::Live) return;
    slot.state = State::Ended;
    slot.owner = nullptr;
    slot.wait = Wait::None;
    ++slot.generation;  // every handle to it now reads as ended
    --liveCount_;
    ++endedCount_;
}

// The safe point: no sequence is running and no list is being walked. The destructors of the
// locals run here and may stop or start sequences themselves; those are taken in the next round.
void SequenceRunner::DestroyEnded() {
    if (busyDepth_ != 0 || endedCount_ == 0) return;
    ++busyDepth_;
    while (endedCount_ > 0) {
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const std::uint32_t index = order_[i];
            if (slots_[index].state != State::Ended) continue;
            Handle root = std::exchange(slots_[index].root, {});
            slots_[index].current = {};
            slots_[index].state = State::Free;  // reusable once it leaves order_ below
            --endedCount_;
            root.destroy();  // with every nested frame of the chain; slots_ may grow
        }
        std::size_t kept = 0;
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const std::uint32_t index = order_[i];
            if (slots_[index].state == State::Free) {
                freeSlots_.push_back(index);
            } else {
                order_[kept++] = index;
            }
        }
        order_.resize(kept);
    }
    --busyDepth_;
}
