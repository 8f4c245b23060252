// Real frames through the headless context, checked pixel by pixel. Built where the software GL
// driver is installed (SCRAPWORKS_GL_EXPECTED), a context that cannot start fails them; elsewhere
// they are reported as skipped (their own ctest entry, render_gl_tests).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/Skip.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Draws small scenes off screen and judges the pixels read back. Each case first asks Gl() for the
// one shared context and renderer, and returns early when it gets null. StageFixture sets up the
// common scene; its Render builds the draw list, draws it and copies the pixels into a Frame,
// while Screen turns a world point into the pixel to look at. Several cases draw the same scene
// with and without one item, so that only the item's own effect is measured.
constexpr int FrameSize = 256;
constexpr bool kGlExpected = SCRAPWORKS_GL_EXPECTED != 0;  // set by the build: the GL driver is there

// One context and renderer for the whole binary: starting the driver and baking the text
// atlas once keeps the suite quick.
struct GlHarness {
    OffscreenContext context;
    GlRenderer renderer;  // after the context: destroyed first, while the context still exists
    // Filled only when the context could not be created, so an empty text means it started. In the
    // failing case the renderer is never initialized.
    std::string eglProblem;
    RenderResult started;

    GlHarness() {
        const RenderResult made = context.Create(FrameSize, FrameSize, 4);
        if (!made) {
            eglProblem = made.error;
            return;
        }
        started = renderer.Initialize();
    }
};

// The harness is built on the first call and kept for the whole run, so a failed start is not
// tried again. Returns null only where EGL is allowed to be absent; the caller must then leave its
// test.
GlHarness* Gl() {
    static GlHarness harness;
    if (!harness.eglProblem.empty()) {
        if (kGlExpected) {
            // FAIL ends the test case at once, so the skip below is reached only in builds that do
            // not expect the driver.
            FAIL("EGL could not start, although this build has the software GL driver: " << harness.eglProblem);
        }
        // A static's initializer runs once, so the skip is reported by the first case that gets
        // here and later cases just receive null.
        static const bool toldOnce = [&] {
            testing::Skip("GL frame tests: EGL could not start here (" + harness.eglProblem + ")");
            return true;
        }();
        (void)toldOnce;
        return nullptr;
    }
    // Once a context exists, a renderer that cannot initialize is a real failure, even in builds
    // where EGL may be missing.
    REQUIRE_MESSAGE(harness.started.ok, harness.started.error);
    return &harness;
}

using Rgba = std::array<int, 4>;

struct Frame {
    std::vector<std::uint8_t> pixels;  // top row first

    // The pixel at screen pixels (origin bottom-left).
    Rgba At(glm::vec2 screen) const {
        // The cast drops the fraction, so 20.5 reads pixel 20. Clamping keeps the index valid but
        // turns a point off the frame into an edge pixel, which is why Screen rejects such points.
        const int x = std::clamp(static_cast<int>(screen.x), 0, FrameSize - 1);
        const int y = std::clamp(static_cast<int>(screen.y), 0, FrameSize - 1);
        // Rows are stored from the top while y counts from the bottom, so y is flipped. Pixel (10,
        // 10) is in row 245 and starts at byte (245 * 256 + 10) * 4 = 250920.
        const std::size_t at = (static_cast<std::size_t>(FrameSize - 1 - y) * FrameSize + static_cast<std::size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }
};

// Weighs the stored bytes with the Rec. 709 factors, without undoing any gamma. The result runs
// from 0 to 255, and the limits in the tests are on that scale.
float Luminance(Rgba c) { return 0.2126f * static_cast<float>(c[0]) + 0.7152f * static_cast<float>(c[1]) + 0.0722f * static_cast<float>(c[2]); }

// The largest gap in red, green or blue. Alpha is left out, so the 255 in the expected colours
// plays no part.
int Difference(Rgba a, Rgba b) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(a[k] - b[k]));
    return most;
}

