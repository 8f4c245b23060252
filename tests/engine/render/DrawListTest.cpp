// The draw list without GL: what is drawn, how it batches, what casts shadows.
#include <algorithm>
#include <cmath>

#include "tests/engine/render/RenderFixture.h"

TEST_CASE_FIXTURE(RenderFixture, "renderers in the camera's view are drawn and the rest are culled") {
    MakeCamera({0, 10, -10}, {0, 0, 0});
    environment().shadows = false;  // only the camera's view decides here
    auto box = Mesh::Box({1, 1, 1});
    auto paint = Material::Create();
    Place("InView", box, paint, {0, 0.5f, 0});
    Place("InViewToo", box, paint, {2, 0.5f, 3});
    Place("BehindCamera", box, paint, {0, 0.5f, -40});
    Place("FarLeft", box, paint, {-400, 0.5f, 0});
    Place("BeyondFarClip", box, paint, {0, 0.5f, 2000});

    Build();
    CHECK(drawList.hasCamera);
    // rendererCount includes the culled ones: 5 placed, 2 of them seen.
    CHECK(drawList.rendererCount == 5);
    CHECK(drawList.visibleCount == 2);
    REQUIRE(drawList.opaqueBatches.size() == 1);
    const DrawBatch& batch = drawList.opaqueBatches[0];
    REQUIRE(batch.instanceCount == 2);
    for (std::uint32_t i = 0; i < batch.instanceCount; ++i) {
        // Batches hold no instances themselves; each is a range in the shared instances array,
        // starting at firstInstance.
        const glm::vec3 at = InstancePosition(drawList.instances[batch.firstInstance + i]);
        // The two boxes in view stand at x = 0 and 2, z = 0 and 3. These limits tell them from the
        // culled ones, which miss by far more (z = -40, x = -400, z = 2000).
        CHECK(std::abs(at.x) <= 2.0f);
        CHECK(std::abs(at.z) <= 3.0f);
    }
}

TEST_CASE_FIXTURE(RenderFixture, "a box partly inside the view is drawn even when its centre is not") {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    // The view's right edge at z = 0 is at x = tan(25 degrees) x 10 = 4.66 (square screen).
    MeshRenderer& wide = Place("Wide", Mesh::Box({4, 1, 1}), Material::Create(), {6.0f, 0, 0});
    Build();
    // The box is 4 wide, so with its centre at x = 6 it reaches in to x = 4, inside the edge at
    // 4.66. A test of the centre alone would drop it.
    CHECK(drawList.visibleCount == 1);
    // Now the near side is at x = 5.5. Even at the box's back face, z = 0.5, the view reaches only
    // to tan(25 degrees) x 10.5 = 4.90, so no part is inside.
    wide.transform().SetPosition({7.5f, 0, 0});
    Build();
    CHECK(drawList.visibleCount == 0);
}

