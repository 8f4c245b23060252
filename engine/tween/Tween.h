#pragma once
// Tween — values that move over time: positions, rotations, scales, anything with a getter and
// a setter, and jumps. One engine per scene, reached by scene.tweens().
//
//   TweenEngine& tweens = scene().tweens();
//   tweens.Move(crate, {0, 0, 3}, 0.6f).SetEase(Ease::OutBack);
//   tweens.MoveY(lid, 1.5f, 0.3f).SetDelay(0.2f).SetLoops(2, LoopType::Yoyo);
//   tweens.RotateLocal(wheel, {0, 720, 0}, 2.0f, RotateMode::FullTurns).SetLoops(-1);
//   tweens.Value([this] { return coinsShown; }, [this](int v) { SetCoinsShown(v); }, coins, 0.5f)
//       .SetTarget(*this);                                     // ends with this component
//   TweenHandle pop = tweens.Scale(button, 1.2f, 0.1f).OnComplete([&] { Bounce(); });
//   pop.Kill();                                               // a value, safe to keep and test
//   tweens.KillAll(pile, true);                               // the pool, before reusing pile
//
// Contents, top to bottom:
//   Ease, Evaluate     the curves, and the curve function for other code
//   LoopType           Restart, Yoyo, Incremental
//   RotateMode         Shortest (quaternion) or FullTurns (Euler angles, numerically)
//   TweenHandle        one tween: isActive, Kill and the fluent setters
//   TweenEngine        the makers, KillAll, activeCount, the game-wide default ease
//
// Timing (the rules game code and tests rely on):
//   - Tweens advance in frame step 6 (after Update and the sequences, before the animators and
//     LateUpdate), each by that frame's full scene.time().deltaTime().
//   - A tween gets its first advance in the next tween step after it is made: step 6 of the same
//     frame when made before it (Start, Update, a sequence), the next frame's when made after it
//     (LateUpdate, the end of the frame, or a tween callback during the step itself).
//   - Its delay elapses first, then its duration. In the step where the delay runs out the tween
//     begins: its start values are captured, OnStart fires, and whatever that step had left
//     after the delay already moves it. The delay comes once, before the first loop.
//   - A loop ends in the step where its time reaches the duration (within 1e-6 s, so a 1 s tween
//     at 1/60 s frames ends in exactly the 60th step) and lands exactly on its end value; then
//     OnUpdate, then (after the last loop) OnComplete. A zero-duration tween ends at its first
//     advance.
//   - Time past the end of a loop is dropped, not carried: the next loop begins at its start
//     value and moves with the next step. So every loop of a whole-frames duration takes the
//     same whole number of frames, and loop ends stay exact.
//   - Yoyo plays the backward leg as the forward one mirrored in time (the ease runs backwards).
//   - Tweens advance in the order they were made.
//
// Callbacks may do anything: make tweens (they start by the rules above), kill tweens (their own
// too, or KillAll of their target), destroy objects. A killed tween gets no more callbacks.
//
// Targets. Transform tweens hold their object as a Ref<GameObject>; value tweens may be given
// one with SetTarget (an object or a component). When the target is destroyed the tween ends
// quietly: no value is set and no callback fires any more. An object counts as destroyed from
// the scene.Destroy call on (it, or an ancestor); a component destroyed on its own, from its
// removal at the end of that frame. A tween on an inactive object keeps running.
//
// Costs. Tweens live in a pool reused through a free list; advancing, killing and ending
// tweens never allocate. Making one allocates only when the pool grows past its peak (by a
// block of 64 slots; 128 are made with the engine). Callbacks, getters and setters are kept inside the tween (InlineFunction, up to 32 bytes of
// captures: a lambda holding a few Refs and numbers fits), so making a tween with them does not
// allocate either; only a callable larger than that goes to the heap.
//
// NOTE: Value has a float and an int overload, picked by the type of `end`: Value(get, set, 1,
// 0.5f) is the int one, even with float lambdas. Write 1.0f for a float tween.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/InlineFunction.h"
#include "engine/core/Scene.h"

class GameObject;
class Object;

