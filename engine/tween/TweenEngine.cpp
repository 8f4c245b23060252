// The tween engine: the pool, the step, killing, the makers and the handles.
//
// Walking safely. Callbacks may make and end tweens while the step walks `running_`, so:
//   - the step walks by index and only as far as the list reached when it began (tweens made
//     during the step wait for the next one, as the timing rule wants anyway);
//   - a slot never moves (slots live in blocks of SlotsPerBlock) and an ended tween keeps its slot, its
//     callbacks and its generation until the sweep at the end of the step, so a callback that
//     kills its own tween is not destroyed while it runs, and a slot is never reused inside the
//     step that freed it.
#include <algorithm>
#include <cassert>

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/tween/detail/TweenSlot.h"

using detail::TweenKind;
using detail::TweenSlot;
using detail::TweenState;

namespace {

constexpr double EpsilonSeconds = 1e-6;

// The live engines by serial number, so that a handle kept past its scene reads as ended
// instead of reaching into a deleted engine. Serials are never reused.
// NOTE: process-wide on purpose, like the Ref handle table: handles must not hold the scene.
struct LiveEngine {
    std::uint32_t serial;
    TweenEngine* engine;
};
std::vector<LiveEngine>& LiveEngines() {
    static std::vector<LiveEngine> engines;
    return engines;
}
std::uint32_t nextSerial = 1;

TweenEngine* FindEngine(std::uint32_t serial) {
    if (serial == 0) return nullptr;
    for (const LiveEngine& live : LiveEngines()) {
        if (live.serial == serial) return live.engine;
    }
    return nullptr;
}

bool StillRunning(TweenSlot& tween) {
    if (tween.state != TweenState::Running) return false;
    if (!detail::TargetAlive(tween)) {
        tween.state = TweenState::Ended;
        return false;
    }
    return true;
}

}  // namespace

TweenEngine& Scene::tweens() { return Service<TweenEngine>(); }

// ---- engine -----------------------------------------------------------------------------------

TweenEngine::TweenEngine(Scene& scene) : scene_(&scene), serial_(nextSerial++) {
    LiveEngines().push_back({serial_, this});
    // Room for a busy scene, so the first frames do not grow the pool either.
    for (int i = 0; i < FirstBlocks; ++i) AddBlock();
}

TweenSlot& TweenEngine::Slot(std::uint32_t index) const { return blocks_[index / SlotsPerBlock][index % SlotsPerBlock]; }

void TweenEngine::AddBlock() {
    blocks_.push_back(std::make_unique<TweenSlot[]>(SlotsPerBlock));
    slotCount_ += SlotsPerBlock;
    // The free list and the running list can then hold every slot without growing.
    freeSlots_.reserve(slotCount_);
    running_.reserve(slotCount_);
    for (std::size_t k = SlotsPerBlock; k-- > 0;) freeSlots_.push_back(static_cast<std::uint32_t>(slotCount_ - SlotsPerBlock + k));
}

void TweenEngine::Reserve(std::size_t tweens) {
    blocks_.reserve((tweens + SlotsPerBlock - 1) / SlotsPerBlock);
    while (slotCount_ < tweens) AddBlock();
}

TweenEngine::~TweenEngine() {
    auto& engines = LiveEngines();
    engines.erase(std::find_if(engines.begin(), engines.end(),
                               [this](const LiveEngine& live) { return live.engine == this; }));
}

TweenSlot* TweenEngine::Resolve(const TweenHandle& handle) {
    TweenEngine* engine = FindEngine(handle.engine_);
    if (engine == nullptr || handle.index_ >= engine->slotCount_) return nullptr;
    TweenSlot& tween = engine->Slot(handle.index_);
    if (tween.generation != handle.generation_ || tween.state != TweenState::Running) return nullptr;
    return &tween;
}

