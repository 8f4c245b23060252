// The view cone: a fan of rays centred on the object's facing, cut short by what they hit,
// cast from and stored in the object's own space.
#include <cmath>
#include <cstdint>
#include <vector>

#include "WorkerFixture.h"
#include "engine/render/Render.h"
#include "game/player/FOVObject.h"

namespace {

// The angle of a ground direction, from +x towards +z, in [0, 360).
float GroundAngle(glm::vec3 direction) {
    float angle = std::atan2(direction.z, direction.x) * FOVObject::RadiansToDegrees;
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

// The difference a - b folded into (-180, 180].
float AngleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

struct ConeFixture : SceneFixture {
    GameObject* cone = nullptr;
    FOVObject* fov = nullptr;
    MeshRenderer* look = nullptr;

    ConeFixture() {
        cone = &scene->CreateObject("ViewCone");
        cone->transform().SetPosition({0.0f, 0.5f, 0.0f});  // rays run level, above the ground
        look = &cone->AddComponent<MeshRenderer>();
        fov = &cone->AddComponent<FOVObject>();
    }

    const Mesh& fan() const { return *fov->fanMesh(); }
    glm::vec3 WorldVertex(std::size_t i) const { return cone->transform().TransformPoint(fan().position(i)); }
    glm::vec3 Ray(std::size_t i) const { return WorldVertex(i + 1) - cone->transform().position(); }
};

}  // namespace

TEST_CASE_FIXTURE(ConeFixture, "the fan is centred on the facing, 18 degree steps, 5 units long by default") {
    struct Row {
        glm::vec3 forward;
        float facing;
    };
    for (const Row row : {Row{{1.0f, 0.0f, 0.0f}, 0.0f}, Row{{0.0f, 0.0f, 1.0f}, 90.0f}, Row{{-1.0f, 0.0f, 0.0f}, 180.0f},
                          Row{{0.0f, 0.0f, -1.0f}, 270.0f}, Row{{1.0f, 0.0f, 1.0f}, 45.0f}}) {
        CAPTURE(row.facing);
        cone->transform().SetForward(row.forward);
        Frames(1);
        REQUIRE(look->mesh == fov->fanMesh());
        REQUIRE(fan().vertexCount() == 7);
        REQUIRE(fan().triangleCount() == 5);
        CHECK(fan().position(0) == glm::vec3(0.0f));
        CHECK(fov->angleIncrease == doctest::Approx(18.0f));
        for (std::size_t i = 0; i <= 5; ++i) {
            CAPTURE(i);
            CHECK(glm::length(Ray(i)) == doctest::Approx(5.0f));
            CHECK(Ray(i).y == doctest::Approx(0.0f).epsilon(1e-4));
            // Clockwise from above: from facing + 45 down to facing - 45.
            const float expected = row.facing + 45.0f - 18.0f * static_cast<float>(i);
            CHECK(AngleBetween(GroundAngle(Ray(i)), expected) == doctest::Approx(0.0f).epsilon(1e-3));
        }
        // Triangles (0, i, i + 1) face up: the fan is seen from above.
        for (std::size_t t = 0; t < 5; ++t) {
            CHECK(fan().index(3 * t) == 0);
            CHECK(fan().index(3 * t + 1) == t + 1);
            CHECK(fan().index(3 * t + 2) == t + 2);
            const glm::vec3 a = WorldVertex(fan().index(3 * t));
            const glm::vec3 b = WorldVertex(fan().index(3 * t + 1));
            const glm::vec3 c = WorldVertex(fan().index(3 * t + 2));
            CHECK(glm::cross(b - a, c - a).y > 0.0f);
        }
    }
}

TEST_CASE_FIXTURE(ConeFixture, "a wall cuts its ray short at the hit, wherever the cone stands") {
    // Away from the world's origin and turned so that the first ray runs along +x.
    const glm::vec3 at{10.0f, 0.5f, -4.0f};
    cone->transform().SetPosition(at);
    cone->transform().SetForward({1.0f, 0.0f, -1.0f});  // facing 315: rays at 0, -18, ... -90
    GameObject& wall = scene->CreateObject("Wall");
    wall.transform().SetPosition(at + glm::vec3(2.5f, 0.0f, 0.0f));
    wall.AddComponent<BoxCollider>().size = {1.0f, 2.0f, 0.6f};  // near face 2 units along ray 0
    Frames(2);

    CHECK(Near(WorldVertex(1), at + glm::vec3(2.0f, 0.0f, 0.0f), 1e-3f));
    for (std::size_t i = 1; i <= 5; ++i) {
        CAPTURE(i);
        CHECK(glm::length(Ray(i)) == doctest::Approx(5.0f));
    }

    // The wall moved away: the ray is whole again the frame after the next physics step.
    wall.transform().SetPosition(at + glm::vec3(0.0f, 0.0f, 20.0f));
    Frames(2);
    CHECK(glm::length(Ray(0)) == doctest::Approx(5.0f));
}

TEST_CASE_FIXTURE(ConeFixture, "the ray count sets the fan's size; fewer than one ray reads as one") {
    struct Row {
        int rayCount;
        std::size_t vertices;
        std::size_t triangles;
        float angleIncrease;
    };
    for (const Row row : {Row{1, 3, 1, 90.0f}, Row{8, 10, 8, 11.25f}, Row{0, 3, 1, 90.0f}, Row{-3, 3, 1, 90.0f}, Row{5, 7, 5, 18.0f}}) {
        CAPTURE(row.rayCount);
        fov->rayCount = row.rayCount;
        Frames(1);
        CHECK(fan().vertexCount() == row.vertices);
        CHECK(fan().triangleCount() == row.triangles);
        CHECK(fov->angleIncrease == doctest::Approx(row.angleIncrease));
    }
    fov->rayCount = 1;
    fov->fov = 60.0f;
    Frames(1);
    // Forward +z (facing 90): the two rays at 120 and 60.
    CHECK(AngleBetween(GroundAngle(Ray(0)), 120.0f) == doctest::Approx(0.0f).epsilon(1e-3));
    CHECK(AngleBetween(GroundAngle(Ray(1)), 60.0f) == doctest::Approx(0.0f).epsilon(1e-3));
}

TEST_CASE("the angle helpers") {
    struct Row {
        glm::vec3 direction;
        float degrees;
    };
    // A plain 2D helper on x and y: z plays no part.
    for (const Row row : {Row{{1, 0, 0}, 0.0f}, Row{{0, 1, 0}, 90.0f}, Row{{-1, 0, 0}, 180.0f}, Row{{0, -1, 0}, 270.0f},
                          Row{{3, 3, 0}, 45.0f}, Row{{0, 0, 1}, 0.0f}, Row{{0, 0, 0}, 0.0f}}) {
        CAPTURE(row.direction.x);
        CAPTURE(row.direction.y);
        CHECK(FOVObject::GetAngleFromVectorFloat(row.direction) == doctest::Approx(row.degrees));
    }
    const float almostFull = FOVObject::GetAngleFromVectorFloat({1.0f, -1e-9f, 0.0f});
    CHECK(almostFull >= 0.0f);
    CHECK(almostFull < 360.0f);

    CHECK(Near(FOVObject::GetVectorFromAngle(0.0f), {1.0f, 0.0f, 0.0f}));
    CHECK(Near(FOVObject::GetVectorFromAngle(90.0f), {0.0f, 0.0f, 1.0f}));
    CHECK(Near(FOVObject::GetVectorFromAngle(-135.0f), {-0.70710678f, 0.0f, -0.70710678f}));
}
