// bench_tween — one tween update, the engine's against tweeny's, on the same workload: 10,000
// tweens of 2 s with an out-quad ease, stepped 60 times at 1/60 s (the first second), each new
// value written where it belongs. Two workloads:
//   values     a float each, written through the tween's setter (engine: Value; tweeny: the
//              value step() returns, stored)
//   positions  an object's position each (engine: Move; tweeny: a three-float tween whose step
//              result is set on the same objects' transforms)
// Only the steps are timed, not making the tweens. Figures are ns per tween update, medians of N
// runs (default 5).
//
//   build-bench/bench/tween/bench_tween [--runs N] [--table]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <tweeny/tweeny.h>

#include "bench/BenchTable.h"
#include "engine/core/Core.h"
#include "engine/tween/Tween.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int TweenCount = 10000;
constexpr int Steps = 60;
constexpr float Seconds = 2.0f;
constexpr double Dt = 1.0 / 60.0;

double NsPerUpdate(Clock::duration total) {
    return std::chrono::duration<double, std::nano>(total).count() / (static_cast<double>(TweenCount) * Steps);
}

// The engine's tweens, stepped as the scene's frame steps them.
struct EngineScene {
    Context context;
    Scene scene{context};
    std::vector<GameObject*> objects;
    explicit EngineScene(bool withObjects) {
        if (!withObjects) return;
        objects.reserve(TweenCount);
        for (int i = 0; i < TweenCount; ++i) objects.push_back(&scene.CreateObject("Thing"));
    }
    Clock::duration Run() {
        TweenEngine& tweens = scene.tweens();
        Clock::duration total{};
        for (int step = 0; step < Steps; ++step) {
            context.time.Advance(Dt);
            const Clock::time_point start = Clock::now();
            tweens.Step(FramePhase::Tweens);
            total += Clock::now() - start;
        }
        return total;
    }
};

double EngineValues() {
    EngineScene world(false);
    std::vector<float> values(TweenCount, 0.0f);
    for (int i = 0; i < TweenCount; ++i) {
        float* value = &values[static_cast<std::size_t>(i)];
        world.scene.tweens().Value([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, Seconds).SetEase(Ease::OutQuad);
    }
    const double ns = NsPerUpdate(world.Run());
    if (values[0] <= 0.0f) std::fprintf(stderr, "bench_tween: the engine's values did not move\n");
    return ns;
}

double EnginePositions() {
    EngineScene world(true);
    for (int i = 0; i < TweenCount; ++i) {
        world.scene.tweens().Move(*world.objects[static_cast<std::size_t>(i)], {static_cast<float>(i % 100), 1.0f, 2.0f}, Seconds).SetEase(Ease::OutQuad);
    }
    return NsPerUpdate(world.Run());
}

double TweenyValues() {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TweenCount);
    for (int i = 0; i < TweenCount; ++i) {
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(2000).via(tweeny::easing::quadraticOut));
    }
    std::vector<float> values(TweenCount, 0.0f);
    // tweeny's float step is a share of the whole tween: 1/60 s of 2 s.
    const float share = static_cast<float>(Dt / Seconds);
    Clock::duration total{};
    for (int step = 0; step < Steps; ++step) {
        const Clock::time_point start = Clock::now();
        for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(share);
        total += Clock::now() - start;
    }
    if (values[0] <= 0.0f) std::fprintf(stderr, "bench_tween: tweeny's values did not move\n");
    return NsPerUpdate(total);
}

double TweenyPositions() {
    EngineScene world(true);
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(TweenCount);
    for (int i = 0; i < TweenCount; ++i) {
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f).to(static_cast<float>(i % 100), 1.0f, 2.0f).during(2000).via(tweeny::easing::quadraticOut));
    }
    const float share = static_cast<float>(Dt / Seconds);
    Clock::duration total{};
    for (int step = 0; step < Steps; ++step) {
        const Clock::time_point start = Clock::now();
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            const auto& at = tweens[i].step(share);
            world.objects[i]->transform().SetPosition({at[0], at[1], at[2]});
        }
        total += Clock::now() - start;
    }
    return NsPerUpdate(total);
}

void Row(const BenchOptions& options, const char* what, double ours, double theirs) {
    const double ratio = ours / theirs;
    PrintRow(options, Format("Tween update, %s (10,000 tweens), ours against tweeny's", what),
             Format("%.1f ns against %.1f ns (%.2f×)", ours, theirs, ratio), "≤ 1×", Verdict(ratio <= 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, "bench_tween", options)) return 2;
    const int runs = options.runs;
    std::vector<double> engineValues, tweenyValues, enginePositions, tweenyPositions;
    for (int run = 0; run < runs; ++run) {
        engineValues.push_back(EngineValues());
        tweenyValues.push_back(TweenyValues());
        enginePositions.push_back(EnginePositions());
        tweenyPositions.push_back(TweenyPositions());
    }
    if (!options.table) std::printf("bench_tween: 10,000 tweens, 60 steps of 1/60 s, medians of %d runs\n", runs);
    Row(options, "values", Median(engineValues), Median(tweenyValues));
    Row(options, "positions", Median(enginePositions), Median(tweenyPositions));
    return 0;
}
