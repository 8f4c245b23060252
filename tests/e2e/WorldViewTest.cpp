// What the game's cameras see of the world, on a phone held upright (1080 x 1920) and on a
// landscape window (1920 x 1080):
//   - the world's edge: every pixel's ray, from the follow camera at points all over the lot,
//     from every event camera and from the opening shot, meets the scenery or the ground inside
//     the dressed country (the lot, its tree belt and the fields, inside the ring of hills)
//     before it could reach the bare plain beyond; a ray that never comes down sees sky above
//     the hills. docs/WORLD.md gives the plan this checks;
//   - the opening shot (event camera 1, on a fresh game) has the worker wholly on screen.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/view/View.h"
#include "tests/e2e/GameDriver.h"

namespace {

constexpr glm::ivec2 Portrait{1080, 1920};
constexpr glm::ivec2 Landscape{1920, 1080};

// The ground inside the hills' circle is the dressed country, the ground beyond it the bare plain.
constexpr float DressedRadius = layout::HillRingRadius;

struct Triangle {
    glm::vec3 a, b, c;
};

// One scenery renderer's triangles in world space and the box round them.
struct Piece {
    std::vector<Triangle> triangles;
    glm::vec3 min{1e9f};
    glm::vec3 max{-1e9f};
};

// The distance along the ray to the triangle, if it meets it (either face).
std::optional<float> Hit(const CameraRay& ray, const Triangle& t) {
    const glm::vec3 e1 = t.b - t.a;
    const glm::vec3 e2 = t.c - t.a;
    const glm::vec3 p = glm::cross(ray.direction, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-9f) return std::nullopt;
    const glm::vec3 s = ray.origin - t.a;
    const float u = glm::dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float distance = glm::dot(e2, q) / det;
    if (distance <= 0.0f) return std::nullopt;
    return distance;
}

bool MeetsBox(const CameraRay& ray, glm::vec3 min, glm::vec3 max, float limit) {
    float t0 = 0.0f;
    float t1 = limit;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = ray.direction[axis];
        if (std::abs(d) < 1e-9f) {
            if (ray.origin[axis] < min[axis] || ray.origin[axis] > max[axis]) return false;
            continue;
        }
        float enter = (min[axis] - ray.origin[axis]) / d;
        float leave = (max[axis] - ray.origin[axis]) / d;
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) return false;
    }
    return true;
}

struct View {
    std::string what;
    glm::vec3 position;
    glm::quat rotation;
};

struct Viewed {
    TempDir dir;
    GameDriver game{dir.File("save.db")};
    std::vector<Piece> scenery;
    Camera* camera = nullptr;

    Viewed() {
        game.Launch();
        game.Seconds(0.5);
        camera = game.runtime.scene().FindComponent<Camera>();
        REQUIRE(camera != nullptr);
        GameObject* root = game.runtime.scene().FindObject("Scenery");
        REQUIRE(root != nullptr);
        std::vector<MeshRenderer*> renderers;
        root->GetComponentsInChildren(renderers);
        REQUIRE(renderers.size() >= 4);
        for (const MeshRenderer* renderer : renderers) {
            Piece piece;
            const glm::mat4& world = renderer->transform().localToWorldMatrix();
            const Mesh& mesh = *renderer->mesh;
            const auto at = [&](std::uint32_t i) { return glm::vec3(world * glm::vec4(mesh.position(i), 1.0f)); };
            for (std::size_t i = 0; i + 2 < mesh.indexCount(); i += 3) {
                const Triangle t{at(mesh.index(i)), at(mesh.index(i + 1)), at(mesh.index(i + 2))};
                piece.triangles.push_back(t);
                for (const glm::vec3 p : {t.a, t.b, t.c}) {
                    piece.min = glm::min(piece.min, p);
                    piece.max = glm::max(piece.max, p);
                }
            }
            scenery.push_back(std::move(piece));
        }
    }

    void Use(glm::ivec2 screen, const View& view) {
        game.runtime.scene().Service<ViewSystem>().SetScreenSize(screen.x, screen.y);
        camera->transform().SetPosition(view.position);
        camera->transform().SetRotation(view.rotation);
    }

    bool MeetsScenery(const CameraRay& ray, float limit) const {
        for (const Piece& piece : scenery) {
            if (!MeetsBox(ray, piece.min, piece.max, limit)) continue;
            for (const Triangle& t : piece.triangles) {
                if (const std::optional<float> d = Hit(ray, t); d && *d < limit) return true;
            }
        }
        return false;
    }

    // The pixels (on a 40 px grid, and the screen's very edges) whose ray reaches the bare
    // plain: ground outside the dressed circle, with no scenery in front of it.
    int RaysToTheEdge(glm::ivec2 screen, std::string& firstSeen) const {
        const glm::vec2 centre{layout::GroundCentre.x, layout::GroundCentre.z};
        int bare = 0;
        for (int y = 0; y <= screen.y; y += 40) {
            for (int x = 0; x <= screen.x; x += 40) {
                const glm::vec2 pixel{std::min(static_cast<float>(x), static_cast<float>(screen.x) - 0.5f),
                                      std::min(static_cast<float>(y), static_cast<float>(screen.y) - 0.5f)};
                const CameraRay ray = camera->ScreenToWorldRay(pixel);
                if (ray.direction.y >= 0.0f) continue;  // sky, above the hills
                const float toGround = -ray.origin.y / ray.direction.y;
                const glm::vec3 ground = ray.PointAt(toGround);
                if (glm::length(glm::vec2(ground.x, ground.z) - centre) < DressedRadius) continue;
                if (MeetsScenery(ray, toGround)) continue;
                if (bare++ == 0) {
                    firstSeen = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") meets the plain at (" +
                                std::to_string(ground.x) + ", " + std::to_string(ground.z) + ")";
                }
            }
        }
        return bare;
    }
};

}  // namespace

