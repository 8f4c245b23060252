#include "engine/anim/Animator.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// A loop that lands this close to its length has ended: float frame times summed over a loop
// miss the length by a rounding error, and a loop must not cost one frame more now and then.
constexpr double EndToleranceSeconds = 1e-6;

}  // namespace

// ---- setup ----

int Animator::AddState(std::string_view stateName, AnimationClip clip,
                       std::initializer_list<AnimatorCondition> conditions) {
    assert(!firing_.on && "states are set up before they play, not from a clip event");
    assert(FindState(stateName) < 0 && "state names are unique");
    assert(clip.lengthSeconds > 0.0f && "a clip needs a length");
    if (firing_.on) return -1;
    State state;
    state.name = std::string(stateName);
    state.clip = std::move(clip);
    state.conditions.reserve(conditions.size());
    for (const AnimatorCondition& condition : conditions) {
        state.conditions.push_back({FindOrAddParameter(condition.parameter), condition.value});
    }
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

void Animator::AddEvent(std::string_view stateName, float timeSeconds, std::function<void(GameObject&)> callback) {
    assert(!firing_.on && "events are set up before they play, not from a clip event");
    const int index = FindState(stateName);
    assert(index >= 0 && "AddEvent names a state that was added");
    assert(callback && "an event needs something to call");
    if (firing_.on || index < 0 || !callback) return;
    State& state = states_[static_cast<std::size_t>(index)];
    const double length = std::max(0.0, static_cast<double>(state.clip.lengthSeconds));
    assert(timeSeconds >= 0.0f && timeSeconds <= state.clip.lengthSeconds && "an event lies within its clip");
    const double time = std::clamp(static_cast<double>(timeSeconds), 0.0, length);
    // After every event at the same moment, so those fire in the order added.
    auto at = std::upper_bound(state.events.begin(), state.events.end(), time,
                               [](double t, const ClipEvent& e) { return t < e.timeSeconds; });
    state.events.insert(at, ClipEvent{time, std::move(callback)});
}

// ---- parameters ----

int Animator::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int Animator::FindOrAddParameter(std::string_view name) {
    if (const int found = FindParameter(name); found >= 0) return found;
    parameters_.push_back({std::string(name), false});
    return static_cast<int>(parameters_.size()) - 1;
}

void Animator::SetBool(std::string_view name, bool value) {
    parameters_[static_cast<std::size_t>(FindOrAddParameter(name))].value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int index = FindParameter(name);
    return index >= 0 && parameters_[static_cast<std::size_t>(index)].value;
}

// ---- reading ----

int Animator::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

std::string_view Animator::stateName(int stateIndex) const {
    assert(stateIndex >= 0 && stateIndex < stateCount());
    return states_[static_cast<std::size_t>(stateIndex)].name;
}

std::string_view Animator::currentState() const {
    if (stateIndex_ < 0) return {};
    return states_[static_cast<std::size_t>(stateIndex_)].name;
}

const AnimationClip& Animator::currentClip() const {
    assert(stateIndex_ >= 0 && "no state chosen yet");
    return states_[static_cast<std::size_t>(stateIndex_)].clip;
}

float Animator::normalizedTime() const {
    if (stateIndex_ < 0) return 0.0f;
    const double length = states_[static_cast<std::size_t>(stateIndex_)].clip.lengthSeconds;
    if (length <= 0.0) return finished_ ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(clipTimeSeconds_ / length, 0.0, 1.0));
}

float Animator::stateTime() const {
    if (stateIndex_ < 0) return 0.0f;
    const double length = states_[static_cast<std::size_t>(stateIndex_)].clip.lengthSeconds;
    return static_cast<float>(loopCount_ * length + clipTimeSeconds_);
}

float Animator::crossfadeWeight() const {
    if (previousStateIndex_ < 0 || crossfadeSeconds <= 0.0f) return 1.0f;
    return static_cast<float>(std::min(1.0, fadeSeconds_ / crossfadeSeconds));
}

