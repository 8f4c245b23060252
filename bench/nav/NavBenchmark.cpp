// What a frame of agents costs: N agents walking between random points on a 60 x 80 yard with a
// dozen obstacles, each given a new point as it arrives. Only the scene's frame is timed (the
// agents' searches, walking and keeping apart); handing out destinations is not.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchTable.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"

namespace {

struct Result {
    double averageMs = 0.0;
    double worstMs = 0.0;
    int pathsFound = 0;
};

Result Run(int agentCount, int frames) {
    Context context;
    context.log.SetEcho(false);
    context.random.Seed(7);
    Random& random = context.random;
    Scene scene(context);

    GameObject& ground = scene.CreateObject("Ground");
    NavSurface& surface = ground.AddComponent<NavSurface>();
    surface.size = {60, 80};
    surface.cellSize = 0.5f;
    for (int i = 0; i < 12; ++i) {
        GameObject& box = scene.CreateObject("Box");
        box.transform().SetPosition({random.Range(-24.0f, 24.0f), 0, random.Range(-34.0f, 34.0f)});
        box.transform().SetEulerAngles({0, random.Range(0.0f, 90.0f), 0});
        box.AddComponent<NavObstacle>().size = {random.Range(2.0f, 8.0f), 2, random.Range(2.0f, 8.0f)};
    }
    scene.Begin();  // the ground and boxes join the world; agents join as they are added
    NavWorld& nav = scene.navigation();
    auto somewhere = [&] {
        glm::vec3 p;
        nav.SamplePosition({random.Range(-29.0f, 29.0f), 0, random.Range(-39.0f, 39.0f)}, p);
        return p;
    };
    std::vector<NavAgent*> agents;
    for (int i = 0; i < agentCount; ++i) {
        GameObject& walker = scene.CreateObject("Walker");
        walker.transform().SetPosition(somewhere());
        NavAgent& agent = walker.AddComponent<NavAgent>();
        agent.speed = random.Range(2.5f, 4.0f);
        agents.push_back(&agent);
    }

    Result result;
    auto handOut = [&](bool count) {
        for (NavAgent* agent : agents) {
            if (agent->pathPending()) continue;
            if (!agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance) {
                if (count && agent->hasPath()) ++result.pathsFound;
                agent->SetDestination(somewhere());
            }
        }
    };
    const double step = 1.0 / 60.0;
    for (int f = 0; f < 120; ++f) {  // warm up: buffers at size, first paths found
        handOut(false);
        context.time.Advance(step);
        scene.RunFrame();
    }
    double totalMs = 0.0;
    for (int f = 0; f < frames; ++f) {
        handOut(true);
        context.time.Advance(step);
        const auto start = std::chrono::steady_clock::now();
        scene.RunFrame();
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        totalMs += ms;
        result.worstMs = std::max(result.worstMs, ms);
    }
    result.averageMs = totalMs / frames;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, "bench_nav", options)) return 2;
    const int frames = 1800;  // 30 s of game time
    if (!options.table) {
        std::printf("bench_nav: agents walking between random points, 60 x 80 yard, 12 obstacles, %d frames, medians of %d runs\n", frames,
                    options.runs);
    }
    for (const int count : {100, 1000}) {
        std::vector<double> average, worst, walks;
        for (int run = 0; run < options.runs; ++run) {
            const Result r = Run(count, frames);
            average.push_back(r.averageMs);
            worst.push_back(r.worstMs);
            walks.push_back(r.pathsFound);
        }
        PrintRow(options, Format("Navigation frame, %d agents walking (%.0f walks finished in 30 s)", count, Median(walks)),
                 Format("%.3f ms, worst %.3f ms", Median(average), Median(worst)));
    }
    return 0;
}
