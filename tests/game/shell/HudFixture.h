#pragma once
// The HUD on a small overlay: a canvas at the reference size, the two counters in the top
// corners, popup templates (inactive, a label below each) under their own parents, a main camera
// looking down at the yard and a worker tagged "Player".
//
//   TEST_CASE_FIXTURE(HudFixture, "...") {
//       LaunchHud();
//       hud->SpawnPartGained({0, 0, 0}, 2);
//   }
#include <functional>

#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/shell/Inventory.h"
#include "game/shell/UIManager.h"
#include "tests/game/shell/ShellFixture.h"

// Something for the worker to carry: the HUD finds it by its tag among objects with components.
class WorkerMarker : public Component {};

struct HudFixture : ShellFixture {
    UIManager* hud = nullptr;
    UiText* goldLabel = nullptr;
    UiText* partLabel = nullptr;
    GameObject* worker = nullptr;
    Camera* camera = nullptr;
    bool withWorker = true;

    // Builds the HUD scene; more is an extra builder step for the test's own objects.
    void LaunchHud(std::function<void(Scene&)> more = nullptr) {
        Launch([this, more](Scene& s) {
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<UiCanvas>();
            goldLabel = &MakeLabel(s, canvas, "Gold", {1, 1}, {-40, -40});
            partLabel = &MakeLabel(s, canvas, "Parts", {0, 1}, {40, -40});
            GameObject& partParent = s.CreateObject("PartPopups", &canvas);
            GameObject& moneyParent = s.CreateObject("MoneyPopups", &canvas);

            GameObject& eye = s.CreateObject("MainCamera");
            eye.transform().SetPosition({0, 14, -10});
            eye.transform().LookAt({0, 0, 0});
            camera = &eye.AddComponent<Camera>();
            camera->isMain = true;
            camera->fieldOfViewDegrees = 50.0f;

            worker = nullptr;
            if (withWorker) {
                worker = &s.CreateObject("Worker");
                worker->SetTag("Player");
                worker->transform().SetPosition({2, 0, 3});
                worker->AddComponent<WorkerMarker>();
            }

            GameObject& hudObject = s.CreateObject("HUD");
            hud = &hudObject.AddComponent<UIManager>();
            hud->goldText = goldLabel;
            hud->enginePartText = partLabel;
            hud->partGainedPrefab = &MakePopupTemplate(s, "PartGained");
            hud->partGainedParent = &partParent;
            hud->moneyGainedPrefab = &MakePopupTemplate(s, "MoneyGained");
            hud->moneyGainedParent = &moneyParent;
            if (more) more(s);
            // The wallet the counters show, unless the test brings its own.
            if (s.FindComponent<Inventory>() == nullptr) s.CreateObject("Wallet").AddComponent<Inventory>();
        });
    }

    static UiText& MakeLabel(Scene& s, GameObject& canvas, const char* name, glm::vec2 corner, glm::vec2 offset) {
        GameObject& label = s.CreateObject(name, &canvas);
        UiRect& rect = label.AddComponent<UiRect>();
        rect.anchor = corner;
        rect.pivot = corner;
        rect.size = {320, 110};
        label.transform().SetLocalPosition({offset.x, offset.y, 0});
        return label.AddComponent<UiText>();
    }

    static GameObject& MakePopupTemplate(Scene& s, const char* name) {
        GameObject& popup = s.CreateTemplate(name);
        popup.SetActive(false);
        UiRect& rect = popup.AddComponent<UiRect>();
        rect.anchor = {0, 0};
        rect.size = {160, 80};
        popup.AddComponent<UiImage>();
        GameObject& label = s.CreateObject("Label", &popup);
        label.AddComponent<UiRect>().size = {160, 80};
        label.AddComponent<UiText>();
        return popup;
    }

    UiSystem& ui() { return scene().Service<UiSystem>(); }

    // Where an element's pivot is on the screen.
    glm::vec2 ScreenPoint(GameObject& element) {
        const UiRect& rect = *element.GetComponent<UiRect>();
        const UiPixelRect area = ui().ScreenRect(rect);
        return area.min + rect.pivot * area.size();
    }
    // Where a popup starts: one unit above the worker, through the main camera.
    glm::vec2 AboveWorker() { return glm::vec2(camera->WorldToScreenPoint(worker->transform().position() + glm::vec3(0, 1, 0))); }
};