TEST_CASE_FIXTURE(RenderFixture, "renderers sharing a mesh batch into one draw whatever their materials") {
    MakeCamera({0, 20, -20}, {0, 0, 0});
    auto box = Mesh::Box({1, 1, 1});
    auto ball = Mesh::Sphere(0.5f, 6, 8);
    const glm::vec4 colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::shared_ptr<Material> paints[3] = {Material::Create(colors[0]), Material::Create(colors[1]), Material::Create(colors[2])};
    // A grid 4 wide and 3 deep: x runs over -3, -1, 1, 3 and z over 0, 2, 4. The colour cycles
    // with i % 3, so neighbours in creation order never share a material and grouping has to come
    // from the draw list.
    for (int i = 0; i < 12; ++i) Place("Box", box, paints[i % 3], {static_cast<float>(i % 4) * 2 - 3, 0.5f, static_cast<float>(i / 4) * 2});
    for (int i = 0; i < 5; ++i) Place("Ball", ball, paints[0], {static_cast<float>(i) * 2 - 4, 0.5f, -3});

    Build();
    REQUIRE(drawList.opaqueBatches.size() == 2);
    CHECK(drawList.transparentBatches.empty());
    const DrawBatch* boxes = nullptr;
    const DrawBatch* balls = nullptr;
    // The conditional chooses which pointer is set, so the test does not depend on the order of
    // the two batches.
    for (const DrawBatch& batch : drawList.opaqueBatches) (batch.mesh == box.get() ? boxes : balls) = &batch;
    REQUIRE(boxes != nullptr);
    REQUIRE(balls != nullptr);
    CHECK(boxes->instanceCount == 12);
    CHECK(balls->instanceCount == 5);
    // Each instance carries its own material's colour, grouped by material inside the batch.
    int perColor[3] = {0, 0, 0};
    int changes = 0;
    for (std::uint32_t i = 0; i < boxes->instanceCount; ++i) {
        const glm::vec4 c = drawList.instances[boxes->firstInstance + i].color;
        for (int k = 0; k < 3; ++k) perColor[k] += c == colors[k] ? 1 : 0;
        // Counts the places where the colour differs from the instance before; i = 0 has none
        // before it.
        if (i > 0 && c != drawList.instances[boxes->firstInstance + i - 1].color) ++changes;
    }
    CHECK(perColor[0] == 4);
    CHECK(perColor[1] == 4);
    CHECK(perColor[2] == 4);
    // Three runs of 4 equal colours have 2 borders between them. Left in creation order, the 12
    // boxes would give 11 changes.
    CHECK(changes == 2);
}

