#pragma once
// Sequences — timed steps written as C++20 coroutines, started on a component and run by the
// scene's frame.
//
//   Sequence Lamp::Blink() {                    // a member coroutine of the component it runs on
//       for (;;) {
//           SetOn(true);
//           co_await wait::seconds(0.5f);       // frame step 5, once half a second has passed
//           SetOn(false);
//           co_await wait::nextFrame();         // frame step 5 of the next frame
//           co_await wait::endOfFrame();        // frame step 10 of this frame
//       }
//   }
//   void Lamp::Start() { blink_ = scene().sequences().Start(*this, Blink()); }
//   void Lamp::Fix()   { scene().sequences().Stop(blink_); }    // or StopAll(*this)
//
//   Sequence Crane::Unload() {                  // chains: co_await another sequence
//       co_await Lower();                       // runs Lower to its end, then goes on
//       co_await Raise();
//   }
//
// Index
//   Sequence                the return type of a sequence coroutine (move-only)
//   wait::seconds(s)        resume in step 5 once s seconds of scene time have passed (a later frame)
//   wait::nextFrame()       resume in step 5 of the next frame
//   wait::endOfFrame()      resume in step 10 of this frame (of the next one if awaited in step 10)
//   co_await sequence       run another sequence as a nested step; go on when it ends
//   SequenceHandle          names one started sequence
//   SequenceRunner          the scene's service, scene.sequences(): Start, Stop, StopAll,
//                           IsRunning, runningCount
//
// Running
//   Start runs the body at once, like a direct call, up to its first wait; the rest runs in the
//   frame steps the waits name. Sequences due in the same step run in the order they were
//   started. A sequence is never resumed twice in one step: one started from another sequence
//   during step 5 runs its first part at once, and its nextFrame / seconds waits are due in the
//   next frame at the earliest.
//   "This frame" and "the next frame" follow the clock: scene.time().frameCount() and
//   timeAsDouble(), which the runtime advances before each frame (so a sequence started between
//   two frames is in the coming frame once the clock has moved on, and in the last one before).
//   NOTE: to repeat, loop inside the body (for (;;)) rather than start the sequence again from
//   its own end: a loop makes no new frame, and clang warns (-Winfinite-recursion, an error in
//   the web check) about a coroutine that starts itself on every path.
//
// Ending
//   A sequence ends when its body returns, when it is stopped (Stop, StopAll), when its
//   component is removed (the component or its object destroyed), or when the component's object
//   stops being active in the hierarchy. Disabling only the component (SetEnabled(false)) does
//   not end its sequences. Reactivating the object does not bring them back.
//   Ending destroys the coroutine frame, so the body's locals are destroyed (their destructors
//   run) — at a safe point: at once when the stop comes from outside any sequence, otherwise as
//   soon as the running sequence suspends. A sequence that stops itself (or its component's
//   sequences, or deactivates its object) runs on to its next co_await, which never returns.
//
// Lifetime — why `this` stays valid in a member coroutine
//   The sequences of a component end before the component is deleted, so a member coroutine
//   may use `this` and the component's fields at any point of its body, and so may the
//   destructors of its locals. The same holds for a reference to the owner passed as an
//   argument.
//   NOTE: anything else the body reaches must outlive the wait. Pass other arguments by value
//   (a reference argument is stored in the frame as a reference and may dangle after a wait),
//   hold other objects in Ref<T> and check them after each wait, and start a component's
//   coroutine on that component, not on another one.
//
// Cost
//   A coroutine frame is taken when the sequence is made and given back when it ends; waiting
//   and resuming allocate nothing. Frames come from a pool of their own (detail/FramePool.h)
//   that keeps what ended sequences gave back, and the runner reuses its slots: once the pool
//   and the slots have seen the most sequences a scene runs at once, starting and stopping
//   sequences touches the heap no more.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/sequence/detail/CoroutineShim.h"
#include "engine/sequence/detail/FramePool.h"

class Component;
class SequenceRunner;
namespace detail {
struct SequenceAwaiter;
struct SequenceEnd;
}  // namespace detail
namespace wait {
struct Seconds;
struct NextFrame;
struct EndOfFrame;
}  // namespace wait

// ---- Sequence ----

