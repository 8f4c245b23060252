#include "engine/sequence/Sequence.h"

#include <exception>
#include <utility>

// ---- Sequence ----

Sequence::Sequence(Sequence&& other) noexcept : frame_(std::exchange(other.frame_, {})) {}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (frame_) frame_.destroy();
        frame_ = std::exchange(other.frame_, {});
    }
    return *this;
}

// A Sequence still holding its frame was never started, or is the nested step of a chain being
// destroyed (the awaiting frame owns it as a temporary): either way nothing resumes it again.
Sequence::~Sequence() {
    if (frame_) frame_.destroy();
}

void Sequence::promise_type::unhandled_exception() const noexcept { std::terminate(); }

// ---- nesting ----

bool detail::SequenceAwaiter::await_ready() const noexcept { return !nested->frame_ || nested->frame_.done(); }

void detail::SequenceAwaiter::await_suspend(coro::coroutine_handle<Sequence::promise_type> awaiting) const noexcept {
    Sequence::promise_type& outer = awaiting.promise();
    Sequence::promise_type& inner = nested->frame_.promise();
    inner.runner = outer.runner;
    inner.slot = outer.slot;
    inner.awaiting = awaiting;
    // Stopped earlier in this same run: go no further; the runner destroys the chain.
    if (!outer.runner->IsLive(outer.slot)) return;
    outer.runner->Continue(nested->frame_);  // the nested sequence runs now, in this step
}
// ---- the end of a coroutine ----

void detail::SequenceEnd::await_suspend(coro::coroutine_handle<Sequence::promise_type> finished) const noexcept {
    Sequence::promise_type& promise = finished.promise();
    if (promise.awaiting) {
        // A nested step ended: the awaiting sequence goes on at once, unless the chain was
        // stopped while the nested step ran.
        if (promise.runner->IsLive(promise.slot)) {
            promise.runner->Continue(SequenceRunner::Handle::from_address(promise.awaiting.address()));
        }
        return;
    }
    promise.runner->Finish(promise.slot);
}

// ---- waits ----

void wait::Seconds::await_suspend(detail::coro::coroutine_handle<Sequence::promise_type> waiting) const noexcept {
    waiting.promise().runner->Arm(waiting, SequenceRunner::Wait::Seconds, seconds);
}

void wait::NextFrame::await_suspend(detail::coro::coroutine_handle<Sequence::promise_type> waiting) const noexcept {
    waiting.promise().runner->Arm(waiting, SequenceRunner::Wait::NextFrame, 0.0f);
}

void wait::EndOfFrame::await_suspend(detail::coro::coroutine_handle<Sequence::promise_type> waiting) const noexcept {
    waiting.promise().runner->Arm(waiting, SequenceRunner::Wait::EndOfFrame, 0.0f);
}