TweenHandle TweenEngine::Make(TweenSlot*& slot, float seconds) {
    if (freeSlots_.empty()) AddBlock();
    const std::uint32_t index = freeSlots_.back();
    freeSlots_.pop_back();
    slot = &Slot(index);
    slot->state = TweenState::Running;
    assert(seconds >= 0.0f && "a tween cannot last less than nothing");
    slot->durationSeconds = seconds > 0.0f ? seconds : 0.0f;  // also turns NaN into 0
    running_.push_back(index);
    return TweenHandle(serial_, index, slot->generation);
}

TweenHandle TweenEngine::MakeTransform(TweenKind kind, GameObject& object, glm::vec3 end, float seconds) {
    TweenSlot* tween = nullptr;
    TweenHandle handle = Make(tween, seconds);
    tween->kind = kind;
    tween->hasTarget = true;
    tween->target = &object;
    tween->owner = &object;
    tween->to = end;
    return handle;
}

void TweenEngine::Step(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const double deltaSeconds = scene_->time().deltaTime();
    // Only what existed when the step began; see the top of the file.
    const std::size_t count = running_.size();
    bool ended = false;
    for (std::size_t i = 0; i < count; ++i) {
        TweenSlot& tween = Slot(running_[i]);
        if (tween.state != TweenState::Running) continue;
        Advance(tween, deltaSeconds);
        ended = ended || tween.state != TweenState::Running;
    }
    // Walking every slot again costs as much as a step of the simplest tweens: only when one
    // ended (here, or killed since the last sweep).
    if (ended || endedOutsideStep_) Sweep();
}

void TweenEngine::Advance(TweenSlot& tween, double deltaSeconds) {
    if (!StillRunning(tween)) return;
    double run = deltaSeconds;
    if (!tween.started) {
        tween.delayElapsed += deltaSeconds;
        if (tween.delayElapsed < tween.delaySeconds - EpsilonSeconds) return;
        // What this step had left after the delay moves the tween already.
        run = std::max(0.0, tween.delayElapsed - tween.delaySeconds);
        tween.started = true;
        detail::CaptureStart(tween);
        if (tween.onStart) {
            tween.onStart();
            if (!StillRunning(tween)) return;
        }
    }
    tween.loopElapsed += run;
    const bool loopEnds = tween.loopElapsed >= tween.durationSeconds - EpsilonSeconds;
    detail::ApplyLeg(tween, loopEnds ? 1.0f : static_cast<float>(tween.loopElapsed / tween.durationSeconds));
    if (tween.hasOnUpdate && tween.onUpdate) {
        tween.onUpdate();
        if (!StillRunning(tween)) return;
    }
    if (!loopEnds) return;
    if (tween.loops > 0 && ++tween.loopsDone >= tween.loops) {
        tween.state = TweenState::Ended;  // before the callback: it sees the tween as ended
        if (tween.onComplete) tween.onComplete();
        return;
    }
    // The next loop begins with the next step; the time past this loop's end is dropped.
    tween.loopElapsed = 0.0;
    if (tween.loopType == LoopType::Yoyo) tween.backward = !tween.backward;
    if (tween.loopType == LoopType::Incremental) detail::ShiftLoop(tween);
}

void TweenEngine::End(TweenSlot& tween, bool complete) {
    if (tween.state != TweenState::Running) return;
    tween.state = TweenState::Ended;
    endedOutsideStep_ = true;
    if (!complete || !detail::TargetAlive(tween)) return;
    if (!tween.started) {
        tween.started = true;
        detail::CaptureStart(tween);
        if (tween.onStart) {
            tween.onStart();
            if (!detail::TargetAlive(tween)) return;
        }
    }
    // The end of the last loop: walk the loop state on to it.
    if (tween.loops > 0) {
        const int remaining = tween.loops - 1 - tween.loopsDone;
        if (tween.loopType == LoopType::Incremental) {
            for (int i = 0; i < remaining; ++i) detail::ShiftLoop(tween);
        } else if (tween.loopType == LoopType::Yoyo && remaining % 2 == 1) {
            tween.backward = !tween.backward;
        }
    }
    detail::ApplyLeg(tween, 1.0f);
    if (tween.onComplete) tween.onComplete();
}