std::string Show(Rgba c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

// A ground, a sunlit box with its shadow, a red glowing box, seen from behind and above as the
// game's camera sees its world.
struct StageFixture : RenderFixture {
    std::shared_ptr<Material> groundPaint = Material::Create({0.80f, 0.76f, 0.70f, 1});
    std::shared_ptr<Material> boxPaint = Material::Create({1.0f, 0.80f, 0.30f, 1});
    // Kept by the fixture so that a test can change the material after the lamp is placed and see
    // the next frame follow.
    std::shared_ptr<Material> lampPaint = Material::Create({0.90f, 0.12f, 0.10f, 1});
    // These point at components that belong to the scene's objects; the fixture must not delete
    // them.
    MeshRenderer* ground = nullptr;
    MeshRenderer* box = nullptr;
    MeshRenderer* lamp = nullptr;

    StageFixture() {
        MakeCamera({0, 9, -9}, {0.5f, 0, 0.5f});
        ground = &Place("Ground", Mesh::Plane(40, 40), groundPaint, {0, 0, 0});
        box = &Place("Box", Mesh::RoundedBox({2, 2, 2}, 0.15f, 3), boxPaint, {0, 1, 0});
        lampPaint->emissionColor = {1.0f, 0.1f, 0.05f, 1};
        lampPaint->EnableKeyword("_EMISSION");
        lamp = &Place("Lamp", Mesh::Box({1.5f, 1.5f, 1.5f}), lampPaint, {3.2f, 0.75f, -1.5f});
        // Render below only builds the draw list and never steps the scene, unlike Build, so the
        // scene's one frame is run here.
        RunFrames(1);
    }

    // The screen pixel of a world point, which must lie in front of the camera and inside the
    // frame. Without these checks Frame::At would quietly return an edge pixel and a test could
    // pass on the wrong spot.
    glm::vec2 Screen(glm::vec3 world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        REQUIRE(p.z > 0.0f);
        REQUIRE(p.x >= 0.0f);
        REQUIRE(p.x < FrameSize);
        REQUIRE(p.y >= 0.0f);
        REQUIRE(p.y < FrameSize);
        return glm::vec2(p);
    }

    Frame Render(GlHarness& gl, std::span<const OverlayItem> overlay = {}, std::span<const BillboardParticle> particles = {}) {
        gl.context.Bind();
        BuildDrawList(scene, drawList);
        gl.renderer.Render(drawList, particles, overlay);
        Frame frame;
        REQUIRE(gl.context.ReadPixels(frame.pixels).ok);
        // Frame::At indexes without checking, so the buffer must hold all 256 * 256 * 4 = 262144
        // bytes.
        REQUIRE(frame.pixels.size() == static_cast<std::size_t>(FrameSize * FrameSize * 4));
        return frame;
    }
};

}  // namespace

TEST_CASE_FIXTURE(StageFixture, "the sunlit top of a box is brighter than the ground in its shadow") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    const Frame frame = Render(*gl);
    const Rgba top = frame.At(Screen({0, 2, 0}));
    const Rgba shadow = frame.At(Screen({1.5f, 0, 1.6f}));   // deep in the box's shadow, seen past it
    const Rgba contact = frame.At(Screen({1.3f, 0, 1.3f}));  // shadow right at the box's foot
    const Rgba litGround = frame.At(Screen({-2.5f, 0, 0}));  // open ground beside the box
    INFO("top " << Show(top) << " shadow " << Show(shadow) << " contact " << Show(contact) << " lit ground " << Show(litGround));
    // An absolute margin of 40 out of 255 for the lit top, while the ground checks below use a
    // ratio, since they compare the same paint in light and in shadow.
    CHECK(Luminance(top) > Luminance(shadow) + 40.0f);
    CHECK(Luminance(litGround) > Luminance(shadow) * 1.2f);
    // The shadow starts where the box stands: no gap of light under it.
    CHECK(Luminance(litGround) > Luminance(contact) * 1.2f);
    // Open ground is evenly lit: no stripes of shadow acne.
    const glm::vec2 patch = Screen({-3.0f, 0, -1.0f});
    // Start at the opposite ends of the range, so the first sample replaces both.
    float darkest = 255, brightest = 0;
    for (int dy = 0; dy < 10; ++dy) {
        for (int dx = 0; dx < 10; ++dx) {
            const float l = Luminance(frame.At(patch + glm::vec2(dx, dy)));
            darkest = std::min(darkest, l);
            brightest = std::max(brightest, l);
        }
    }
    // Leaves room for a slight change of light across the 10 by 10 pixels, but not for bands of
    // shadow.
    CHECK(brightest - darkest < 6.0f);
}

