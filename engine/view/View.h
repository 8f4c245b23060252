#pragma once
// View — the main camera, virtual cameras the camera brain blends between, paths and the
// carts that ride them.
//
//   // the main camera: what the renderer draws through
//   GameObject& eye = scene.CreateObject("MainCamera");
//   Camera& camera = eye.AddComponent<Camera>();
//   camera.isMain = true;
//   camera.fieldOfViewDegrees = 50.0f;
//   ViewSystem& view = scene.Service<ViewSystem>();
//   view.SetScreenSize(1080, 1920);                          // the runner tells it the screen
//
//   // virtual cameras: the brain shows the highest-priority active one, blending on a change
//   VirtualCamera& chase = scene.CreateObject("Chase").AddComponent<VirtualCamera>();
//   chase.follow = &hero;                                    // sits at hero + followOffset...
//   chase.followOffset = {0.0f, 14.0f, -10.0f};              // ...looking at the hero
//   VirtualCamera& closeUp = shot.AddComponent<VirtualCamera>();  // posed by its own transform
//   closeUp.priority = 20;
//   shot.SetActive(true);                                    // blends over brain.blendSeconds
//   view.brain().blendCurve = BlendCurve::Linear;
//
//   // picking: screen pixels (origin bottom-left) to the ground and back
//   if (auto hit = camera.ScreenPointToGround(input.pointerPixels(), 0.0f)) GoTo(*hit);
//   glm::vec3 screen = camera.WorldToScreenPoint(marker.transform().position());
//
//   // a path and a cart riding it; children of the cart ride along
//   Path& ring = track.AddComponent<Path>();
//   ring.SetWaypoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
//   ring.SetLooped(true);
//   DollyCart& cart = rider.AddComponent<DollyCart>();
//   cart.path = &ring;
//   cart.speed = 4.0f;                                       // metres per second (Distance units)
//
// Contents, top to bottom:
//   PathUnits, BlendCurve    how a path position is measured; how a blend eases
//   CameraPose, CameraRay    a place to view from; a ray from the screen into the world
//   Camera                   lens, matrices for the renderer, world <-> screen
//   VirtualCamera            a candidate view: its own pose, or following / looking at a target
//   CameraBrain              picks the live virtual camera and blends the main camera to it
//   ViewSystem               the scene's view service: screen size, main camera, the brain
//   Path                     a smooth curve through waypoints; native and distance positions
//   DollyCart                moves its object along a path every frame
//
// Conventions:
//   - The world is x right, y up, z away from the viewer (left-handed). A camera looks along
//     its object's +z with +y up; view space keeps that (+z ahead), and projectionMatrix maps it
//     to clip space as a GLES renderer wants it (x right, y up, depth -1 at near, +1 at far,
//     w = depth), so front faces keep their winding on screen.
//   - Screen points are pixels with the origin at the bottom-left, as Input reports them.
//   - The brain places the main camera in frame step 9 (draw), after every LateUpdate, so a
//     target moved in LateUpdate is seen in the same frame.
//   - A blend starts from wherever the main camera is when the live virtual camera changes (so
//     an interrupted blend carries on smoothly) and ends on the new camera's pose, tracked live.
//   - The first view the brain shows in a scene is a cut; later changes blend.
//   - Paths are centripetal interpolating splines: between two waypoints a cubic whose end
//     tangents come from the neighbouring waypoints, with knots spaced by the square root of
//     the gap between waypoints. The curve passes through every waypoint and forms no cusp or
//     loop inside a segment, however unevenly the waypoints are spaced.
//   - Native path positions are fractional waypoint indices (0 at waypoint 0, 1 at waypoint 1,
//     ... up to N on a looped path of N waypoints, N - 1 on an open one); distance positions
//     are world units along the curve. Looped paths wrap positions; open paths clamp them.
//   - Steady frames do not allocate: a path measures itself once per change.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Core.h"

class ViewSystem;

// ---- Units and curves ---------------------------------------------------------------------------

// How a position along a path is measured.
enum class PathUnits {
    Native,    // fractional waypoint index
    Distance,  // world units along the curve from waypoint 0
};

// How the brain moves from one view to the next.
enum class BlendCurve {
    Cut,        // at once
    Linear,     // evenly over the blend
    EaseInOut,  // slow, fast, slow (smoothstep)
};

// A place to view from, in world space.
struct CameraPose {
    glm::vec3 position{0.0f};                    // world point the view is from
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation; the view looks along its +z
};

// A ray in world space; direction is unit length.
struct CameraRay {
    glm::vec3 origin{0.0f};                                                            // world point the ray starts from
    glm::vec3 direction{0.0f, 0.0f, 1.0f};                                             // unit world direction
    glm::vec3 PointAt(float distance) const { return origin + direction * distance; }  // world units along
};

// ---- Camera -------------------------------------------------------------------------------------