void TweenEngine::Sweep() {
    // Stable, so the tweens keep advancing in the order they were made.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        const std::uint32_t index = running_[i];
        TweenSlot& tween = Slot(index);
        if (tween.state == TweenState::Running) {
            running_[kept++] = index;
            continue;
        }
        const std::uint32_t generation = tween.generation + 1;
        tween = TweenSlot();  // lets go of the callbacks and their captures
        tween.generation = generation;
        freeSlots_.push_back(index);
    }
    running_.resize(kept);
    endedOutsideStep_ = false;
}

void TweenEngine::KillAll(Object& target, bool complete) {
    // Only the tweens there now: the callbacks below may make more.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenSlot& tween = Slot(running_[i]);
        if (tween.state == TweenState::Running && tween.hasTarget && tween.target.Get() == &target) {
            End(tween, complete);
        }
    }
}

int TweenEngine::activeCount() const {
    int active = 0;
    for (const std::uint32_t index : running_) {
        const TweenSlot& tween = Slot(index);
        if (tween.state == TweenState::Running && detail::TargetAlive(tween)) ++active;
    }
    return active;
}

// ---- makers -----------------------------------------------------------------------------------

TweenHandle TweenEngine::Move(GameObject& object, glm::vec3 end, float seconds) {
    return MakeTransform(TweenKind::Position, object, end, seconds);
}

TweenHandle TweenEngine::MoveLocal(GameObject& object, glm::vec3 end, float seconds) {
    return MakeTransform(TweenKind::LocalPosition, object, end, seconds);
}

TweenHandle TweenEngine::MoveX(GameObject& object, float end, float seconds) {
    return MakeTransform(TweenKind::PositionAxis, object, {end, 0, 0}, seconds);
}

TweenHandle TweenEngine::MoveY(GameObject& object, float end, float seconds) {
    TweenHandle handle = MakeTransform(TweenKind::PositionAxis, object, {end, 0, 0}, seconds);
    Resolve(handle)->axisIndex = 1;
    return handle;
}

TweenHandle TweenEngine::MoveZ(GameObject& object, float end, float seconds) {
    TweenHandle handle = MakeTransform(TweenKind::PositionAxis, object, {end, 0, 0}, seconds);
    Resolve(handle)->axisIndex = 2;
    return handle;
}

TweenHandle TweenEngine::MoveLocalX(GameObject& object, float end, float seconds) {
    return MakeTransform(TweenKind::LocalPositionAxis, object, {end, 0, 0}, seconds);
}

TweenHandle TweenEngine::MoveLocalY(GameObject& object, float end, float seconds) {
    TweenHandle handle = MakeTransform(TweenKind::LocalPositionAxis, object, {end, 0, 0}, seconds);
    Resolve(handle)->axisIndex = 1;
    return handle;
}

TweenHandle TweenEngine::MoveLocalZ(GameObject& object, float end, float seconds) {
    TweenHandle handle = MakeTransform(TweenKind::LocalPositionAxis, object, {end, 0, 0}, seconds);
    Resolve(handle)->axisIndex = 2;
    return handle;
}

TweenHandle TweenEngine::Rotate(GameObject& object, glm::vec3 endEulerDegrees, float seconds, RotateMode mode) {
    TweenHandle handle = MakeTransform(TweenKind::Rotation, object, endEulerDegrees, seconds);
    Resolve(handle)->rotateMode = mode;
    return handle;
}

TweenHandle TweenEngine::RotateLocal(GameObject& object, glm::vec3 endEulerDegrees, float seconds, RotateMode mode) {
    TweenHandle handle = MakeTransform(TweenKind::LocalRotation, object, endEulerDegrees, seconds);
    Resolve(handle)->rotateMode = mode;
    return handle;
}