TEST_CASE_FIXTURE(StageFixture, "with no camera the frame is sky, and the overlay still draws") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    // Screen still projects through this camera, but this case needs no world points: it looks at
    // fixed pixels.
    camera->gameObject().SetActive(false);
    environment().skyColor = {0.5f, 0.75f, 1.0f};
    OverlayItem dot;
    dot.minPixels = {100, 100};
    dot.maxPixels = {140, 140};
    dot.sprite = OverlaySprite::Circle;
    dot.color = {1, 0, 0, 1};
    const Frame frame = Render(*gl, std::span<const OverlayItem>(&dot, 1));
    CHECK_FALSE(drawList.hasCamera);
    // 0.5 * 255 = 127.5 and 0.75 * 255 = 191.25, so the sky must reach the frame as plain scaled
    // bytes. One step of slack covers how the half is rounded.
    CHECK(Difference(frame.At({10, 10}), {128, 191, 255, 255}) <= 1);
    CHECK(Difference(frame.At({250, 250}), {128, 191, 255, 255}) <= 1);
    CHECK(Difference(frame.At({120, 120}), {255, 0, 0, 255}) <= 1);
    // The disc has its centre at (120, 120) and a radius of 20. This pixel is inside the item's
    // square but about 26 pixels from the centre.
    CHECK(Difference(frame.At({101, 101}), {128, 191, 255, 255}) <= 1);  // outside the disc
}

TEST_CASE_FIXTURE(StageFixture, "a red glowing material reads red, and switching its keyword off changes it") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    // The lamp is 1.5 wide with its centre at (3.2, 0.75, -1.5), so its near face is at z = -2.25
    // and its top at y = 1.5.
    const glm::vec2 front = Screen({3.2f, 0.75f, -2.25f});
    const glm::vec2 top = Screen({3.2f, 1.5f, -1.5f});
    const Frame glowing = Render(*gl);
    for (const Rgba c : {glowing.At(front), glowing.At(top)}) {
        INFO("glowing " << Show(c));
        CHECK(c[0] > 220);
        CHECK(c[1] < 110);
        CHECK(c[2] < 110);
    }
    lampPaint->DisableKeyword("_EMISSION");
    const Frame plain = Render(*gl);
    INFO("glowing " << Show(glowing.At(front)) << " plain " << Show(plain.At(front)));
    // Asks for a clear drop in red, so that a keyword change which never reached the renderer
    // cannot pass as noise.
    CHECK(plain.At(front)[0] < glowing.At(front)[0] - 25);
    CHECK(plain.At(front)[0] > plain.At(front)[1]);  // still a red box
    // The emission colour alone, without the keyword, does nothing.
    lampPaint->emissionColor = {0, 1, 0, 1};
    CHECK(Difference(Render(*gl).At(front), plain.At(front)) <= 1);
}

