#pragma once
// CameraFocus — a point that keeps a fixed world offset from its target, for the follow camera
// to look at: a few metres ahead of the worker (up the screen), so the phone shows more of
// where the worker is heading than of where it has been. World axes, so the view never swings
// as the worker turns.
#include <glm/vec3.hpp>

#include "engine/core/Core.h"

class CameraFocus : public Component {
public:
    Ref<GameObject> target;
    glm::vec3 offset{0.0f};

    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }  // after everything has moved; the camera is placed later

private:
    void Follow() {
        if (const GameObject* t = target.Get()) transform().SetPosition(t->transform().position() + offset);
    }
};
