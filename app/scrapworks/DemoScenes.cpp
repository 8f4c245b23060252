#include "app/scrapworks/DemoScenes.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugPanel.h"
#include "engine/platform/Sinks.h"
#include "engine/sequence/Sequence.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tween.h"

namespace {

// Boot: hand over to the game scene at the end of the second frame.
class DemoBoot : public Component {
public:
    void Start() override {
        Context& context = scene().context();
        context.analytics->Initialize();
        context.social->Initialize([social = context.social] { social->ActivateApp(); });
        scene().sequences().Start(*this, HandOver());
    }

private:
    Sequence HandOver() {
        co_await wait::endOfFrame();
        co_await wait::endOfFrame();
        scene().sceneManager().LoadScene(1);
    }
};

// Counts launches in the save, so a second run shows the save came back.
class DemoLaunchCounter : public Component {
public:
    void Awake() override {
        const int launches = scene().store().GetInt("launches") + 1;
        scene().store().SetInt("launches", launches);
        scene().log().Info("Launch " + std::to_string(launches));
    }
};

// Says what the finger and the keys do.
class DemoInputEcho : public Component {
public:
    void Start() override {
        scene().Service<DebugPanel>().Register("Hello", [this] { scene().log().Info("Hello from the debug panel"); });
    }

    void Update() override {
        const Input& input = scene().input();
        const glm::vec2 p = input.PointerPosition();
        const std::string at = std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
        if (input.PointerPressed()) scene().log().Info("Pointer down " + at);
        if (input.PointerReleased()) scene().log().Info("Pointer up " + at);
        for (int k = 0; k < KeyCount; ++k) {
            if (input.KeyDown(static_cast<Key>(k))) {
                scene().log().Info("Key " + std::string(KeyName(static_cast<Key>(k))));
            }
        }
    }
};

// Every two seconds a crate drops in with a hop and sinks away a second later.
class DemoCrateDropper : public Component {
public:
    Ref<GameObject> cratePrefab;
    int dropped = 0;

    void Start() override { scene().sequences().Start(*this, Drop()); }

private:
    Sequence Drop() {
        for (;;) {
            co_await wait::seconds(2.0f);
            if (!cratePrefab) co_return;
            const float x = scene().random().Range(-5.0f, 5.0f);
            GameObject& crate = scene().Clone(*cratePrefab, {x, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
            ++dropped;
            scene().log().Info("Crate " + std::to_string(dropped));
            scene().tweens().Jump(crate, {x, 0.0f, 3.0f}, 1.5f, 1, 0.6f)
                .OnComplete([this, target = Ref<GameObject>(&crate)] {
                    if (target) scene().tweens().MoveY(*target, -2.0f, 0.5f).SetDelay(0.5f).OnComplete([this, target] {
                        if (target) scene().Destroy(*target);
                    });
                });
        }
    }
};

}  // namespace

void BuildDemoBoot(Scene& scene) { scene.CreateObject("Boot").AddComponent<DemoBoot>(); }

void BuildDemoGame(Scene& scene) {
    GameObject& root = scene.CreateObject("Demo");
    root.AddComponent<DemoLaunchCounter>();
    root.AddComponent<DemoInputEcho>();
    GameObject& crate = scene.CreateTemplate("Crate");
    root.AddComponent<DemoCrateDropper>().cratePrefab = &crate;
}
