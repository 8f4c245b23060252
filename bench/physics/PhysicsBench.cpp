// bench_physics — what one physics step costs in a yard-sized world, for 100 and 1,000 bodies.
//
// The yard is a 20 x 30 m ground with low walls. Its bodies are mixed as a game has them: half
// resting crates, balls and capsules (asleep after the first second), a quarter walkers whose
// velocity is written every frame, a tenth tumbling bodies dropped again whenever they settle,
// and the rest trigger zones that the walkers cross. A last run has every body at rest, to show
// what sleeping bodies still cost. Only the physics step is timed: two stopwatch services
// stepped just before and just after the physics world.
//
//   build-bench/bench/physics/bench_physics [--runs N] [--table]   (bench/BenchTable.h)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/BenchTable.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"

namespace {

using Clock = std::chrono::steady_clock;

struct StepTimes {
    Clock::time_point started;
    double totalSeconds = 0.0;
    double worstSeconds = 0.0;
    int steps = 0;
};

// Steps right before the physics world.
class StartWatch final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Physics - 1;
    explicit StartWatch(Scene&) {}
    StepTimes* times = nullptr;
    void Step(FramePhase phase) override {
        if (phase == FramePhase::Physics && times != nullptr) times->started = Clock::now();
    }
};

// Steps right after the physics world.
class StopWatch final : public SceneService {
public:
    static constexpr int framePlace = ServicePlace::Physics + 1;
    explicit StopWatch(Scene&) {}
    StepTimes* times = nullptr;
    bool counting = false;
    void Step(FramePhase phase) override {
        if (phase != FramePhase::Physics || times == nullptr || !counting) return;
        const double seconds = std::chrono::duration<double>(Clock::now() - times->started).count();
        times->totalSeconds += seconds;
        times->worstSeconds = std::max(times->worstSeconds, seconds);
        ++times->steps;
    }
};

// Walks straight, turning back at the yard's edges, writing its velocity every frame.
class Walker final : public Component {
public:
    glm::vec3 heading{1.0f, 0.0f, 0.0f};
    float speedMetresPerSecond = 2.0f;
    void Update() override {
        const glm::vec3 at = transform().position();
        if (std::abs(at.x) > 8.5f && at.x * heading.x > 0.0f) heading.x = -heading.x;
        if (std::abs(at.z) > 13.5f && at.z * heading.z > 0.0f) heading.z = -heading.z;
        GetComponentOnSelf()->velocity = heading * speedMetresPerSecond;
    }

private:
    Rigidbody* GetComponentOnSelf() const { return gameObject().GetComponent<Rigidbody>(); }
};

// Drops its body again from above once it has come to rest.
class Tumbler final : public Component {
public:
    glm::vec3 dropFrom{0.0f};
    void Update() override {
        Rigidbody* body = gameObject().GetComponent<Rigidbody>();
        if (body->isSleeping()) {
            transform().SetPosition(dropFrom);
            transform().SetEulerAngles({30.0f, 10.0f, 50.0f});
        }
    }
};

void AddStatic(Scene& scene, glm::vec3 position, glm::vec3 size, bool isTrigger = false) {
    GameObject& object = scene.CreateObject(isTrigger ? "Zone" : "Wall");
    object.transform().SetPosition(position);
    auto& box = object.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = isTrigger;
}

void AddShape(GameObject& object, int kind) {
    if (kind == 0) {
        object.AddComponent<BoxCollider>().size = {0.6f, 0.4f, 0.5f};
    } else if (kind == 1) {
        object.AddComponent<SphereCollider>().radius = 0.25f;
    } else {
        auto& capsule = object.AddComponent<CapsuleCollider>();
        capsule.radius = 0.2f;
        capsule.height = 0.8f;
    }
}

struct Result {
    double microsecondsPerStep = 0.0;
    double worstMicroseconds = 0.0;
    double rigid = 0.0;
    double zones = 0.0;
    double awake = 0.0;
};

