#pragma once
// InputManager — turns the one finger into a steering vector, once per frame.
//
//   const InputManager& input = *InputManager::instance;
//   if (glm::length(input.delta) > 0) Walk(input.clampedLastDelta);   // the worker's use
//   int token = InputManager::rightSwiped.Add([this] { NextLane(); });
//   InputManager::rightSwiped.Remove(token);
//
// Modes (controlMode, may change at any time; the next frame uses the new one):
//   Drag    a virtual joystick anchored where the finger went down: delta is the offset from
//           there, scaled by the sensitivities and divided by the screen size (a whole screen
//           width is full speed with the default sensitivity of 1)
//   Swerve  the finger's movement since the previous frame, scaled the same way
//   Swipe   one left or right event per press, on the first frame the finger has moved sideways
//
// A press that begins on a button of the overlay does not steer until the finger lifts: the
// steering outputs are zeroed in the press frame and then frozen. A press on a panel's
// background (or a label, or anything else that is no button) steers like one on the world.
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"

class InputManager : public Component {
public:
    // First in every frame's Update step: the worker's Update reads this frame's steering.
    static constexpr int updatePlace = -100;

    enum class ControlMode {
        Drag = 0,
        Swerve = 1,
        Swipe = 2
    };

    // A class-wide event without arguments. Handlers run on the main thread from the frame step,
    // in the order added. Adding or removing handlers from inside a handler is safe: one added
    // there first runs at the next raise, one removed there does not run any more.
    class Event {
    public:
        using Handler = std::function<void()>;
        int Add(Handler handler);  // returns the token that Remove takes
        void Remove(int token);    // unknown or already removed tokens are ignored
        void Raise();              // calls every handler; none registered: nothing happens
        int handlerCount() const;  // handlers registered now

    private:
        struct Entry {
            int token = 0;
            Handler handler;
        };
        std::vector<Entry> entries_;
        int nextToken_ = 1;
        int raising_ = 0;     // nesting depth of Raise; removals only blank entries then
        bool holes_ = false;  // blanked entries wait to be swept after the raise
    };

    static inline SingleInstance<InputManager> instance;

    ControlMode controlMode = ControlMode::Drag;
    float xSensivity = 1.0f;  // NOTE: spelt as the game's data model spells it (so is ySensivity)
    float ySensivity = 1.0f;
    float smoothingFactor = 1.0f;
    glm::vec2 normalizedDelta{0.0f};        // direction of delta: unit length, or zero
    glm::vec2 delta{0.0f};                  // this frame's steering offset
    glm::vec2 smoothDelta{0.0f};            // delta after smoothing
    glm::vec2 normalizedSmoothDelta{0.0f};  // normalizedDelta after smoothing
    glm::vec2 lastDelta{0.0f};              // the last delta computed while the pointer was held
    glm::vec2 clampedLastDelta{0.0f};       // delta shortened to length 1 when longer

    // The swipes are class-wide events, the one class-wide state here beside the instance: a
    // subscriber registers through the class before any input manager exists and keeps its
    // token across scenes. They hold only the subscribers' callbacks, never scene state, and a
    // subscriber removes its token when it goes (nothing in the game subscribes today).
    static Event leftSwiped;   // raised by a leftward swipe
    static Event rightSwiped;  // raised by a rightward swipe

    // Zeroes delta, lastDelta, clampedLastDelta and normalizedDelta; the smoothed pair stays.
    void ResetInput();
    // Whether the pointer's current position lies on a button of the overlay (a panel's
    // background takes no press: a drag that starts there steers).
    bool IsPointerOverUIObject() const;
    // v shortened to length 1 when it is longer, otherwise v.
    static glm::vec2 Clamp(glm::vec2 v);
    // Pixels to fractions of the screen: (x / width, y / height).
    glm::vec2 ScreenToViewportPoint(glm::vec2 point) const;

    // A drag steers now (Drag mode, the finger held, its press not on a button): what the
    // floating stick shows. pressStart is where that drag began, in screen pixels.
    bool isSteering() const;
    glm::vec2 pressStart() const { return mouseStartPos; }

    void GetDragInput();
    void GetSwerveInput();
    void GetSwipeInput();
    void SmoothInput();

    void Awake() override;   // registers the instance
    void Update() override;  // the frame step

private:
    glm::vec2 mouseStartPos{0.0f};  // pointer position at the press (Drag, Swipe)
    glm::vec2 mouseOldPos{0.0f};    // pointer position one frame earlier (Swerve)
    bool isOverUI = false;          // the current press began on a button
    bool gotSwipeInput = false;     // the current press has produced its swipe

    glm::vec2 ScaledOffset(glm::vec2 from) const;  // pointer - from, by sensitivity and screen
    static glm::vec2 Normalized(glm::vec2 v);
};

// Defined here rather than in the class: a nested class is complete only after its enclosing one.
inline InputManager::Event InputManager::leftSwiped;
inline InputManager::Event InputManager::rightSwiped;