using TweenCallback = InlineFunction<void()>;  // OnStart, OnUpdate, OnComplete

namespace detail {
struct TweenSlot;
enum class TweenKind : std::uint8_t;
}  // namespace detail

// ---- Ease -------------------------------------------------------------------------------------

// The usual curve families. Back overshoots, Elastic rings, Bounce bounces.
enum class Ease : std::uint8_t {
    Default,  // the game-wide default, TweenEngine::SetDefaultEase (OutQuad unless set)
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress at t (clamped to [0, 1]): exactly 0 at 0 and exactly 1 at 1, and may leave
// [0, 1] in between (Back, Elastic). Ease::Default evaluates the current game-wide default.
float Evaluate(Ease ease, float t);

// ---- Loops and rotation modes -----------------------------------------------------------------

enum class LoopType : std::uint8_t {
    Restart,      // every loop goes from the start value to the end value again
    Yoyo,         // forward, then backward, ...; each leg counts as one loop
    Incremental,  // each loop goes on from where the last ended, by the same change
};

enum class RotateMode : std::uint8_t {
    Shortest,   // the shortest way to the end orientation (quaternion slerp)
    FullTurns,  // Euler angles interpolate numerically from the start ones: 0 -> 720 spins twice
};

// ---- TweenHandle ------------------------------------------------------------------------------

// One tween, as a small value (engine, slot, generation). Copy it, keep it, test it: once the
// tween has ended (completed, killed, target destroyed, or its scene gone) isActive is false
// and every setter does nothing. A default handle refers to no tween.
//
// Set things up right after making the tween, before its first advance; SetDelay and OnStart
// mean nothing once it has begun. Setters return the handle, so they chain.
class TweenHandle {
public:
    TweenHandle() = default;

    bool isActive() const;  // running or waiting on its delay
    // Ends the tween. complete = true first sets its end value (the end of its last loop; the
    // end of the current loop when it loops for ever) and fires OnComplete, with OnStart before
    // if it had not begun. No OnUpdate. With its target destroyed it just ends, quietly.
    void Kill(bool complete = false) const;

    TweenHandle SetDelay(float seconds) const;  // waits this long before it begins (default 0)
    TweenHandle SetEase(Ease ease) const;       // default: Ease::Default
    // count 1 = play once (default), -1 (any negative) = for ever; 0 reads as 1.
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    TweenHandle OnStart(TweenCallback callback) const;     // once, when it begins
    TweenHandle OnUpdate(TweenCallback callback) const;    // after each advance
    TweenHandle OnComplete(TweenCallback callback) const;  // once, after the last loop
    // Value tweens: tie the tween to target (an object or a component): it ends quietly when
    // target is destroyed, and KillAll(target) ends it. Transform tweens already have theirs.
    TweenHandle SetTarget(Object& target) const;

    bool operator==(const TweenHandle& other) const = default;

private:
    friend class TweenEngine;
    TweenHandle(std::uint32_t engine, std::uint32_t index, std::uint32_t generation)
        : engine_(engine), index_(index), generation_(generation) {}

    std::uint32_t engine_ = 0;      // the engine's serial number; 0 = no tween
    std::uint32_t index_ = 0;       // slot in the engine's pool
    std::uint32_t generation_ = 0;  // the slot's generation when the tween was made
};

// ---- TweenEngine ------------------------------------------------------------------------------

// The scene's tweens. Times are seconds, angles degrees; "end" values are absolute.
class TweenEngine final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Tweens;  // its place in each phase (Scene.h)
    explicit TweenEngine(Scene& scene);                      // made by the scene on first use of scene.tweens()
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Position. Move / MoveX... work in world space, MoveLocal / MoveLocalX... in the parent's.
    // The single-axis forms change only that axis; the others stay free for other code.
    TweenHandle Move(GameObject& object, glm::vec3 end, float seconds);
    TweenHandle MoveLocal(GameObject& object, glm::vec3 end, float seconds);
    TweenHandle MoveX(GameObject& object, float end, float seconds);
    TweenHandle MoveY(GameObject& object, float end, float seconds);
    TweenHandle MoveZ(GameObject& object, float end, float seconds);
    TweenHandle MoveLocalX(GameObject& object, float end, float seconds);
    TweenHandle MoveLocalY(GameObject& object, float end, float seconds);
    TweenHandle MoveLocalZ(GameObject& object, float end, float seconds);

