#pragma once
// The first seconds of play, on the overlay:
//   FloatingStick — while a drag steers, a ring where the finger went down and a knob that
//   follows the finger, held inside the ring; gone when the finger lifts (or the press began on a
//   button and does not steer).
//   MoveHint — a short "Drag to move" over the worker's head for a player who has built no car
//   yet, fading out once the worker has walked a little.
//
// Scene data: the stick's ring and knob (top elements, centred on their pivot) and the input
// manager; the hint's pill with its text and image. The worker is the object tagged "Player".
#include <vector>

#include "engine/core/Core.h"

class InputManager;
class UiImage;
class UiText;

class FloatingStick : public Component {
public:
    static constexpr float RingRadiusPixels = 118.0f;  // reference pixels: how far the knob may go

    Ref<InputManager> input;
    Ref<GameObject> ring;
    Ref<GameObject> knob;

    void LateUpdate() override;
};

class MoveHint : public Component {
public:
    static constexpr float MovedMetres = 1.2f;  // this far from where it stood: the player has it
    static constexpr float FadeSeconds = 0.6f;
    static constexpr float GapPixels = 20.0f;  // reference pixels over the worker's head

    Ref<GameObject> hint;  // the pill, on from the start
    Ref<UiImage> panel;    // faded with the text
    Ref<UiText> text;

    bool isFading() const { return fading_; }

    void Start() override;   // hides the hint for a player who has built a car
    void Update() override;  // watches the worker; fades the hint once it has moved

private:
    void FollowWorker(GameObject& shown);
    Ref<GameObject> worker_;
    std::vector<Component*> search_;  // reused while looking for the worker
    glm::vec3 from_{0.0f};
    bool started_ = false;
    bool fading_ = false;
    float fade_ = 0.0f;  // seconds into the fade
    glm::vec4 panelColor_{0.0f};
    glm::vec4 textColor_{0.0f};
};