TEST_CASE_FIXTURE(StageFixture, "a text label's pixels lie inside its rectangle") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    OverlayItem label;
    label.kind = OverlayItem::Text;
    label.minPixels = {28, 196};
    label.maxPixels = {228, 236};
    label.text = "Hello 42";
    label.fontSizePixels = 28;
    label.color = {1, 1, 1, 1};
    label.outlineColor = {0.15f, 0.1f, 0.2f, 1};
    label.outlinePixels = 2;
    const Frame without = Render(*gl);
    const Frame with = Render(*gl, std::span<const OverlayItem>(&label, 1));

    const glm::vec2 measured = MeasureText(label.text, label.fontSizePixels);
    const glm::vec2 centre = (label.minPixels + label.maxPixels) * 0.5f;
    int changedInside = 0, changedOutside = 0;
    // Goes over the whole frame and not just the label, so ink that strays anywhere is found.
    for (int y = 0; y < FrameSize; ++y) {
        for (int x = 0; x < FrameSize; ++x) {
            // Pixel centres: At cuts the half off again and reads pixel (x, y), while the distance
            // to the centre is measured from the middle of the pixel.
            const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            if (Difference(with.At(p), without.At(p)) <= 8) continue;
            // Ink within the measured text box (plus the outline), centred in the rectangle.
            const glm::vec2 fromCentre = glm::abs(p - centre);
            // The margin of 3 is the 2 pixel outline plus one for soft edges. Measuring from the
            // centre also catches text of the right size that is not centred in its rectangle.
            const bool inBox = fromCentre.x <= measured.x * 0.5f + 3.0f && fromCentre.y <= measured.y * 0.5f + 3.0f;
            (inBox ? changedInside : changedOutside) += 1;
        }
    }
    CHECK(changedOutside == 0);
    // Guards against an empty pass: a label that drew nothing would also change nothing outside.
    CHECK(changedInside > 400);
    // The white fill shows in the middle of the letters' strokes somewhere along the line.
    int whiteFound = 0;
    // Walks one row of pixels through the label's middle, staying 2 pixels inside its left and
    // right ends.
    for (int x = 30; x < 226; ++x) {
        const Rgba c = with.At({static_cast<float>(x), centre.y});
        whiteFound += c[0] > 240 && c[1] > 240 && c[2] > 240 ? 1 : 0;
    }
    CHECK(whiteFound > 5);
}

TEST_CASE_FIXTURE(StageFixture, "an overlay rectangle covers the scene, with rounded corners") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    OverlayItem panel;
    panel.minPixels = {20, 20};
    panel.maxPixels = {140, 90};
    panel.color = {0.25f, 0.5f, 0.95f, 1};
    panel.cornerRadiusPixels = 16;
    const Frame without = Render(*gl);
    const Frame with = Render(*gl, std::span<const OverlayItem>(&panel, 1));
    // The panel's colour scaled to bytes: 0.25 * 255 = 63.75 gives 64, 127.5 gives 128 and 242.25
    // gives 242.
    const Rgba expected{64, 128, 242, 255};
    // The middle, then points just inside the left, bottom and top edges. The last is (123, 89),
    // where the top edge is still straight, because the corner's curve starts at x = 140 - 16 =
    // 124.
    for (glm::vec2 inside : {glm::vec2(80, 55), glm::vec2(21, 55), glm::vec2(80, 21), glm::vec2(139, 89) - glm::vec2(16, 0)}) {
        INFO("at " << inside.x << ", " << inside.y << ": " << Show(with.At(inside)));
        CHECK(Difference(with.At(inside), expected) <= 2);
    }
    // The corner itself is cut round: the scene shows through.
    CHECK(Difference(with.At({20.5f, 20.5f}), without.At({20.5f, 20.5f})) <= 2);
    // The curve's centre here is (124, 74), so this point is 15.5 away on each axis, about 21.9 in
    // all and beyond the radius of 16.
    CHECK(Difference(with.At({139.5f, 89.5f}), without.At({139.5f, 89.5f})) <= 2);
    // And nothing changes outside it.
    CHECK(Difference(with.At({150, 55}), without.At({150, 55})) == 0);
    // No tolerance here: the same scene drawn twice must match exactly where the panel does not
    // reach.
    CHECK(Difference(with.At({80, 100}), without.At({80, 100})) == 0);
}

