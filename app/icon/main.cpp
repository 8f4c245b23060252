// scrapworks-icon — the game's app icon, drawn by the game's renderer from its own models: a car
// from the catalogue and an engine part on a patch of yard dirt under the game's sky.
//
//   scrapworks-icon icon-512.png 512
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/view/View.h"
#include "game/content/Models.h"
#include "game/content/Palette.h"
#include "game/content/ShowModels.h"
#include "game/garage/CarData.h"

namespace {

constexpr int CarModel = 2;  // the yellow one reads best on a small icon

// The returned renderer lets a caller reach the new object's transform and go on posing it, as the
// engine part below does with its rotation. Mesh and material are shared pointers, so several
// objects can use the same kit assets.
MeshRenderer& Place(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                    glm::vec3 position, glm::vec3 scale) {
    GameObject& object = scene.CreateObject(name);
    object.transform().SetPosition(position);
    object.transform().SetLocalScale(scale);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.material = std::move(material);
    return renderer;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name counts as one argument, so two real ones make 3. Bad arguments exit with 2,
    // failures later in the run with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: scrapworks-icon OUT.png SIZE\n");
        return 2;
    }
    const std::string out = argv[1];
    const int size = std::atoi(argv[2]);
    // Text that is not a number comes out of atoi as 0, so this range check turns it away too.
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "scrapworks-icon: SIZE must be 16 to 4096 pixels\n");
        return 2;
    }
    OffscreenContext offscreen;
    if (RenderResult r = offscreen.Create(size, size, 4); !r) {
        std::fprintf(stderr, "scrapworks-icon: no GL context: %s\n", r.error.c_str());
        return 1;
    }

    // Declared before the scene that is built on it, so it is destroyed after the scene.
    Context context;
    context.log.SetEcho(false);
    Scene scene(context);
    scene.Service<ViewSystem>().SetScreenSize(size, size);
    Environment& environment = scene.Service<RenderSystem>().environment;
    environment.skyColor = glm::vec3(palette::Sky);
    environment.sunDirection = {0.45f, -0.85f, 0.35f};
    // The camera stands 7 units from the origin (3, 3.6, -5.2), so the fog begins far behind
    // everything placed here.
    environment.fogStartDistance = 100.0f;
    environment.fogEndDistance = 200.0f;
    environment.shadowDistance = 12.0f;
    scene.Begin();

    const ContentKit kit = MakeKit();
    Place(scene, "Dirt", kit.cylinder, Material::Create(palette::Dirt), {0.0f, -0.05f, 0.2f}, {7.0f, 0.1f, 7.0f});
    const CarData& car = BuildCarTemplate(scene, kit, show::Cars[CarModel]);
    GameObject& shown = scene.Clone(car.gameObject(), {0.0f, 0.0f, 0.3f},
                                    glm::angleAxis(glm::radians(215.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    // The parts are read from the clone's own CarData, so the template's are left as they were. A
    // reference that yields no object is skipped.
    for (const Ref<GameObject>& piece : shown.GetComponent<CarData>()->parts) {
        if (GameObject* p = piece.Get(); p != nullptr) p->SetActive(true);  // the finished car
    }
    Place(scene, "Part", GearMesh(kit), kit.painted, {1.9f, 0.45f, -1.0f}, {1.5f, 1.5f, 1.5f})
        .transform()
        .SetRotation(glm::angleAxis(glm::radians(-55.0f), glm::normalize(glm::vec3(1.0f, 0.0f, -0.4f))));

    GameObject& eye = scene.CreateObject("MainCamera");
    eye.transform().SetPosition({3.0f, 3.6f, -5.2f});
    eye.transform().LookAt({0.15f, 0.45f, 0.1f});
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfViewDegrees = 38.0f;
    // Time moves on before each frame, so the scene has run two steps of 1/60 s when the draw list
    // is built from it.
    for (int i = 0; i < 2; ++i) {
        context.time.Advance(1.0 / 60);
        scene.RunFrame();
    }

    GlRenderer renderer;
    if (RenderResult r = renderer.Initialize(); !r) std::fprintf(stderr, "scrapworks-icon: %s\n", r.error.c_str());
    DrawList drawList;
    offscreen.Bind();
    BuildDrawList(scene, drawList);
    // Set after the list is built and before it is rendered, so the viewport matches the square
    // offscreen target.
    drawList.viewportPixels = {size, size};
    renderer.Render(drawList);
    std::vector<std::uint8_t> pixels;
    if (RenderResult r = offscreen.ReadPixels(pixels); !r) {
        std::fprintf(stderr, "scrapworks-icon: cannot read the picture: %s\n", r.error.c_str());
        return 1;
    }
    if (RenderResult r = WritePng(out, size, size, pixels.data()); !r) {
        std::fprintf(stderr, "scrapworks-icon: cannot write %s: %s\n", out.c_str(), r.error.c_str());
        return 1;
    }
    return 0;
}
