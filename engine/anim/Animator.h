#pragma once
// Animator — which clip an object plays, where in it it is, and calls at moments of the clip.
//
//   Animator& animator = object.AddComponent<Animator>();
//   animator.AddState("Idle",  {"Idle", 2.0f, true});                       // the default
//   animator.AddState("Walk",  {"Walk", 0.8f, true}, {{"moving", true}});
//   animator.AddState("Swing", {"Swing", 0.6f, true}, {{"busy", true}, {"moving", false}});
//   animator.AddEvent<Footsteps>("Walk", 0.4f, &Footsteps::OnStep);         // its own Footsteps
//   animator.AddEvent("Swing", 0.3f, [](GameObject& self) { Hit(self); });  // any function
//   animator.SetBool("moving", true);                                       // Walk, from step 7
//   DrawPose(animator.currentClip().name, animator.normalizedTime());       // the renderer
//
// Contents, top to bottom:
//   AnimationClip       name, length, looping
//   AnimatorCondition   "this parameter has this value", for AddState
//   Animator            the component: setup, parameters, what to draw
//   AnimatorSystem      the scene service that advances animators (scene.Service<AnimatorSystem>())
//
// Choosing the state (the rules game code and tests rely on):
//   - Parameters are named bools. SetBool makes one on first use; GetBool of a name never set
//     reads false, and so does a condition on it.
//   - The state played is the first one, in the order added, whose conditions all hold. When
//     none holds, the first state added plays: it is the default. A state with no conditions
//     always holds, except the first, which then is only the default (so the usual layout —
//     Idle first with no conditions, then the states that need something — works). NOTE: a
//     later state with no conditions catches everything, and the states after it never play.
//   - The choice is made at every animator step (frame step 7), before time moves: a SetBool in
//     Update shows in the same frame, one in LateUpdate or in a clip event from the next step.
//   - Entering a different state starts its clip at phase 0, and that step's time already plays
//     it. Choosing the state already playing changes nothing (its phase goes on).
//   - When the animator is enabled (its object activated, or the component enabled) it picks
//     its state at once and starts it at phase 0, so a reused object never resumes mid-swing.
//     Parameters keep their values across a deactivation.
//
// Time:
//   - Animators advance in frame step 7 (after tweens, before LateUpdate), each by
//     scene.time().deltaTime() * speed, in the order they were enabled. One enabled during the
//     step (an event that activates or clones) first advances in the next frame's step.
//   - A loop that ends within 1e-6 s of the clip's length ends exactly there, and the time left
//     over (at most that much) is dropped: a clip of a whole number of frames takes exactly that
//     many frames per loop, for ever.
//   - A non-looping clip stops at its length and holds the last pose (normalizedTime() == 1)
//     until the state changes or the animator is enabled again.
//
// Clip events, exactly:
//   - Each pass of the playhead over an event's moment fires it once. A pass over a loop covers
//     the clip's time from 0 to its length, both ends included: an event at 0 fires at the start
//     of every loop, an event at the length at the end of every loop. So a looping clip with
//     events at both 0 and its length fires each of them once per loop — the end one closing a
//     loop, the start one opening the next. Nothing is fired twice at a boundary.
//   - Within one step the playhead goes from where it was (excluded, unless the pass has just
//     begun) to where it lands (included). A long step that crosses several loops fires every
//     event of every loop crossed, in clip order, loop after loop: 2.5 lengths from the start of
//     a loop fire an event at 0.25 of the length three times and one at 0.75 twice.
//   - A loop that ends exactly at the end of a step has fired its end events; the next loop (and
//     its events at 0) begins with the next step.
//   - A non-looping clip fires its events once (those at its length when it gets there), then
//     nothing more while it holds.
//   - A step of zero (deltaTime 0, or speed 0) moves nothing and fires nothing.
//   - AddEvent<T> finds the T on the animator's own object when the event fires, so a clone of
//     a template calls its own T. No T there (never added, or destroyed): the event does nothing.
//     NOTE: the T is called whether or not it is enabled; the event belongs to the clip.
//   - The function form gets the animator's own object. NOTE: a lambda that captures a pointer
//     keeps it in every clone; reach things through the object it is given.
//   - An event may do anything to the scene: set parameters, deactivate or destroy objects (the
//     animator's own too), clone templates. When its object is deactivated, or destroyed, or the
//     animator disabled, the rest of that step's events of that animator do not fire. Adding
//     states or events to an animator from inside one of its own events is a programmer error
//     (asserted, and ignored); setting up a clone made there is fine.
//
// Costs: setup (AddState, AddEvent, the first SetBool of a name) allocates; a steady frame —
// advancing, changing states, firing events, SetBool / GetBool of known names — allocates
// nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Core.h"

// ---- AnimationClip ----------------------------------------------------------------------------

// What a state plays. The renderer looks the pose up by name; the engine only keeps the time.
struct AnimationClip {
    std::string name;            // the pose set the renderer draws
    float lengthSeconds = 1.0f;  // one loop, in clip seconds (> 0)
    bool looping = true;         // false: plays once and holds its last pose
};

// ---- AnimatorCondition ------------------------------------------------------------------------

// One condition of a state: the bool parameter `parameter` has the value `value`.
struct AnimatorCondition {
    std::string_view parameter;  // the parameter's name (copied by AddState)
    bool value = true;           // the value it must have
};

// ---- Animator ---------------------------------------------------------------------------------

// The component. Set it up (states, then events) when building the object or its template;
// copies (clones) keep the whole setup and their own parameters.
class Animator final : public Component {
public:
    float speed = 1.0f;             // clip seconds per scene second; 0 pauses (negative reads as 0)
    float crossfadeSeconds = 0.0f;  // for drawing: how long a state change blends (clip seconds)