// The return type of a sequence coroutine. It owns the coroutine frame until it is handed to
// SequenceRunner::Start or co_awaited; one that is dropped unstarted is destroyed unrun.
class [[nodiscard]] Sequence {
public:
    struct promise_type;  // the compiler's side of the coroutine (defined at the end of this file)

    Sequence(Sequence&& other) noexcept;
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // co_await of a Sequence inside another sequence runs it at once as a nested step of the
    // awaiting one (same owner, same handle) and goes on when it has ended. Awaiting an empty
    // (moved-from) or an ended Sequence goes on at once.

private:
    friend class SequenceRunner;
    friend struct detail::SequenceAwaiter;
    using Handle = detail::coro::coroutine_handle<promise_type>;
    explicit Sequence(Handle frame) : frame_(frame) {}
    Handle frame_;
};

// ---- waits ----
// Only these waits and other Sequences can be co_awaited inside a sequence.

namespace wait {

// Resumes in step 5 of the first frame whose scene time has reached (time of the wait + s),
// and always in a later frame than the one it was awaited in: s <= 0 resumes next frame.
inline Seconds seconds(float s);
// Resumes in step 5 of the next frame.
inline NextFrame nextFrame();
// Resumes in step 10 (end of frame, after LateUpdate and drawing) of this frame; awaited during
// step 10 itself, in step 10 of the next frame.
inline EndOfFrame endOfFrame();

}  // namespace wait

// ---- SequenceRunner ----

// Names one started sequence. Default-made, it names none. Stopping or asking about a sequence
// that has ended is harmless; a handle never comes to name another sequence.
class SequenceHandle {
public:
    SequenceHandle() = default;
    bool operator==(const SequenceHandle&) const = default;

private:
    friend class SequenceRunner;
    static constexpr std::uint32_t None = 0xffffffffu;
    SequenceHandle(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = None;
    std::uint32_t generation_ = 0;
};

// The scene's sequences service, reached with scene.sequences(). Steps 5 and 10 of the frame
// resume what is due.
class SequenceRunner final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Sequences;  // its place in each phase (Scene.h)
    explicit SequenceRunner(Scene& scene);
    ~SequenceRunner() override;  // ends every sequence left (their locals are destroyed)
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    // Runs the body at once up to its first wait and returns its handle. The owner's object must
    // be active in the hierarchy and not destroyed; otherwise an error is logged, the body does
    // not run and the handle names none.
    // NOTE: a component destroyed on its own (scene.Destroy(component)) must not start sequences
    // on itself from its OnDestroy: nothing the runner can see tells it apart from a live one.
    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);                        // ends that sequence (harmless if it has ended)
    void StopAll(Component& owner);                          // ends every sequence of owner
    bool IsRunning(SequenceHandle handle) const;             // started and not yet ended
    std::size_t runningCount() const { return liveCount_; }  // sequences not yet ended
    std::size_t runningCount(const Component& owner) const;  // ... of that owner

    // SceneService: the scene calls these.
    void Step(FramePhase phase) override;
    void OnComponentDeactivated(Component& component) override { StopAll(component); }
    void OnComponentRemoved(Component& component) override { StopAll(component); }

    // ---- internals ----
private:
    friend struct detail::SequenceAwaiter;
    friend struct detail::SequenceEnd;
    friend struct wait::Seconds;
    friend struct wait::NextFrame;
    friend struct wait::EndOfFrame;
    using Handle = detail::coro::coroutine_handle<Sequence::promise_type>;

    enum class Wait : std::uint8_t {
        None,
        Seconds,
        NextFrame,
        EndOfFrame
    };
    enum class State : std::uint8_t {
        Free,
        Live,
        Ended
    };  // Ended: frame not yet destroyed

    // One started sequence. Slots are reused (a free list) and named by index + generation.
    struct Slot {
        Handle root;     // the started coroutine; owns the frames nested in it
        Handle current;  // the innermost coroutine of the chain: the one to resume
        Component* owner = nullptr;
        double dueTime = 0.0;                // Wait::Seconds: scene time to reach (less the margin)
        int armedFrame = 0;                  // time().frameCount() when the wait began
        std::uint32_t armedFramesEnded = 0;  // framesEnded_ when the wait began
        std::uint32_t generation = 1;        // moves on when the sequence ends
        Wait wait = Wait::None;
        State state = State::Free;
        bool continues = false;  // `current` changed and must be resumed in this same run
    };

    // The awaiters' side.
    void Arm(Handle waiting, Wait wait, float seconds);  // the chain suspends on a wait
    void Continue(Handle next);                          // the chain goes on in `next` at once
    void Finish(std::uint32_t index);                    // the root body returned
    bool IsLive(std::uint32_t index) const { return slots_[index].state == State::Live; }

    std::uint32_t TakeSlot();
    void Resume(std::uint32_t index);
    void ResumeDue(FramePhase phase);
    bool IsDue(const Slot& slot, FramePhase phase, int frame, double now) const;
    void End(std::uint32_t index);
    void DestroyEnded();

    Scene* scene_;
    std::vector<Slot> slots_;               // by index; reserved, grows only past the peak
    std::vector<std::uint32_t> freeSlots_;  // slots ready for reuse
    std::vector<std::uint32_t> order_;      // slots in use, in start order; walked by index
    std::size_t liveCount_ = 0;
    std::size_t endedCount_ = 0;     // Ended slots whose frames wait for a safe point
    std::uint32_t busyDepth_ = 0;    // resumes and walks in progress; frames die only at 0
    std::uint32_t framesEnded_ = 0;  // counts steps 10
    bool closing_ = false;           // in the destructor: nothing new starts
};