// A perspective camera looking along its object's +z. The main one is what the game is seen
// through (ViewSystem::mainCamera); any camera can project. Its object's scale is ignored.
class Camera final : public Component {
public:
    float fieldOfViewDegrees = 60.0f;  // vertical, between the bottom and top screen edges
    float nearClip = 0.3f;             // world units ahead of the camera; above zero
    float farClip = 1000.0f;           // world units ahead of the camera; beyond nearClip
    bool isMain = false;               // preferred as the main camera

    glm::vec2 viewportPixels() const;  // the screen size the view system was told
    float aspect() const;              // viewport width / height

    glm::mat4 viewMatrix() const;        // world to view space (+x right, +y up, +z ahead)
    glm::mat4 projectionMatrix() const;  // view space to GLES clip space (depth -1..1)

    // Pixels (origin bottom-left) and, in z, the depth along the camera's forward in world
    // units. A point behind the camera comes out mirrored through the centre with negative z.
    glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;
    // The inverse: pixels and a depth along the forward back to the world point.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPoint) const;
    // The ray through a pixel, starting on the near clip plane.
    CameraRay ScreenToWorldRay(glm::vec2 pixels) const;
    // Where the ray through a pixel meets the plane y = groundY in front of the camera;
    // nothing when it runs parallel to the ground or meets it behind the camera.
    std::optional<glm::vec3> ScreenPointToGround(glm::vec2 pixels, float groundY) const;

private:
    void Awake() override;
    float tanHalfFieldOfView() const;
};

// ---- VirtualCamera ------------------------------------------------------------------------------

// A candidate view, switched by its object's active flag and its enabled flag. Without a
// follow target the view is its own transform (turned to face lookAt, if set); with one it
// sits at the target's position + followOffset, looking at lookAt or else the follow target.
class VirtualCamera final : public Component {
public:
    int priority = 0;              // the highest-priority active camera is shown
    Ref<GameObject> follow;        // object to keep at followOffset from; none: own pose
    glm::vec3 followOffset{0.0f};  // world units from the follow target, world axes
    Ref<GameObject> lookAt;        // object to face; none: the follow target

    // Where this camera views from right now. NOTE: when the view would sit on the point it
    // looks at, it keeps its own object's rotation rather than guess one.
    CameraPose pose() const;
    std::uint64_t activationOrder() const { return activationOrder_; }  // larger: activated later

private:
    void Awake() override;
    void OnEnable() override;
    std::uint64_t activationOrder_ = 0;
};

// ---- CameraBrain --------------------------------------------------------------------------------

// Shows the live virtual camera through the main camera: the highest-priority active one,
// ties going to the one activated last. With none active the main camera keeps its own
// transform (where the brain last left it). One per scene, reached as ViewSystem::brain().
class CameraBrain {
public:
    float blendSeconds = 2.0f;                      // length of a blend; 0 or less cuts
    BlendCurve blendCurve = BlendCurve::EaseInOut;  // easing of every blend

    VirtualCamera* activeCamera() const;           // the live camera (the blend's target), or nullptr
    bool isBlending() const { return blending_; }  // a blend is under way
    float blendProgress() const;                   // 0..1 through the running blend (before easing); 1 if none
    // Ends any blend and puts the main camera on the live camera's pose now (a cut), e.g. after
    // teleporting the target.
    void SnapNow();

private:
    friend class ViewSystem;
    explicit CameraBrain(ViewSystem& view) : view_(&view) {}
    void Step(float deltaSeconds);
    VirtualCamera* PickLive() const;

    ViewSystem* view_;
    Ref<VirtualCamera> live_;
    bool hasShownView_ = false;  // the first view of the scene is a cut
    bool blending_ = false;
    double blendElapsedSeconds_ = 0.0;
    CameraPose blendFrom_;
};

// ---- ViewSystem ---------------------------------------------------------------------------------

// The scene's view service: scene.Service<ViewSystem>(). Cameras and virtual cameras join it
// when they wake; it runs the brain in frame step 9.
class ViewSystem final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::View;   // its place in each phase (Scene.h)
    static constexpr int DefaultScreenWidthPixels = 1080;   // a portrait phone until told
    static constexpr int DefaultScreenHeightPixels = 1920;  // (headless runs and tests)

    explicit ViewSystem(Scene& scene);
    ViewSystem(const ViewSystem&) = delete;
    ViewSystem& operator=(const ViewSystem&) = delete;

    void SetScreenSize(int widthPixels, int heightPixels);          // both above zero (asserted)
    int screenWidthPixels() const { return screenWidthPixels_; }    // every camera's viewport width
    int screenHeightPixels() const { return screenHeightPixels_; }  // every camera's viewport height
    glm::vec2 screenSizePixels() const;                             // width, height

    // The first enabled camera (on an active object) marked isMain, else the first enabled
    // one, in the order they woke; nullptr when there is none.
    Camera* mainCamera() const;
    CameraBrain& brain() { return brain_; }  // settings and state of the blends
    const CameraBrain& brain() const { return brain_; }

    void Step(FramePhase phase) override;                    // draw phase: the brain places the camera
    void OnComponentRemoved(Component& component) override;  // forgets a removed (virtual) camera