    // -- setup --

    // Adds a state playing clip when all conditions hold. Returns its index (the order added).
    // Names are unique; conditions on parameters not set yet make them (false).
    int AddState(std::string_view stateName, AnimationClip clip,
                 std::initializer_list<AnimatorCondition> conditions = {});
    // Calls method on the T of the animator's own object at timeSeconds into stateName's clip
    // (0 to its length). Events at the same moment fire in the order added.
    template <class T>
    void AddEvent(std::string_view stateName, float timeSeconds, void (T::*method)());
    // Calls callback with the animator's own object at timeSeconds into stateName's clip.
    void AddEvent(std::string_view stateName, float timeSeconds, std::function<void(GameObject&)> callback);

    // -- parameters --

    void SetBool(std::string_view name, bool value);  // makes the parameter on first use
    bool GetBool(std::string_view name) const;        // false for a name never set

    // -- what to draw --

    int stateCount() const { return static_cast<int>(states_.size()); }  // states added
    int FindState(std::string_view stateName) const;                     // its index, or -1
    std::string_view stateName(int stateIndex) const;                    // the name given to AddState
    int currentStateIndex() const { return stateIndex_; }                // -1 until a state is chosen
    std::string_view currentState() const;                               // its name; empty until chosen
    const AnimationClip& currentClip() const;                            // its clip (a state must be chosen)
    float normalizedTime() const;                                        // 0..1 within the current loop
    float stateTime() const;                                             // clip seconds since the state began
    int loopCount() const { return loopCount_; }                         // loops finished in this state
    bool isFinished() const { return finished_; }                        // a non-looping clip holds its end

    // The state before the last change and its phase when it was left, for a crossfade; -1 when
    // there was none. crossfadeWeight is the current state's share: 0 at the change, 1 once
    // crossfadeSeconds have played (always 1 when crossfadeSeconds is 0).
    int previousStateIndex() const { return previousStateIndex_; }
    float previousNormalizedTime() const { return previousNormalizedTime_; }
    float crossfadeWeight() const;

    // -- lifecycle (the scene calls these) --

    void OnEnable() override;   // joins the scene's animators; picks its state at phase 0
    void OnDisable() override;  // leaves them

private:
    friend class AnimatorSystem;

    // Whether the system has made room for this animator; a copy (a clone) starts uncounted.
    struct Counted {
        bool value = false;
        Counted() = default;
        Counted(const Counted&) {}
        Counted& operator=(const Counted&) { return *this; }
    };
    Counted counted_;

    struct Parameter {
        std::string name;
        bool value = false;
    };
    struct Condition {
        int parameter = 0;  // index into parameters_
        bool value = true;
    };
    struct ClipEvent {
        double timeSeconds = 0.0;
        std::function<void(GameObject&)> callback;
    };
    struct State {
        std::string name;
        AnimationClip clip;
        std::vector<Condition> conditions;
        std::vector<ClipEvent> events;  // by time; equal times in the order added
    };

    int FindParameter(std::string_view name) const;
    int FindOrAddParameter(std::string_view name);
    int ChooseState() const;
    void EnterState(int stateIndex);
    void Advance(float deltaSeconds);  // the system: one step
    bool FireEvents(std::uint32_t serial, double fromSeconds, double toSeconds, bool includeFrom);
    bool StillPlaying(std::uint32_t serial) const;

    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    int stateIndex_ = -1;
    double clipTimeSeconds_ = 0.0;  // into the current loop
    bool passFresh_ = true;         // the current loop has not moved yet: events at 0 are due
    bool finished_ = false;
    int loopCount_ = 0;
    int previousStateIndex_ = -1;
    float previousNormalizedTime_ = 0.0f;
    double fadeSeconds_ = 0.0;        // clip seconds played since the last change
    std::uint32_t enableSerial_ = 0;  // moves on at every OnEnable / OnDisable
    // Set while an event runs. A copy starts clear: a clone made by an event is not firing.
    struct FiringFlag {
        bool on = false;
        FiringFlag() = default;
        FiringFlag(const FiringFlag& /*other*/) {}
        FiringFlag& operator=(const FiringFlag& /*other*/) { return *this; }
    };
    FiringFlag firing_;
};

// ---- AnimatorSystem ---------------------------------------------------------------------------

// Advances the scene's enabled animators in frame step 7. Made on first use; animators join it
// in OnEnable, so game code rarely needs it.
class AnimatorSystem final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Animators;  // its place in each phase (Scene.h)
    explicit AnimatorSystem(Scene& scene);                      // made by scene.Service<AnimatorSystem>()
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void Step(FramePhase phase) override;         // advances every animator in FramePhase::Animators
    int animatorCount() const { return count_; }  // animators enabled on active objects

private:
    friend class Animator;
    void Register(Animator& animator);
    void Unregister(Animator& animator);

    Scene* scene_;
    std::vector<Animator*> animators_;  // in the order enabled; nullptr = left during a step
    std::size_t everRegistered_ = 0;    // animators_ keeps room for every animator ever enabled
    int count_ = 0;
    bool stepping_ = false;
    bool holes_ = false;
};

// ---- templates --------------------------------------------------------------------------------

template <class T>
void Animator::AddEvent(std::string_view stateName, float timeSeconds, void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "AddEvent<T> calls a method of a Component");
    // Looked up when it fires, never bound now: the setup is copied into clones.
    AddEvent(stateName, timeSeconds, [method](GameObject& object) {
        if (T* target = object.GetComponent<T>()) (target->*method)();
    });
}
