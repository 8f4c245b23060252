/*
 * Builds two small scenes in code. The first holds one object that starts the analytics and social
 * services and then loads the second scene. The second sets up a camera, a ground, a title and a
 * root object whose components count launches, log input and drop crates. Those components do not
 * call each other: they work through the scene's services, and the dropper is handed its crate
 * template by the builder.
 */
#include "app/scrapworks/DemoScenes.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugPanel.h"
#include "engine/platform/Sinks.h"
#include "engine/sequence/Sequence.h"
#include "engine/store/KeyValueStore.h"
#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"

namespace {

// Boot: hand over to the game scene at the end of the second frame.
class DemoBoot : public Component {
public:
    // ActivateApp sits in Initialize's callback, so it waits until the social service calls back.
    // The lambda copies the service pointer and so needs neither this component nor the local
    // `context` to be still there by then.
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
        // The index is the scene's place in the list of scenes, so BuildDemoGame has to stay at
        // index 1 for this to reach it.
        scene().sceneManager().LoadScene(1);
    }
};

// Counts launches in the save, so a second run shows the save came back.
class DemoLaunchCounter : public Component {
public:
    void Awake() override {
        // With 3 stored, this launch writes 4 and logs "Launch 4".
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

    // Press and release are tested separately, not as either-or, so a tap that begins and ends
    // within one frame can log both, the press first. The casts cut off the fraction of a pixel.
    void Update() override {
        const Input& input = scene().input();
        const glm::vec2 p = input.PointerPosition();
        const std::string at = std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
        if (input.PointerPressed()) scene().log().Info("Pointer down " + at);
        if (input.PointerReleased()) scene().log().Info("Pointer up " + at);
        // Walks the Key values by number, which relies on them running from 0 to KeyCount - 1
        // without gaps.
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
    // Set by the builder after AddComponent has returned, so code that runs during AddComponent
    // finds it empty.
    Ref<GameObject> cratePrefab;
    int dropped = 0;

    void Start() override { scene().sequences().Start(*this, Drop()); }

private:
    Sequence Drop() {
        for (;;) {
            // Waiting comes first, so the first crate falls about two seconds after Start and the
            // template has been assigned by the time it is tested.
            co_await wait::seconds(2.0f);
            // Tested again on each turn, since the template could go away during a wait. Leaving
            // here ends the dropping for good.
            if (!cratePrefab) co_return;
            const float x = scene().random().Range(-5.0f, 5.0f);
            // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
            GameObject& crate = scene().Clone(*cratePrefab, {x, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
            ++dropped;
            scene().log().Info("Crate " + std::to_string(dropped));
            // The steps are chained by completion: the end of the hop starts the sinking after
            // half a second's delay, and the end of the sinking destroys the crate. Meanwhile the
            // loop goes on to its next wait, so it does not depend on the tweens finishing.
            scene().tweens().Jump(crate, {x, 0.0f, 3.0f}, 1.5f, 1, 0.6f)
                .OnComplete([this, target = Ref<GameObject>(&crate)] {
                    // The crate is held as a Ref and tested in both callbacks because it may be
                    // destroyed before they run; the plain reference from Clone could not show
                    // that.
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

    GameObject& eye = scene.CreateObject("Main Camera");
    eye.transform().SetPosition({0.0f, 14.0f, -10.0f});
    // The position has to be set first, as the direction is worked out from where the camera
    // stands: 14 down over 12 forward, about 49 degrees below level.
    eye.transform().LookAt({0.0f, 0.0f, 2.0f});
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfViewDegrees = 50.0f;

    GameObject& ground = scene.CreateObject("Ground");
    MeshRenderer& groundLook = ground.AddComponent<MeshRenderer>();
    groundLook.mesh = Mesh::Plane(40.0f, 60.0f);
    groundLook.material = Material::Create({0.62f, 0.6f, 0.58f, 1.0f});
    groundLook.castShadows = false;

    GameObject& crate = scene.CreateTemplate("Crate");
    MeshRenderer& crateLook = crate.AddComponent<MeshRenderer>();
    crateLook.mesh = Mesh::RoundedBox({1.2f, 1.2f, 1.2f}, 0.15f, 3);
    crateLook.material = Material::Create({1.0f, 0.78f, 0.15f, 1.0f});
    crate.transform().SetLocalPosition({0.0f, 0.6f, 0.0f});
    // Comes after the template has been made, as the dropper needs something to clone.
    root.AddComponent<DemoCrateDropper>().cratePrefab = &crate;

    GameObject& canvas = scene.CreateObject("Overlay");
    canvas.AddComponent<UiCanvas>();
    GameObject& title = scene.CreateObject("Title", &canvas);
    UiRect& titleRect = title.AddComponent<UiRect>();
    // Anchor and pivot are the same point, so the local position set below acts as an offset from
    // it: 80 units down from the top middle.
    titleRect.anchor = {0.5f, 1.0f};
    titleRect.pivot = {0.5f, 1.0f};
    titleRect.size = {900.0f, 160.0f};
    title.transform().SetLocalPosition({0.0f, -80.0f, 0.0f});
    UiText& titleText = title.AddComponent<UiText>();
    titleText.text = "Scrapworks";
    titleText.fontSizePixels = 110.0f;
}