// ---- the compiler's side (read only to change the service) ----

namespace detail {
// Moving between the coroutines of one chain (into a nested sequence, back out of it) is not a
// jump from one to the other: the coroutine suspends and names the next one, and the runner's
// resume loop resumes it. NOTE: returning the next handle from await_suspend (symmetric
// transfer) would be shorter, but clang lowers it to a tail call, which WebAssembly runs only
// in browsers with tail calls; the loop works everywhere and keeps the stack flat.
//
// co_await of a Sequence: hands the nested coroutine to the runner, which runs it next and
// returns to the awaiting one when it ends.
// NOTE: by value with a pointer, not the Sequence itself: GCC 12 copies an awaitable that
// await_transform returns by reference, and a Sequence cannot be copied.
struct SequenceAwaiter {
    Sequence* nested;
    bool await_ready() const noexcept;
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> awaiting) const noexcept;
    void await_resume() const noexcept {}
};

// Where a finished coroutine goes: back to the sequence that awaited it (through the runner's
// loop), or (the root) to the runner, which ends the sequence.
struct SequenceEnd {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Sequence::promise_type> finished) const noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

namespace wait {
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::coro::coroutine_handle<Sequence::promise_type> waiting) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::coro::coroutine_handle<Sequence::promise_type> waiting) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::coro::coroutine_handle<Sequence::promise_type> waiting) const noexcept;
    void await_resume() const noexcept {}
};
inline Seconds seconds(float s) { return Seconds{s}; }
inline NextFrame nextFrame() { return NextFrame{}; }
inline EndOfFrame endOfFrame() { return EndOfFrame{}; }
}  // namespace wait

struct Sequence::promise_type {
    SequenceRunner* runner = nullptr;           // set when started, or by the awaiting sequence
    std::uint32_t slot = 0;                     // the runner's slot of the whole chain
    detail::coro::coroutine_handle<> awaiting;  // the sequence that co_awaits this one, if any

    Sequence get_return_object() noexcept { return Sequence(Handle::from_promise(*this)); }
    detail::coro::suspend_always initial_suspend() const noexcept { return {}; }  // Start runs it
    detail::SequenceEnd final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept;  // no exception crosses a frame: terminates

    // Frames come from the sequences' own pool (detail/FramePool.h), not the heap.
    static void* operator new(std::size_t sizeBytes) { return detail::AllocateSequenceFrame(sizeBytes); }
    static void operator delete(void* frame, std::size_t sizeBytes) noexcept { detail::FreeSequenceFrame(frame, sizeBytes); }

    // Anything else co_awaited in a sequence is a compile error here, not a silent hang.
    wait::Seconds await_transform(wait::Seconds w) const noexcept { return w; }
    wait::NextFrame await_transform(wait::NextFrame w) const noexcept { return w; }
    wait::EndOfFrame await_transform(wait::EndOfFrame w) const noexcept { return w; }
    detail::SequenceAwaiter await_transform(Sequence& nested) const noexcept { return {&nested}; }
    detail::SequenceAwaiter await_transform(Sequence&& nested) const noexcept { return {&nested}; }
};