TEST_CASE_FIXTURE(StageFixture, "many boxes sharing a mesh take one draw call") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    auto crate = Mesh::Box({0.6f, 0.6f, 0.6f});
    const glm::vec4 colors[3] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {0.3f, 0.5f, 0.9f, 1}};
    for (int i = 0; i < 30; ++i) {
        // Six crates to a row and five rows, from (-4, 2) to (1, 6) in x and z. Each has a
        // Material of its own, so only the mesh is shared and differing colours must not split the
        // batch.
        Place("Crate", crate, Material::Create(colors[i % 3]), {-4.0f + static_cast<float>(i % 6), 0.3f, 2.0f + static_cast<float>(i / 6)});
    }
    (void)Render(*gl);
    const RenderStats stats = gl->renderer.stats();
    // The 30 crates and the stage's ground, box and lamp: all of them must be in view for the
    // batch counts to mean anything.
    CHECK(drawList.visibleCount == 33);
    CHECK(drawList.opaqueBatches.size() == 4);  // ground, box, lamp, crates
    CHECK(stats.sceneDrawCalls == 4);
    CHECK(stats.shadowDrawCalls == static_cast<int>(drawList.shadowBatches.size()));
    CHECK(stats.drawCalls == stats.sceneDrawCalls + stats.shadowDrawCalls);
    CHECK(stats.programBinds == 2);  // shadow map, scene
}

TEST_CASE_FIXTURE(StageFixture, "a mirrored box shows the same outside as a plain one") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    // Taken away so that it neither hides the two crates nor throws its shadow on one of them.
    box->gameObject().SetActive(false);
    auto crate = Mesh::Box({1.2f, 1.2f, 1.2f});
    auto paint = Material::Create({0.4f, 0.7f, 1.0f, 1});
    Place("Plain", crate, paint, {-2.0f, 0.6f, 1.0f});
    // A scale of -1 on one axis reverses the winding of the triangles on screen. If the renderer
    // did not allow for that when culling, the inside of the box would show.
    Place("Mirrored", crate, paint, {1.0f, 0.6f, 1.0f}).transform().SetLocalScale({-1, 1, 1});
    const Frame frame = Render(*gl);
    // The crate's half size is 0.6, so these offsets from its centre lie on the surface of the top
    // and of the side towards the camera.
    for (glm::vec3 offset : {glm::vec3(0, 0.6f, 0), glm::vec3(0, 0, -0.6f)}) {  // top and front faces
        const Rgba plain = frame.At(Screen(glm::vec3(-2.0f, 0.6f, 1.0f) + offset));
        const Rgba mirrored = frame.At(Screen(glm::vec3(1.0f, 0.6f, 1.0f) + offset));
        INFO("plain " << Show(plain) << " mirrored " << Show(mirrored));
        // The two stand at different places, so a small difference in shading is allowed.
        CHECK(Difference(plain, mirrored) <= 6);
    }
}

TEST_CASE_FIXTURE(StageFixture, "a mesh changed at run time is sent to the GPU again, and only then") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    auto fan = Mesh::Create();
    auto green = Material::Create({0.1f, 0.9f, 0.2f, 1});
    // Unlit, so the green reads the same on both sides of the box, whatever light or shadow falls
    // there.
    green->unlit = true;
    Place("Fan", fan, green, {0, 0, 0});
    const std::uint32_t indices[] = {0, 1, 2};
    // A flat triangle just above the ground, left of the box, then moved to its right.
    const glm::vec3 left[] = {{-5, 0.05f, -3}, {-5, 0.05f, 1}, {-2, 0.05f, -3}};
    const glm::vec3 right[] = {{2, 0.05f, -5}, {2, 0.05f, -2.5f}, {5, 0.05f, -5}};
    // Each spot lies well inside its own triangle and outside the other, so the two together tell
    // which positions were drawn.
    const glm::vec2 leftSpot = Screen({-4.2f, 0.05f, -2.2f});
    const glm::vec2 rightSpot = Screen({2.6f, 0.05f, -4.5f});
    const auto isGreen = [](Rgba c) { return c[1] > 200 && c[0] < 80 && c[2] < 100; };

    fan->SetData(left, {}, indices);
    Frame frame = Render(*gl);
    // At least one, because the stage's own meshes may be uploaded in this frame as well.
    CHECK(gl->renderer.stats().meshUploads >= 1);
    CHECK(isGreen(frame.At(leftSpot)));
    CHECK_FALSE(isGreen(frame.At(rightSpot)));
    (void)Render(*gl);
    // The count is for the latest frame only, and an unchanged version must send nothing.
    CHECK(gl->renderer.stats().meshUploads == 0);

    fan->SetData(right, {}, indices);
    frame = Render(*gl);
    // Exactly one: the fan's new data goes up, and the stage's meshes must not go with it.
    CHECK(gl->renderer.stats().meshUploads == 1);
    CHECK_FALSE(isGreen(frame.At(leftSpot)));
    CHECK(isGreen(frame.At(rightSpot)));
}