    // Rotation to the orientation of endEulerDegrees (Z, then X, then Y, as Transform), world
    // or local. FullTurns starts from the object's Euler angles as Transform reads them back,
    // each in [0, 360).
    TweenHandle Rotate(GameObject& object, glm::vec3 endEulerDegrees, float seconds,
                       RotateMode mode = RotateMode::Shortest);
    TweenHandle RotateLocal(GameObject& object, glm::vec3 endEulerDegrees, float seconds,
                            RotateMode mode = RotateMode::Shortest);
    // Adds angleDegrees about the object's own localAxis over the duration (any length of turn:
    // 720 spins twice). It sets the local rotation from the one it began with.
    TweenHandle RotateAroundLocalAxis(GameObject& object, glm::vec3 localAxis, float angleDegrees,
                                      float seconds);

    // Local scale.
    TweenHandle Scale(GameObject& object, glm::vec3 endLocalScale, float seconds);
    TweenHandle Scale(GameObject& object, float endUniformScale, float seconds);

    // Any value: getter reads the start value when the tween begins, setter gets each new one.
    // The int form rounds to the nearest int as it goes (halves away from zero).
    TweenHandle Value(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float end,
                      float seconds);
    TweenHandle Value(InlineFunction<int()> getter, InlineFunction<void(int)> setter, int end,
                      float seconds);

    // Moves to endWorldPosition along a straight line (shaped by the ease) while the height
    // above that line makes hopCount hops of jumpHeight (world up), each a parabola taking an
    // equal share of the time (not eased). Ends exactly on endWorldPosition. hopCount 0: no hop.
    TweenHandle Jump(GameObject& object, glm::vec3 endWorldPosition, float jumpHeight, int hopCount,
                     float seconds);

    // Ends every tween whose target is target (the object of a transform tween, the SetTarget of
    // a value tween); complete = true as TweenHandle::Kill. Tweens made by the callbacks this
    // fires are not ended.
    void KillAll(Object& target, bool complete = false);
    int activeCount() const;  // tweens running or waiting on their delay
    // Room for at least `tweens` tweens at once, made now, so that a burst that big (everything
    // a scene may start in one go) later grows nothing. A scene's engine starts with room for
    // FirstSlots.
    void Reserve(std::size_t tweens);
    static constexpr int FirstBlocks = 2;
    static constexpr std::size_t FirstSlots = FirstBlocks * 64;

    // The one game-wide default ease, used by every tween left at Ease::Default. Process-wide
    // on purpose: the game sets it once at boot and it holds for every scene. Initially OutQuad.
    static void SetDefaultEase(Ease ease);  // Ease::Default itself is refused
    static Ease DefaultEase();

    void Step(FramePhase phase) override;  // the scene: advances the tweens in FramePhase::Tweens

private:
    friend class TweenHandle;
    static detail::TweenSlot* Resolve(const TweenHandle& handle);  // the live tween, or nullptr
    TweenHandle Make(detail::TweenSlot*& slot, float seconds);
    TweenHandle MakeTransform(detail::TweenKind kind, GameObject& object, glm::vec3 end, float seconds);
    void Advance(detail::TweenSlot& tween, double deltaSeconds);
    void End(detail::TweenSlot& tween, bool complete);
    void Sweep();

    static constexpr std::size_t SlotsPerBlock = 64;
    void AddBlock();  // 64 more slots, all free
    detail::TweenSlot& Slot(std::uint32_t index) const;

    Scene* scene_;
    std::uint32_t serial_;                                      // what handles name this engine by
    std::vector<std::unique_ptr<detail::TweenSlot[]>> blocks_;  // the pool; a slot never moves
    std::size_t slotCount_ = 0;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> running_;  // slots in use, in creation order
    bool endedOutsideStep_ = false;       // a kill since the last sweep
};