TweenHandle TweenEngine::RotateAroundLocalAxis(GameObject& object, glm::vec3 localAxis, float angleDegrees,
                                               float seconds) {
    TweenHandle handle = MakeTransform(TweenKind::AroundLocalAxis, object, {}, seconds);
    TweenSlot& tween = *Resolve(handle);
    const float length = glm::length(localAxis);
    assert(length > 0.0f && "RotateAroundLocalAxis needs an axis");
    tween.axis = length > 0.0f ? localAxis / length : glm::vec3(0, 1, 0);
    tween.angleDegrees = angleDegrees;
    return handle;
}

TweenHandle TweenEngine::Scale(GameObject& object, glm::vec3 endLocalScale, float seconds) {
    return MakeTransform(TweenKind::Scale, object, endLocalScale, seconds);
}

TweenHandle TweenEngine::Scale(GameObject& object, float endUniformScale, float seconds) {
    return MakeTransform(TweenKind::Scale, object, glm::vec3(endUniformScale), seconds);
}

TweenHandle TweenEngine::Value(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float end,
                               float seconds) {
    TweenSlot* tween = nullptr;
    TweenHandle handle = Make(tween, seconds);
    tween->kind = TweenKind::FloatValue;
    tween->getFloat = std::move(getter);
    tween->setFloat = std::move(setter);
    tween->to.x = end;
    return handle;
}

TweenHandle TweenEngine::Value(InlineFunction<int()> getter, InlineFunction<void(int)> setter, int end,
                               float seconds) {
    TweenSlot* tween = nullptr;
    TweenHandle handle = Make(tween, seconds);
    tween->kind = TweenKind::IntValue;
    tween->getInt = std::move(getter);
    tween->setInt = std::move(setter);
    tween->to.x = static_cast<float>(end);
    return handle;
}

TweenHandle TweenEngine::Jump(GameObject& object, glm::vec3 endWorldPosition, float jumpHeight, int hopCount,
                              float seconds) {
    TweenHandle handle = MakeTransform(TweenKind::Jump, object, endWorldPosition, seconds);
    TweenSlot& tween = *Resolve(handle);
    tween.jumpHeight = jumpHeight;
    tween.hopCount = std::max(hopCount, 0);
    return handle;
}

// ---- handle -----------------------------------------------------------------------------------

bool TweenHandle::isActive() const {
    const TweenSlot* tween = TweenEngine::Resolve(*this);
    return tween != nullptr && detail::TargetAlive(*tween);
}

void TweenHandle::Kill(bool complete) const {
    if (TweenSlot* tween = TweenEngine::Resolve(*this)) FindEngine(engine_)->End(*tween, complete);
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (TweenSlot* tween = TweenEngine::Resolve(*this); tween != nullptr && !tween->started) {
        tween->delaySeconds = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenSlot* tween = TweenEngine::Resolve(*this)) tween->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (TweenSlot* tween = TweenEngine::Resolve(*this)) {
        tween->loops = count == 0 ? 1 : count;
        tween->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::OnStart(TweenCallback callback) const {
    if (TweenSlot* tween = TweenEngine::Resolve(*this); tween != nullptr && !tween->started) {
        tween->onStart = std::move(callback);
    }
    return *this;
}

TweenHandle TweenHandle::OnUpdate(TweenCallback callback) const {
    if (TweenSlot* tween = TweenEngine::Resolve(*this)) {
        tween->hasOnUpdate = static_cast<bool>(callback);
        tween->onUpdate = std::move(callback);
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(TweenCallback callback) const {
    if (TweenSlot* tween = TweenEngine::Resolve(*this)) tween->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::SetTarget(Object& target) const {
    TweenSlot* tween = TweenEngine::Resolve(*this);
    if (tween == nullptr) return *this;
    const bool isValueTween = tween->kind == TweenKind::FloatValue || tween->kind == TweenKind::IntValue;
    assert(isValueTween && "a transform tween's target is its object");
    if (!isValueTween) return *this;
    tween->hasTarget = true;
    tween->target = &target;
    if (auto* object = dynamic_cast<GameObject*>(&target)) {
        tween->owner = object;
    } else if (auto* component = dynamic_cast<Component*>(&target)) {
        tween->owner = &component->gameObject();
    } else {
        tween->owner = nullptr;
    }
    return *this;
}