TEST_CASE_FIXTURE(StageFixture, "particles face the camera where they stand; sparks add light") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    BillboardParticle particles[2];
    particles[0].position = {-3, 1.5f, -3};
    particles[0].size = 1.5f;
    particles[0].color = {1.0f, 0.85f, 0.2f, 1};
    particles[0].look = BillboardLook::FaceHappy;
    particles[1].position = {-1.0f, 0.6f, -3};
    particles[1].size = 1.0f;
    particles[1].color = {1.0f, 0.7f, 0.3f, 1};
    particles[1].look = BillboardLook::Spark;
    const Frame without = Render(*gl);
    const Frame with = Render(*gl, {}, particles);
    const glm::vec2 face = Screen(particles[0].position);
    const glm::vec2 spark = Screen(particles[1].position);
    INFO("face " << Show(with.At(face)) << " spark " << Show(with.At(spark)) << " before " << Show(without.At(spark)));
    // The face's skin colour near its middle (between the eyes and the mouth).
    const Rgba skin = with.At(face);
    // Loose limits for the particle's yellow: strong red and green with little blue.
    CHECK(skin[0] > 200);
    CHECK(skin[1] > 150);
    CHECK(skin[2] < 120);
    // Compared with the same pixel before the spark, because added light depends on what is
    // already behind it.
    CHECK(Luminance(with.At(spark)) > Luminance(without.At(spark)) + 30.0f);
    // Far from both, nothing changed.
    CHECK(Difference(with.At({240, 30}), without.At({240, 30})) == 0);
    // Two particles with different looks still go out in a single call.
    CHECK(gl->renderer.stats().particleDrawCalls == 1);
}

TEST_CASE_FIXTURE(StageFixture, "steady GL frames allocate nothing") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    OverlayItem items[2];
    items[0].minPixels = {10, 10};
    items[0].maxPixels = {100, 50};
    items[0].cornerRadiusPixels = 10;
    items[1].kind = OverlayItem::Text;
    items[1].minPixels = {10, 10};
    items[1].maxPixels = {100, 50};
    items[1].text = "1,250";
    BillboardParticle puff;
    puff.position = {-2, 1, -2};
    // The first frames may grow buffers to their working size. They also leave the context bound,
    // which the counted loop relies on.
    for (int i = 0; i < 3; ++i) (void)Render(*gl, items, std::span<const BillboardParticle>(&puff, 1));
    const std::int64_t before = AllocationsSoFar();
    for (int i = 0; i < 10; ++i) {
        // Moves the box each time, so the draw list has to be worked out anew and not merely
        // repeated.
        box->transform().SetPosition({0, 1, static_cast<float>(i) * 0.1f});
        BuildDrawList(scene, drawList);
        // Calls the renderer directly, since the fixture's Render fills a new pixel buffer for
        // each frame and that would be counted.
        gl->renderer.Render(drawList, std::span<const BillboardParticle>(&puff, 1), items);
    }
    CHECK(AllocationsSoFar() == before);
}