// ---- playing ----

void Animator::OnEnable() {
    ++enableSerial_;
    // A fresh start, as if never played: a pooled object must not resume mid-clip.
    stateIndex_ = -1;
    previousStateIndex_ = -1;
    previousNormalizedTime_ = 0.0f;
    if (!states_.empty()) EnterState(ChooseState());
    previousStateIndex_ = -1;
    scene().Service<AnimatorSystem>().Register(*this);
}

void Animator::OnDisable() {
    ++enableSerial_;
    if (AnimatorSystem* system = scene().FindService<AnimatorSystem>()) system->Unregister(*this);
}

int Animator::ChooseState() const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        // The first state with no conditions would always win; it is the default instead.
        if (i == 0 && states_[i].conditions.empty()) continue;
        bool holds = true;
        for (const Condition& condition : states_[i].conditions) {
            if (parameters_[static_cast<std::size_t>(condition.parameter)].value != condition.value) {
                holds = false;
                break;
            }
        }
        if (holds) return static_cast<int>(i);
    }
    return 0;
}

void Animator::EnterState(int stateIndex) {
    previousStateIndex_ = stateIndex_;
    previousNormalizedTime_ = normalizedTime();
    stateIndex_ = stateIndex;
    clipTimeSeconds_ = 0.0;
    passFresh_ = true;
    finished_ = false;
    loopCount_ = 0;
    fadeSeconds_ = 0.0;
}

bool Animator::StillPlaying(std::uint32_t serial) const {
    return serial == enableSerial_ && !gameObject().isDestroyed();
}

void Animator::Advance(float deltaSeconds) {
    if (states_.empty()) return;
    if (const int chosen = ChooseState(); chosen != stateIndex_) EnterState(chosen);
    double step = static_cast<double>(deltaSeconds) * std::max(0.0f, speed);
    if (!(step > 0.0)) return;
    fadeSeconds_ += step;
    const std::uint32_t serial = enableSerial_;
    // One pass of the loop per turn: a long step walks every loop it crosses, so each of them
    // fires its events.
    while (!finished_) {
        const AnimationClip& clip = states_[static_cast<std::size_t>(stateIndex_)].clip;
        const double length = std::max(0.0, static_cast<double>(clip.lengthSeconds));
        const bool looping = clip.looping && length > 0.0;  // a zero-length loop would never end
        const double from = clipTimeSeconds_;
        double to = from + step;
        const bool reachesEnd = to >= length - EndToleranceSeconds;
        if (reachesEnd) to = length;
        const bool includeFrom = passFresh_;
        passFresh_ = false;
        if (!FireEvents(serial, from, to, includeFrom)) return;
        clipTimeSeconds_ = to;
        if (!reachesEnd) return;
        if (!looping) {
            finished_ = true;
            return;
        }
        ++loopCount_;
        clipTimeSeconds_ = 0.0;
        passFresh_ = true;
        step -= length - from;
        if (step <= EndToleranceSeconds) return;  // the next loop begins with the next step
    }
}

bool Animator::FireEvents(std::uint32_t serial, double fromSeconds, double toSeconds, bool includeFrom) {
    // By index, re-read every turn: an event may not add events (asserted), but it may do
    // anything else, and the state is looked up afresh after it.
    const std::size_t state = static_cast<std::size_t>(stateIndex_);
    for (std::size_t i = 0; i < states_[state].events.size(); ++i) {
        const ClipEvent& event = states_[state].events[i];
        const double t = event.timeSeconds;
        if (t < fromSeconds || (t == fromSeconds && !includeFrom)) continue;
        if (t > toSeconds) break;
        clipTimeSeconds_ = t;  // a callback that reads the phase sees the event's moment
        firing_.on = true;
        event.callback(gameObject());
        firing_.on = false;
        if (!StillPlaying(serial)) return false;
    }
    return true;
}
