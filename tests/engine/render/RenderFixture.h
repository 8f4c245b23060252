#pragma once
// A small running scene for the render tests: a main camera, helpers to place meshes, and the
// draw list built from it.
//
//   TEST_CASE_FIXTURE(RenderFixture, "...") {
//       MakeCamera({0, 10, -10}, {0, 0, 0});
//       MeshRenderer& box = Place("Box", Mesh::Box({1, 1, 1}), Material::Create(), {0, 0.5f, 0});
//       Build();
//       CHECK(drawList.visibleCount == 1);
//   }
#include <memory>
#include <string>

#include <doctest/doctest.h>
#include <glm/glm.hpp>

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/view/View.h"

struct RenderFixture {
    static constexpr double FrameSeconds = 1.0 / 60.0;
    Context context;
    Scene scene{context};
    DrawList drawList;
    Camera* camera = nullptr;

    explicit RenderFixture(int widthPixels = 256, int heightPixels = 256) {
        context.log.SetEcho(false);
        scene.Service<ViewSystem>().SetScreenSize(widthPixels, heightPixels);
        scene.Begin();
    }

    Environment& environment() { return scene.Service<RenderSystem>().environment; }

    // The main camera at position, looking at target.
    Camera& MakeCamera(glm::vec3 position, glm::vec3 target, float fieldOfViewDegrees = 50.0f) {
        GameObject& eye = scene.CreateObject("MainCamera");
        eye.transform().SetPosition(position);
        eye.transform().LookAt(target);
        camera = &eye.AddComponent<Camera>();
        camera->isMain = true;
        camera->fieldOfViewDegrees = fieldOfViewDegrees;
        return *camera;
    }

    MeshRenderer& Place(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                        glm::vec3 position, GameObject* parent = nullptr) {
        GameObject& object = scene.CreateObject(name, parent);
        object.transform().SetPosition(position);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = std::move(mesh);
        renderer.material = std::move(material);
        return renderer;
    }

    void RunFrames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            context.time.Advance(FrameSeconds);
            scene.RunFrame();
        }
    }

    DrawList& Build() {
        RunFrames(1);
        BuildDrawList(scene, drawList);
        return drawList;
    }
};

// The world position an instance was drawn at.
inline glm::vec3 InstancePosition(const DrawInstance& instance) {
    return {instance.modelRows[0].w, instance.modelRows[1].w, instance.modelRows[2].w};
}

// How many instances the batches hold in all.
inline std::size_t InstanceCount(const std::vector<DrawBatch>& batches) {
    std::size_t count = 0;
    for (const DrawBatch& batch : batches) count += batch.instanceCount;
    return count;
}
