// bench_render — what BuildDrawList costs on the CPU for a scene of mesh renderers, at two
// sizes. No GL: the draw list is the part of a frame that scales with the scene.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchTable.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/view/View.h"

namespace {

// The time is a mean over the timed builds; the three counts describe the list as the last build
// left it.
struct Result {
    double microsecondsPerBuild;
    std::size_t visible;
    std::size_t casters;
    std::size_t batches;
};

// Lays the scene out by fixed formulas, with no random numbers, so runs with the same count
// measure the same objects. Setup, the first frame and the warm-up builds stay outside the timed
// span.
Result Measure(int rendererCount) {
    Context context;
    context.log.SetEcho(false);
    Scene scene(context);
    scene.Service<ViewSystem>().SetScreenSize(1080, 1920);
    GameObject& eye = scene.CreateObject("MainCamera");
    eye.transform().SetPosition({0, 14, -10});
    eye.transform().LookAt({0, 0, 0});
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfViewDegrees = 50.0f;

    // A handful of shared meshes and materials, as a real scene has; objects spread over a
    // square world so that part of them is off screen, some under a parent.
    const std::shared_ptr<Mesh> meshes[] = {Mesh::Box({1, 1, 1}), Mesh::RoundedBox({1, 1, 1}, 0.1f, 2),
                                            Mesh::Cylinder(0.5f, 1, 12), Mesh::Sphere(0.5f, 8, 12), Mesh::Cone(0.5f, 1, 10)};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 24; ++i) {
        auto material = Material::Create({0.2f + 0.03f * static_cast<float>(i), 0.5f, 0.8f, 1.0f});
        // Materials 0 and 12 are transparent. With the index i * 7 % 24 used below, a renderer
        // gets one of them exactly when i is a multiple of 12.
        material->transparent = i % 12 == 0;
        materials.push_back(material);
    }
    // The area grows with the count, which keeps the density equal at both sizes: the side is
    // about 35.8 for 500 renderers and 113.1 for 5000, or 2.56 square units each.
    const float side = std::sqrt(static_cast<float>(rendererCount)) * 1.6f;
    GameObject* group = nullptr;
    for (int i = 0; i < rendererCount; ++i) {
        // i = 0 opens the first group, so a parent exists before it is needed. Of the first eight
        // objects, 0, 3 and 6 go under it and the rest have no parent.
        if (i % 8 == 0) group = &scene.CreateObject("Group");
        GameObject& object = scene.CreateObject("Thing", i % 3 == 0 ? group : nullptr);
        // fmod wraps the product into the side, and taking off half centres it on the origin,
        // where the camera looks. With 500 renderers, i = 10 gives 73.1, wrapped to about 1.5, so
        // x is about -16.3.
        const float x = std::fmod(static_cast<float>(i) * 7.31f, side) - side * 0.5f;
        const float z = std::fmod(static_cast<float>(i) * 3.77f, side) - side * 0.5f;
        object.transform().SetPosition({x, 0.5f, z});
        object.transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        MeshRenderer& look = object.AddComponent<MeshRenderer>();
        look.mesh = meshes[i % 5];
        look.material = materials[static_cast<std::size_t>(i * 7 % 24)];
    }
    scene.Begin();
    context.time.Advance(1.0 / 60.0);
    scene.RunFrame();

    DrawList list;
    for (int i = 0; i < 20; ++i) BuildDrawList(scene, list);  // warm: storage grown
    constexpr int builds = 400;
    // One pair of clock reads spans all the builds, so their own cost hardly touches the mean; a
    // single slow build does not show.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < builds; ++i) BuildDrawList(scene, list);
    const auto end = std::chrono::steady_clock::now();
    const double microseconds = std::chrono::duration<double, std::micro>(end - start).count() / builds;
    return {microseconds, list.visibleCount, list.casterCount,
            list.opaqueBatches.size() + list.transparentBatches.size() + list.shadowBatches.size()};
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, "bench_render", options)) return 2;
    if (!options.table) std::printf("bench_render: BuildDrawList (CPU, no GL), medians of %d runs\n", options.runs);
    for (int count : {500, 5000}) {
        std::vector<double> us;
        // Overwritten by each run: the printed counts come from the last one, while the time is
        // the median of them all.
        Result r{};
        for (int run = 0; run < options.runs; ++run) {
            r = Measure(count);
            us.push_back(r.microsecondsPerBuild);
        }
        PrintRow(options, Format("Draw list, %d renderers (%zu visible, %zu casters, %zu batches)", count, r.visible, r.casters, r.batches),
                 Format("%.1f µs a build (%.3f µs a renderer)", Median(us), Median(us) / count));
    }
    return 0;
}
