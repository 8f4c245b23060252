// Steady frames must not allocate; the binary counts every operator new
// (tests/support/AllocationCounter.h).
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/AllocationCounter.h"

// Moves its object round a circle every frame, so transforms and sort orders keep changing.
class Circler : public Component {
public:
    float radius = 3.0f;
    float phase = 0.0f;
    void Update() override {
        const float t = scene().time().time() + phase;
        transform().SetPosition({radius * std::cos(t), 0.5f, radius * std::sin(t)});
    }
};

TEST_CASE_FIXTURE(RenderFixture, "steady frames of draw lists, run-time meshes and text layout do not allocate") {
    MakeCamera({0, 14, -10}, {0, 0, 0});
    auto box = Mesh::Box({1, 1, 1});
    auto ball = Mesh::Sphere(0.5f, 6, 8);
    auto glass = Material::Create({0.5f, 0.8f, 1, 0.5f});
    glass->transparent = true;
    auto lamp = Material::Create({1, 0.2f, 0.2f, 1});
    lamp->emissionColor = {1, 0, 0, 1};
    Place("Ground", Mesh::Plane(60, 60), Material::Create(), {0, 0, 0});
    for (int i = 0; i < 200; ++i) {
        MeshRenderer& look = Place("Thing", i % 3 == 0 ? ball : box, i % 7 == 0 ? glass : (i % 2 ? lamp : Material::Create()), {0, 0, 0});
        Circler& mover = look.gameObject().AddComponent<Circler>();
        mover.radius = 1.0f + static_cast<float>(i % 20);
        mover.phase = static_cast<float>(i);
    }
    // A fan that changes shape every frame, as a swept arc would.
    auto fan = Mesh::Create();
    Place("Fan", fan, lamp, {0, 0.1f, 0});
    std::vector<glm::vec3> points(17);
    std::vector<std::uint32_t> indices;
    for (std::uint32_t k = 1; k + 1 < 17; ++k) indices.insert(indices.end(), {0, k, k + 1});
    const auto reshape = [&](float sweep) {
        points[0] = {0, 0, 0};
        for (std::size_t k = 1; k < points.size(); ++k) {
            const float a = sweep * static_cast<float>(k - 1) / 15.0f;
            points[k] = {3 * std::sin(a), 0, 3 * std::cos(a)};
        }
        fan->SetData(points, {}, indices);
    };
    reshape(1.0f);
    (void)MeasureText("warm up", 24);
    Build();
    Build();

    float sink = 0.0f;
    const auto frames = [&] {
        for (int frame = 0; frame < 120; ++frame) {
            reshape(1.0f + static_cast<float>(frame % 30) * 0.1f);
            if (frame % 10 == 0) lamp->EnableKeyword("_EMISSION");
            if (frame % 10 == 5) lamp->DisableKeyword("_EMISSION");
            Build();
            sink += static_cast<float>(drawList.visibleCount) + MeasureText("Coins: 1234", 24.0f).x;
        }
    };
    // The first round may grow the lists to the most the scene ever needs; after that, nothing.
    frames();
    const std::int64_t before = AllocationsSoFar();
    frames();
    const std::int64_t after = AllocationsSoFar();
    CHECK(after == before);
    CHECK(sink > 0.0f);
    CHECK(drawList.transparentBatches.size() > 0);
    CHECK(drawList.shadowBatches.size() > 0);
}