// bodyCount counts the trigger zones too: each is a collider the step has to consider.
Result Run(int bodyCount, int frames, bool allResting = false) {
    Context context;
    Scene scene(context);
    Random& random = context.random;
    StepTimes times;
    scene.Service<StartWatch>().times = &times;
    scene.physics();  // made now, between the two watches (colliders join it only at Begin)

    AddStatic(scene, {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 30.0f});  // the ground
    AddStatic(scene, {-10.25f, 0.5f, 0.0f}, {0.5f, 1.0f, 30.0f});
    AddStatic(scene, {10.25f, 0.5f, 0.0f}, {0.5f, 1.0f, 30.0f});
    AddStatic(scene, {0.0f, 0.5f, -15.25f}, {20.0f, 1.0f, 0.5f});
    AddStatic(scene, {0.0f, 0.5f, 15.25f}, {20.0f, 1.0f, 0.5f});

    const int walkers = allResting ? 0 : bodyCount / 4;
    const int tumblers = allResting ? 0 : bodyCount / 10;
    const int zones = bodyCount * 15 / 100;
    const int resting = bodyCount - walkers - tumblers - zones;
    for (int i = 0; i < resting; ++i) {
        GameObject& object = scene.CreateObject("Resting");
        object.transform().SetPosition({random.Range(-9.0f, 9.0f), 0.3f, random.Range(-14.0f, 14.0f)});
        AddShape(object, i % 3);
        object.AddComponent<Rigidbody>();
    }
    for (int i = 0; i < walkers; ++i) {
        GameObject& object = scene.CreateObject("Walker");
        object.transform().SetPosition({random.Range(-8.0f, 8.0f), 0.9f, random.Range(-13.0f, 13.0f)});
        auto& capsule = object.AddComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.7f;
        auto& body = object.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
        auto& walker = object.AddComponent<Walker>();
        walker.heading = glm::normalize(glm::vec3(random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)));
    }
    for (int i = 0; i < tumblers; ++i) {
        GameObject& object = scene.CreateObject("Tumbler");
        const glm::vec3 from(random.Range(-9.0f, 9.0f), random.Range(1.5f, 4.0f), random.Range(-14.0f, 14.0f));
        object.transform().SetPosition(from);
        AddShape(object, i % 3);
        object.AddComponent<Rigidbody>();
        object.AddComponent<Tumbler>().dropFrom = from;
    }
    for (int i = 0; i < zones; ++i) {
        AddStatic(scene, {random.Range(-9.0f, 9.0f), 0.5f, random.Range(-14.0f, 14.0f)},
                  {random.Range(0.5f, 2.0f), 1.0f, random.Range(0.5f, 2.0f)}, true);
    }
    StopWatch& stop = scene.Service<StopWatch>();
    stop.times = &times;

    // Settling first: the cost that matters is the steady one. Crates dropped at random spots
    // overlap each other at first and need a few seconds to come to rest.
    const int settlingFrames = allResting ? 6 * 60 : 60;
    for (int frame = 0; frame < settlingFrames; ++frame) {
        context.time.Advance(1.0 / 60.0);
        scene.RunFrame();
    }
    stop.counting = true;
    for (int frame = 0; frame < frames; ++frame) {
        context.time.Advance(1.0 / 60.0);
        scene.RunFrame();
    }
    PhysicsWorld& physics = scene.physics();
    return {times.totalSeconds / times.steps * 1e6, times.worstSeconds * 1e6, static_cast<double>(physics.bodyCount()),
            static_cast<double>(zones), static_cast<double>(physics.awakeBodyCount())};
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, "bench_physics", options)) return 2;
    constexpr int frames = 600;
    if (!options.table) std::printf("bench_physics: %d frames of 1/60 s, timed after the yard has settled, medians of %d runs\n", frames, options.runs);
    struct Case {
        int bodies;
        bool resting;
    };
    for (const Case c : {Case{100, false}, Case{1000, false}, Case{1000, true}}) {
        std::vector<double> us, worst, awake;
        Result last;
        for (int run = 0; run < options.runs; ++run) {
            last = Run(c.bodies, frames, c.resting);
            us.push_back(last.microsecondsPerStep);
            worst.push_back(last.worstMicroseconds);
            awake.push_back(last.awake);
        }
        PrintRow(options,
                 Format("Physics step, %d bodies %s (%.0f rigid, %.0f trigger zones, %.0f awake)", c.bodies,
                        c.resting ? "at rest" : "mixed", last.rigid, last.zones, Median(awake)),
                 Format("%.1f µs, worst %.1f µs", Median(us), Median(worst)));
    }
    return 0;
}