TEST_CASE_FIXTURE(Viewed, "world view: from every camera the game uses, the world never ends in sight") {
    std::vector<View> views;
    // The follow camera, with the worker all over the lot: its corners, its edges' middles and
    // a spread inside.
    for (const float x : {-31.0f, -16.0f, 0.0f, 16.0f, 31.0f}) {
        for (const float z : {-41.5f, -28.0f, -10.0f, 8.0f, 22.0f, 36.5f}) {
            const glm::vec3 worker{x, 0.0f, z};
            camera->transform().SetPosition(worker + tuning::FollowOffset);
            camera->transform().LookAt(worker + tuning::FocusAhead);
            views.push_back({"follow, worker at " + std::to_string(x) + ", " + std::to_string(z), camera->transform().position(),
                             camera->transform().rotation()});
        }
    }
    // Every event camera, the opening shot (camera 1) among them.
    for (int i = 0;; ++i) {
        GameObject* cam = nullptr;
        std::vector<VirtualCamera*> all;
        game.runtime.scene().FindComponents(all, true);
        for (VirtualCamera* v : all) {
            if (v->gameObject().name() == "Event Camera " + std::to_string(i)) cam = &v->gameObject();
        }
        if (cam == nullptr) {
            CHECK(i >= 6);
            break;
        }
        views.push_back({cam->name(), cam->transform().position(), cam->transform().rotation()});
    }

    for (const glm::ivec2 screen : {Portrait, Landscape}) {
        for (const View& view : views) {
            Use(screen, view);
            std::string firstSeen;
            CAPTURE(view.what);
            CAPTURE(screen.x);
            const int bare = RaysToTheEdge(screen, firstSeen);
            CAPTURE(firstSeen);
            CHECK(bare == 0);
        }
    }
}

TEST_CASE_FIXTURE(Viewed, "world view: the opening shot shows the worker whole, upright or landscape") {
    // A fresh game's first cut: camera 1, over the yard, while the worker stands at the start.
    GameObject* shot = nullptr;
    std::vector<VirtualCamera*> all;
    game.runtime.scene().FindComponents(all, true);
    for (VirtualCamera* v : all) {
        if (v->gameObject().name() == "Event Camera 1") shot = &v->gameObject();
    }
    REQUIRE(shot != nullptr);
    REQUIRE(GroundDistance(game.WorkerPosition(), layout::WorkerStart) < 0.1f);
    std::vector<MeshRenderer*> looks;
    game.Worker().GetComponentsInChildren(looks);
    REQUIRE(looks.size() >= 6);
    for (const glm::ivec2 screen : {Portrait, Landscape}) {
        CAPTURE(screen.x);
        Use(screen, {"camera 1", shot->transform().position(), shot->transform().rotation()});
        // Every corner of every piece's box, a clear margin (3 % of the height) inside the edges.
        const float margin = 0.03f * static_cast<float>(screen.y);
        glm::vec2 low{1e9f};
        glm::vec2 high{-1e9f};
        for (const MeshRenderer* look : looks) {
            const BoundingBox box = look->bounds();
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y, corner & 4 ? box.max.z : box.min.z};
                const glm::vec3 s = camera->WorldToScreenPoint(p);
                REQUIRE(s.z > 0.0f);
                low = glm::min(low, glm::vec2(s));
                high = glm::max(high, glm::vec2(s));
            }
        }
        CAPTURE(low);
        CAPTURE(high);
        CHECK(low.x > margin);
        CHECK(low.y > margin);
        CHECK(high.x < static_cast<float>(screen.x) - margin);
        CHECK(high.y < static_cast<float>(screen.y) - margin);
    }
}

TEST_CASE("world view: the country's looks are there before the first frame as far as the screen's shape can show them") {
    // Upright the first cameras see none of the country; in landscape the hedge, the belt and
    // the fields; wider than 2.4 : 1 all of it. What waits comes one piece a frame after the first.
    struct Case {
        glm::ivec2 screen;
        int atFirstFrame;  // scenery renderers drawn in the first game frame
    };
    const Case cases[] = {{Portrait, 0}, {{1536, 2048}, 0}, {Landscape, 5}, {{2560, 1080}, 5}, {{3840, 1080}, 13}};
    for (const Case& c : cases) {
        CAPTURE(c.screen.x);
        CAPTURE(c.screen.y);
        TempDir dir;
        GameDriver game{dir.File("save.db")};
        game.runtime.input.SetScreenSize(c.screen.x, c.screen.y);
        game.Launch();
        GameObject* root = game.runtime.scene().FindObject("Scenery");
        REQUIRE(root != nullptr);
        const auto count = [&](auto component) {
            std::vector<decltype(component)> found;
            root->GetComponentsInChildren(found);
            return static_cast<int>(found.size());
        };
        const int colliders = count(static_cast<BoxCollider*>(nullptr));
        CHECK(colliders > 0);  // the hedge and the barriers stand from the start, whatever the screen
        game.Frames(1);
        CHECK(count(static_cast<MeshRenderer*>(nullptr)) == c.atFirstFrame);
        game.Frames(3);
        CHECK(count(static_cast<MeshRenderer*>(nullptr)) == 13);
        CHECK(count(static_cast<BoxCollider*>(nullptr)) == colliders);
    }
}
