#pragma once
// A small overlay for the UI tests: a running scene with an input (a 1080 x 1920 screen, so
// one reference pixel is one screen pixel until a test changes it), a canvas, helpers to make
// elements and to drive the pointer one fixed 1/60 s frame at a time.
//
//   TEST_CASE_FIXTURE(UiFixture, "...") {
//       int clicks = 0;
//       UiButton& ok = MakeButton("Ok", {540, 960}, {200, 100}, clicks);
//       Tap({540, 960});
//       CHECK(clicks == 1);
//   }
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

// `CHECK(rect == Near{{10, 20}, {110, 70}})` compares corners within a tolerance and prints both.
struct Near {
    glm::vec2 min;
    glm::vec2 max;
    float tolerance = 1e-3f;
};
inline bool operator==(const UiPixelRect& rect, const Near& near) {
    return glm::all(glm::lessThanEqual(glm::abs(rect.min - near.min), glm::vec2(near.tolerance))) &&
           glm::all(glm::lessThanEqual(glm::abs(rect.max - near.max), glm::vec2(near.tolerance)));
}

// Vectors equal within tolerance.
inline bool Close(glm::vec2 a, glm::vec2 b, float tolerance = 1e-3f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec2(tolerance)));
}

// NOTE: built by appending only: optimised builds warn (falsely) about prepending a literal
// to a std::string.
inline std::string Show(glm::vec2 v) {
    std::string text = "(";
    text += std::to_string(v.x);
    text += ", ";
    text += std::to_string(v.y);
    text += ")";
    return text;
}
inline std::string Show(const UiPixelRect& r) {
    std::string text = Show(r.min);
    text += "-";
    text += Show(r.max);
    return text;
}

namespace doctest {
template <>
struct StringMaker<UiPixelRect> {
    static String convert(const UiPixelRect& r) { return Show(r).c_str(); }
};
template <>
struct StringMaker<Near> {
    static String convert(const Near& n) {
        std::string text = "~";
        text += Show(UiPixelRect{n.min, n.max});
        return text.c_str();
    }
};
template <>
struct StringMaker<glm::vec2> {
    static String convert(glm::vec2 v) { return Show(v).c_str(); }
};
}  // namespace doctest

struct UiFixture {
    static constexpr double FrameSeconds = 1.0 / 60.0;
    Context context;
    Input input;
    Scene scene{context};
    GameObject& canvas = scene.CreateObject("Canvas");

    UiFixture() {
        context.log.SetEcho(false);
        context.input = &input;
        canvas.AddComponent<UiCanvas>();
        scene.Begin();
    }

    UiSystem& ui() { return scene.Service<UiSystem>(); }

    // A bare element under parent (the canvas when none): its pivot sits offset reference
    // pixels from the anchor point.
    UiRect& MakeRect(const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f},
                     glm::vec2 offset = {0.0f, 0.0f}, GameObject* parent = nullptr) {
        GameObject& object = scene.CreateObject(name, parent != nullptr ? parent : &canvas);
        object.transform().SetLocalPosition({offset.x, offset.y, 0.0f});
        UiRect& rect = object.AddComponent<UiRect>();
        rect.anchor = anchor;
        rect.size = size;
        rect.pivot = pivot;
        return rect;
    }

    // An image element centred on `center`, in its parent's reference pixels from the parent's
    // bottom-left corner (at the reference screen, the canvas's are screen pixels).
    UiImage& MakeImage(const char* name, glm::vec2 center, glm::vec2 size, GameObject* parent = nullptr) {
        return MakeRect(name, {0.0f, 0.0f}, size, {0.5f, 0.5f}, center, parent).gameObject().AddComponent<UiImage>();
    }

    // A button with an image, counting its clicks.
    UiButton& MakeButton(const char* name, glm::vec2 center, glm::vec2 size, int& clicks, GameObject* parent = nullptr) {
        UiButton& button = MakeImage(name, center, size, parent).gameObject().AddComponent<UiButton>();
        button.AddListener([&clicks] { ++clicks; });
        return button;
    }

    void RunFrames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(FrameSeconds);
            input.BeginFrame();
            scene.RunFrame();
        }
    }

    void SetScreen(int widthPixels, int heightPixels) {
        input.SetScreenSize(widthPixels, heightPixels);
        input.BeginFrame();
    }

    // One frame each.
    void Press(glm::vec2 screenPixels) {
        input.PressPointer(screenPixels);
        RunFrames();
    }
    void Move(glm::vec2 screenPixels) {
        input.MovePointer(screenPixels);
        RunFrames();
    }
    void Release() {
        input.ReleasePointer();
        RunFrames();
    }
    void Tap(glm::vec2 screenPixels) {  // press and release inside one frame
        input.PressPointer(screenPixels);
        input.ReleasePointer();
        RunFrames();
    }
};