TEST_CASE_FIXTURE(StageFixture, "the test frame is written for people to look at") {
    GlHarness* gl = Gl();
    if (gl == nullptr) return;
    // A little of everything on top of the stage.
    auto ball = Mesh::Sphere(0.6f, 8, 12);
    Place("Ball", ball, Material::Create({0.35f, 0.75f, 0.95f, 1}), {-2.6f, 0.6f, 1.8f});
    Place("Post", Mesh::Cylinder(0.35f, 1.6f, 12), Material::Create({0.55f, 0.85f, 0.4f, 1}), {2.8f, 0.8f, 2.6f});
    Place("Cone", Mesh::Cone(0.5f, 1.2f, 12), Material::Create({1.0f, 0.5f, 0.3f, 1}), {-1.2f, 0.6f, 4.0f});
    Place("Pill", Mesh::Capsule(0.35f, 1.4f, 12), Material::Create({0.85f, 0.55f, 0.95f, 1}), {1.0f, 0.7f, 4.5f});
    auto glassPaint = Material::Create({0.6f, 0.9f, 1.0f, 0.45f});
    glassPaint->transparent = true;
    Place("Glass", Mesh::RoundedBox({1.2f, 1.2f, 1.2f}, 0.2f, 2), glassPaint, {-3.5f, 0.6f, -1.0f});

    OverlayItem items[6];
    items[0].minPixels = {8, 214};
    items[0].maxPixels = {248, 248};
    items[0].color = {1, 1, 1, 0.85f};
    // Half of the panel's height of 248 - 214 = 34 pixels, which makes its ends full half circles.
    items[0].cornerRadiusPixels = 17;
    items[1].kind = OverlayItem::Text;
    items[1].minPixels = {44, 214};
    items[1].maxPixels = {240, 248};
    items[1].text = "Scrap: 1,250";
    items[1].fontSizePixels = 22;
    items[1].align = OverlayAlign::Left;
    items[1].color = {0.2f, 0.22f, 0.3f, 1};
    items[2].minPixels = {14, 218};
    items[2].maxPixels = {40, 244};
    items[2].sprite = OverlaySprite::Coin;
    items[2].color = {1.0f, 0.78f, 0.2f, 1};
    items[3].minPixels = {8, 8};
    items[3].maxPixels = {60, 36};
    items[3].sprite = OverlaySprite::Banknote;
    items[3].color = {0.35f, 0.75f, 0.35f, 1};
    items[4].minPixels = {216, 8};
    items[4].maxPixels = {248, 40};
    items[4].sprite = OverlaySprite::Gear;
    items[4].color = {0.45f, 0.5f, 0.6f, 1};
    items[5].kind = OverlayItem::Text;
    items[5].minPixels = {60, 6};
    items[5].maxPixels = {212, 40};
    items[5].text = "Build!";
    items[5].fontSizePixels = 26;
    items[5].color = {1, 1, 1, 1};
    items[5].outlineColor = {0.2f, 0.25f, 0.45f, 1};
    items[5].outlinePixels = 2.5f;
    BillboardParticle particles[3];
    // Above the ball, whose top is at y = 1.2. The smoke likewise stands over the lamp and the
    // sparkle over the box.
    particles[0].position = {-2.6f, 1.9f, 1.8f};
    particles[0].size = 0.9f;
    particles[0].color = {1.0f, 0.85f, 0.25f, 1};
    particles[0].look = BillboardLook::FaceLove;
    particles[1].position = {3.2f, 2.2f, -1.5f};
    particles[1].size = 1.2f;
    particles[1].color = {0.9f, 0.9f, 0.9f, 0.8f};
    particles[1].look = BillboardLook::Smoke;
    particles[2].position = {0.2f, 2.6f, 0};
    particles[2].size = 0.6f;
    particles[2].color = {1.0f, 0.9f, 0.5f, 1};
    particles[2].look = BillboardLook::Sparkle;
    const Frame frame = Render(*gl, items, particles);
    // The build supplies the path. Only the writing is checked, not the picture, so a change in
    // looks does not fail this case.
    const RenderResult written = WritePng(SCRAPWORKS_RENDER_TEST_PNG, FrameSize, FrameSize, frame.pixels.data());
    CHECK_MESSAGE(written.ok, written.error);
}