TEST_CASE_FIXTURE(RenderFixture, "inactive objects, disabled renderers, templates and empty renderers are skipped") {
    MakeCamera({0, 10, -10}, {0, 0, 0});
    auto box = Mesh::Box({1, 1, 1});
    auto paint = Material::Create();
    GameObject& group = scene.CreateObject("Group");
    Place("Child", box, paint, {1, 0.5f, 0}, &group);
    // The component is disabled here while its object stays active, the opposite of Child below,
    // whose parent is switched off and whose own renderer is untouched.
    MeshRenderer& switchedOff = Place("SwitchedOff", box, paint, {-1, 0.5f, 0});
    switchedOff.SetEnabled(false);
    GameObject& pattern = scene.CreateTemplate("Pattern");
    MeshRenderer& patternLook = pattern.AddComponent<MeshRenderer>();
    patternLook.mesh = box;
    patternLook.material = paint;
    Place("NoMesh", nullptr, paint, {0, 0.5f, 1});
    Place("NoMaterial", box, nullptr, {0, 0.5f, 2});
    MeshRenderer& doomed = Place("Doomed", box, paint, {2, 0.5f, 2});

    Build();
    CHECK(drawList.visibleCount == 2);  // Child and Doomed; nothing without a mesh or a material

    group.SetActive(false);
    scene.Destroy(doomed.gameObject());
    // Build runs one scene frame before it makes the list, so the edits above have been through a
    // frame by then.
    Build();
    // Child went off with its parent, Doomed is destroyed and SwitchedOff is still disabled, which
    // leaves 0.
    CHECK(drawList.visibleCount == 0);

    group.SetActive(true);
    switchedOff.SetEnabled(true);
    // glm::quat takes w first, so this is the identity rotation. The template itself stays
    // undrawn; only its clone joins the scene.
    GameObject& copy = scene.Clone(pattern, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    Build();
    CHECK(drawList.visibleCount == 3);  // Child, SwitchedOff, the clone
    // The clone points to the same mesh and does not copy it, which is what lets clones batch
    // together.
    CHECK(copy.GetComponent<MeshRenderer>()->mesh == box);
    // rendererCount has to match the system's own list, whether or not a renderer was drawn.
    CHECK(drawList.rendererCount == scene.Service<RenderSystem>().renderers().size());
}

TEST_CASE_FIXTURE(RenderFixture, "transparent renderers come after the opaque ones, farthest first") {
    MakeCamera({0, 0, -10}, {0, 0, 0});
    auto ball = Mesh::Sphere(0.5f, 6, 8);
    auto box = Mesh::Box({1, 1, 1});
    auto glass = Material::Create({1, 1, 1, 0.5f});
    // The flag puts the material in the transparent batches; the test sets it next to the alpha of
    // 0.5.
    glass->transparent = true;
    Place("Near", ball, glass, {0, 0, -2});
    Place("Far", ball, glass, {0.5f, 0, 6});
    Place("Middle", box, glass, {-0.5f, 0, 2});
    Place("Solid", box, Material::Create(), {0, -2, 0});

    Build();
    CHECK(InstanceCount(drawList.opaqueBatches) == 1);
    REQUIRE(drawList.transparentBatches.size() == 3);  // the box between the balls splits them
    // The camera looks along +z from z = -10, so these depths are about 16, 12 and 8 units away.
    // Joining the two balls into one batch would save a draw but break this order.
    const float order[3] = {6, 2, -2};
    for (int i = 0; i < 3; ++i) {
        const DrawBatch& batch = drawList.transparentBatches[static_cast<std::size_t>(i)];
        CHECK(batch.instanceCount == 1);
        CHECK(InstancePosition(drawList.instances[batch.firstInstance]).z == doctest::Approx(order[i]));
    }
    CHECK(drawList.transparentBatches[0].mesh == ball.get());
    CHECK(drawList.transparentBatches[1].mesh == box.get());
}

TEST_CASE_FIXTURE(RenderFixture, "instances carry emission only while the keyword is on, and the flags") {
    MakeCamera({0, 10, -10}, {0, 0, 0});
    auto lamp = Material::Create({1, 0, 0, 1});
    lamp->emissionColor = {1, 0.2f, 0, 1};
    lamp->EnableKeyword("_EMISSION");
    MeshRenderer& look = Place("Lamp", Mesh::Box({1, 1, 1}), lamp, {0, 0.5f, 0});
    look.receiveShadows = false;

    Build();
    // Shadow casters take entries in the same array, so one visible renderer may give more than
    // one instance and only a lower bound is required.
    REQUIRE(drawList.instances.size() >= 1);
    // The fourth component carries flags, not the material's emission alpha of 1. Lit and not
    // receiving shadows means no flag is set, hence 0.
    CHECK(drawList.instances[0].emission == glm::vec4(1, 0.2f, 0, 0));

    lamp->DisableKeyword("_EMISSION");
    CHECK_FALSE(lamp->IsKeywordEnabled("_EMISSION"));
    lamp->unlit = true;
    look.receiveShadows = true;
    Build();
    // With the keyword off the stored emission colour is ignored and rgb is 0. Both flags are on
    // now, so the fourth component is their sum.
    CHECK(drawList.instances[0].emission == glm::vec4(0, 0, 0, DrawInstance::UnlitFlag + DrawInstance::ReceiveShadowsFlag));
}

TEST_CASE_FIXTURE(RenderFixture, "the shadow map covers the ground the camera sees") {
    Camera& eye = MakeCamera({0, 14, -10}, {0, 0, 0});
    environment().shadowDistance = 40.0f;
    // The second round moves the camera and its target together, so a shadow map fixed around the
    // origin would fail it.
    for (glm::vec3 offset : {glm::vec3(0, 0, 0), glm::vec3(25, 3, 40)}) {
        eye.transform().SetPosition(glm::vec3(0, 14, -10) + offset);
        eye.transform().LookAt(offset);
        Build();
        REQUIRE(drawList.hasShadows);
        int checked = 0;
        // Samples the 256 pixel screen in steps of 32, edges included: 9 x 9 = 81 points for each
        // camera position.
        for (float x = 0; x <= 256; x += 32) {
            for (float y = 0; y <= 256; y += 32) {
                const std::optional<glm::vec3> ground = eye.ScreenPointToGround({x, y}, 0.0f);
                // Points whose ray misses the ground, or whose ground lies beyond shadowDistance,
                // need no shadow map cover and are left out.
                if (!ground || glm::distance(*ground, eye.transform().position()) > 40.0f) continue;
                const glm::vec4 clip = drawList.lightViewProjectionMatrix * glm::vec4(*ground, 1.0f);
                // Strictly inside -1 to 1 on each axis means the point falls within the map. There
                // is no division by w, as suits the parallel light of a sun.
                CHECK(std::abs(clip.x) < 1.0f);
                CHECK(std::abs(clip.y) < 1.0f);
                CHECK(std::abs(clip.z) < 1.0f);
                ++checked;
            }
        }
        // Guards against a pass by skipping: more than 40 of the 81 samples must really have been
        // tested.
        CHECK(checked > 40);
        // One texel stays small enough for crisp shadows at this distance.
        CHECK(drawList.shadowTexelWorldUnits < 0.05f);
    }
}

TEST_CASE_FIXTURE(RenderFixture, "a caster out of view still casts onto the ground in view; the sun's far side does not") {
    MakeCamera({0, 14, -10}, {0, 0, 0});
    // The light travels along this vector. The top of a pole 16 high lands 16 / 0.8 x 0.48 = 9.6
    // further on in z and 7 in x, so the shadow of the pole at z = -16 ends near z = -6.4, ahead
    // of the camera at z = -10.
    environment().sunDirection = {0.35f, -0.8f, 0.48f};
    auto pole = Mesh::Box({1, 16, 1});
    auto paint = Material::Create();
    // Behind the camera and towards the sun: its shadow falls forward onto the seen ground.
    MeshRenderer& behind = Place("Behind", pole, paint, {0, 8, -16});
    // Beyond the seen ground, away from the sun: its shadow falls further away still.
    Place("Beyond", pole, paint, {0, 8, 80});
    Build();
    // Neither pole is in view, so the one caster below is there for its shadow alone.
    CHECK(drawList.visibleCount == 0);
    CHECK(drawList.casterCount == 1);
    REQUIRE(InstanceCount(drawList.shadowBatches) == 1);
    CHECK(InstancePosition(drawList.instances[drawList.shadowBatches[0].firstInstance]).z == doctest::Approx(-16));

    behind.castShadows = false;
    Build();
    // Beyond is still in the scene, yet it was never counted, so one switched-off caster empties
    // the list.
    CHECK(drawList.casterCount == 0);
    environment().shadows = false;
    Build();
    CHECK_FALSE(drawList.hasShadows);
}

TEST_CASE_FIXTURE(RenderFixture, "renderer bounds follow the object's transform and parents") {
    GameObject& base = scene.CreateObject("Base");
    base.transform().SetPosition({10, 0, 0});
    base.transform().SetLocalScale({2, 2, 2});
    MeshRenderer& plank = Place("Plank", Mesh::Box({2, 1, 4}), Material::Create(), {0, 0, 0}, &base);
    // Replaces the world position given through Place. The parent's scale of 2 applies to it, so y
    // = 1 becomes 2 in the world.
    plank.transform().SetLocalPosition({0, 1, 0});
    // A quarter turn about y swaps the plank's 2 and 4. Scaled by 2, its size in the world is 8 x
    // 2 x 4.
    plank.transform().SetLocalEulerAngles({0, 90, 0});
    const BoundingBox box = plank.bounds();
    CHECK(box.center().x == doctest::Approx(10));
    CHECK(box.center().y == doctest::Approx(2));
    CHECK(box.size().x == doctest::Approx(8));
    CHECK(box.size().y == doctest::Approx(2));
    CHECK(box.size().z == doctest::Approx(4));
    // The box spans x 6 to 14, y 1 to 3 and z -2 to 2, so 13.9 is just inside and 14.1 just
    // outside.
    CHECK(box.Contains({13.9f, 2.9f, 1.9f}));
    CHECK_FALSE(box.Contains({14.1f, 2, 0}));
}

TEST_CASE_FIXTURE(RenderFixture, "without a camera only the sky is drawn") {
    Place("Box", Mesh::Box({1, 1, 1}), Material::Create(), {0, 0, 0});
    Build();
    CHECK_FALSE(drawList.hasCamera);
    // This covers the shadow pass too, since its casters would sit in the same array.
    CHECK(drawList.instances.empty());
    // The viewport is still filled in, from the fixture's default screen size, so the frame can be
    // cleared to the right size.
    CHECK(drawList.viewportPixels == glm::ivec2(256, 256));
}

TEST_CASE_FIXTURE(RenderFixture, "a mirrored object gets a batch of its own, marked so its winding is flipped") {
    MakeCamera({0, 10, -10}, {0, 0, 0});
    auto box = Mesh::Box({1, 1, 1});
    auto paint = Material::Create();
    Place("Plain", box, paint, {-1, 0.5f, 0});
    MeshRenderer& mirrored = Place("Mirrored", box, paint, {1, 0.5f, 0});
    mirrored.transform().SetLocalScale({-1, 1, 1});
    MeshRenderer& turned = Place("Turned", box, paint, {0, 0.5f, 2});
    turned.transform().SetLocalScale({-1, -1, 1});  // two flips: a half turn, not a mirror
    Build();
    REQUIRE(drawList.opaqueBatches.size() == 2);
    for (const DrawBatch& batch : drawList.opaqueBatches) {
        // Plain and Turned share one batch of 2 and Mirrored stands alone. An odd number of
        // negative scales reverses the winding, and the flag belongs to a whole batch, so the two
        // kinds cannot mix.
        CHECK(batch.instanceCount == (batch.mirrored ? 1u : 2u));
        if (batch.mirrored) CHECK(InstancePosition(drawList.instances[batch.firstInstance]).x == doctest::Approx(1));
    }
}

TEST_CASE_FIXTURE(RenderFixture, "between builds, culling and mirroring follow moves, parents, scales and new mesh data") {
    // The list keeps each renderer's world box while nothing it is made from changed; each
    // step changes one such thing and builds again.
    MakeCamera({0, 10, -10}, {0, 0, 0});
    environment().shadows = false;
    auto paint = Material::Create();
    GameObject& holder = scene.CreateObject("Holder");
    auto shape = Mesh::Box({1, 1, 1});
    MeshRenderer& thing = Place("Thing", shape, paint, {0, 0.5f, 0}, &holder);
    // Each call runs a frame and rebuilds the list. The mirrored check only reads the list left
    // behind, so visible has to be called before it.
    auto visible = [&] { return Build().visibleCount == 1; };
    auto mirrored = [&] { return !drawList.opaqueBatches.empty() && drawList.opaqueBatches[0].mirrored; };
    CHECK(visible());
    CHECK(visible());  // built twice from what was kept

    // Only the child's own transform changes here; the steps after it change the parent's.
    thing.transform().SetLocalPosition({-400, 0.5f, 0});
    CHECK_FALSE(visible());
    // World x is 400 + (-400) = 0 again.
    holder.transform().SetPosition({400, 0, 0});  // the parent brings it back
    CHECK(visible());
    // The parent's scale of -1 turns the child's -400 into +400, so world x is 400 + 400 = 800.
    holder.transform().SetLocalScale({-1, 1, 1});  // and mirrors it, far off to the other side
    CHECK_FALSE(visible());
    // World x is 400 - 400 = 0, in view but mirrored through the parent alone.
    thing.transform().SetLocalPosition({400, 0.5f, 0});
    CHECK(visible());
    CHECK(mirrored());
    holder.transform().SetLocalScale({1, 1, 1});
    // With the scale back at 1, world x is -400 + 400 = 0.
    holder.transform().SetPosition({-400, 0, 0});
    CHECK(visible());
    CHECK_FALSE(mirrored());

    // The same mesh object given new data far away: its box goes with the data.
    const glm::vec3 far[] = {{-400, 0, 0}, {-399, 0, 0}, {-400, 1, 0}};
    const glm::vec3 normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const std::uint32_t triangle[] = {0, 1, 2};
    // The object still stands at world x = 0, so it is the new vertices alone that put the
    // triangle at x = -400. A world box kept from the old data would leave it drawn.
    shape->SetData(far, normals, triangle);
    CHECK_FALSE(visible());
    // The child's local 400 and the vertices' -400 now cancel, which brings the triangle back into
    // view.
    holder.transform().SetPosition({0, 0, 0});
    CHECK(visible());
}