private:
    friend class Camera;
    friend class VirtualCamera;
    friend class CameraBrain;
    void Register(Camera& camera);
    void Register(VirtualCamera& virtualCamera);
    std::uint64_t NextActivationOrder() { return ++activationCount_; }

    Scene* scene_;
    int screenWidthPixels_ = DefaultScreenWidthPixels;
    int screenHeightPixels_ = DefaultScreenHeightPixels;
    std::vector<Ref<Camera>> cameras_;                // wake order
    std::vector<Ref<VirtualCamera>> virtualCameras_;  // wake order
    std::uint64_t activationCount_ = 0;
    CameraBrain brain_;
};

// ---- Path ---------------------------------------------------------------------------------------

// A smooth curve through waypoints given in the path object's local space, so moving, turning
// or scaling the object moves the curve. Open by default; a looped path joins the last
// waypoint back to the first. With fewer than two waypoints the path is a single point (the
// waypoint, or the object's position when there are none) of length 0.
class Path final : public Component {
public:
    static constexpr int SamplesPerSegment = 32;  // arc-length samples between two waypoints

    const std::vector<glm::vec3>& waypoints() const { return waypoints_; }  // local points
    void SetWaypoints(std::initializer_list<glm::vec3> localPoints);        // replaces them all
    void SetWaypoints(const std::vector<glm::vec3>& localPoints);           // replaces them all
    void SetWaypoint(std::size_t index, glm::vec3 localPoint);              // moves one; index below waypointCount()
    std::size_t waypointCount() const { return waypoints_.size(); }         // N
    bool looped() const { return looped_; }                                 // closed: the last waypoint leads back to the first
    void SetLooped(bool looped);                                            // open (false, the default) or closed
    // Forces the curve to be measured again at the next query. The setters above and a change
    // of the object's world scale do it by themselves. NOTE: turning a path that sits under a
    // non-uniformly scaled parent changes its lengths without changing its scale: mark it then.
    void MarkDirty() { dirty_ = true; }

    float length() const;                      // world units along the whole curve
    float MaxPosition(PathUnits units) const;  // the end: N or N - 1 waypoints (native), length()
    // The position brought into range: wrapped into [0, MaxPosition) on a looped path,
    // clamped into [0, MaxPosition] on an open one.
    float Normalize(float position, PathUnits units) const;
    float ToNative(float distance) const;  // distance (normalized first) to native position
    float ToDistance(float native) const;  // native (normalized first) to distance position
    // A new number each time the curve is measured again (its waypoints, looping or world scale
    // changed), never used by another path: while it reads the same, every query gives the same
    // answer for the same input.
    std::uint64_t measureCount() const;

    glm::vec3 PositionAt(float position, PathUnits units) const;     // world point on the curve
    glm::vec3 TangentAt(float position, PathUnits units) const;      // unit world direction of travel
    glm::quat OrientationAt(float position, PathUnits units) const;  // facing the tangent, world up

private:
    // One cubic between two waypoints, in local space: p(u) = ((a u + b) u + c) u + d, u in 0..1.
    struct Segment {
        glm::vec3 a{0.0f}, b{0.0f}, c{0.0f}, d{0.0f};
    };
    void EnsureMeasured() const;
    void Measure() const;
    std::size_t SegmentCount() const;
    float NativeEnd() const;
    float NormalizeNative(float native) const;
    float NormalizeDistance(float distance) const;
    float PositionToNative(float position, PathUnits units) const;
    const Segment& SegmentAt(float native, float& u) const;

    std::vector<glm::vec3> waypoints_;
    bool looped_ = false;
    // NOTE: a cache filled by the const queries, so they stay usable through a const Path.
    mutable bool dirty_ = true;
    mutable glm::vec3 measuredScale_{1.0f};
    mutable std::uint64_t measureCount_ = 0;
    mutable std::vector<Segment> segments_;
    mutable std::vector<float> distances_;  // world distance at each sample, from 0 to length
};

// ---- DollyCart ----------------------------------------------------------------------------------

// Moves its object along a path in its own Update: position advances by speed x deltaTime,
// wraps on a looped path and stops at either end of an open one; then the object's world
// position and rotation are set to the path's pose there, so its children ride along.
// Without a path it leaves its object alone.
class DollyCart final : public Component {
public:
    Ref<Path> path;                                 // the path ridden
    float position = 0.0f;                          // where on the path, in positionUnits
    PathUnits positionUnits = PathUnits::Distance;  // NOTE: changing it does not convert position
    float speed = 0.0f;                             // positionUnits per second; negative rides back

    // position as a native position on path: the one worked out in the last Update while path,
    // position, positionUnits and the path's measures are as they were then, else worked out now.
    float NativePosition() const;

private:
    void Update() override;

    const Path* keptPath_ = nullptr;
    float keptPosition_ = 0.0f;
    PathUnits keptUnits_ = PathUnits::Distance;
    std::uint64_t keptMeasure_ = 0;
    float keptNative_ = 0.0f;
};
