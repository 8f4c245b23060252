// What a frame of agents costs: N agents walking between random points on a 60 x 80 yard with a
// dozen obstacles, each given a new point as it arrives. Only the scene's frame is timed (the
// agents' searches, walking and keeping apart); handing out destinations is not.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "bench/BenchTable.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"

namespace {

struct Result {
    double averageMs = 0.0;
    double worstMs = 0.0;
    int pathsFound = 0;
    int stuck = 0;  // on their way, yet moved under half a metre over the last five seconds
};

// The benchmarks' yard: a 60 x 80 ground of 0.5 m cells with a dozen boxes turned at random,
// in a scene of its own, with the world begun (agents join as they are added).
struct Yard {
    Context context;
    Scene scene{context};
    Random& random = context.random;

    Yard() {
        context.log.SetEcho(false);
        context.random.Seed(7);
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
        scene.Begin();
    }
};

Result Run(int agentCount, int frames) {
    Yard yard;
    Context& context = yard.context;
    Random& random = yard.random;
    Scene& scene = yard.scene;
    NavWorld& nav = scene.navigation();
    // Points a walker at `from` can reach: never a gap between two boxes it could not leave.
    auto somewhere = [&](glm::vec3 from) {
        glm::vec3 p = from;
        nav.RandomReachablePoint(from, random, p);
        return p;
    };
    std::vector<NavAgent*> agents;
    for (int i = 0; i < agentCount; ++i) {
        GameObject& walker = scene.CreateObject("Walker");
        walker.transform().SetPosition(somewhere({0, 0, 0}));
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
                agent->SetDestination(somewhere(agent->transform().position()));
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
    const int watchFrom = frames - 300;
    std::vector<glm::vec3> watched(agents.size());
    std::vector<int> handedOut(agents.size(), 0);
    for (int f = 0; f < frames; ++f) {
        if (f == watchFrom) {
            for (std::size_t i = 0; i < agents.size(); ++i) {
                watched[i] = agents[i]->transform().position();
                handedOut[i] = 0;
            }
        }
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (!agents[i]->pathPending() && agents[i]->remainingDistance() <= agents[i]->stoppingDistance) ++handedOut[i];
        }
        handOut(true);
        context.time.Advance(step);
        const auto start = std::chrono::steady_clock::now();
        scene.RunFrame();
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        totalMs += ms;
        result.worstMs = std::max(result.worstMs, ms);
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const glm::vec3 d = agents[i]->transform().position() - watched[i];
        if (handedOut[i] == 0 && d.x * d.x + d.z * d.z < 0.25f) ++result.stuck;
    }
    result.averageMs = totalMs / frames;
    return result;
}

// One path query at a time (FindPath) between random reachable points of the same yard: the
// microseconds a query takes on average, and how many of the paths turn.
struct QueryResult {
    double microseconds = 0.0;
    int turning = 0;
    double turningLength = 0.0;  // metres, on average over the paths with turns
    double buildMs = 0.0;        // the grid's build: cells, clearance, corner graph
};
QueryResult Queries(int count) {
    Yard yard;
    Random& random = yard.random;
    NavWorld& nav = yard.scene.navigation();
    // The grid is built on first use: the cells, their clearance and the corner graph.
    const auto buildStart = std::chrono::steady_clock::now();
    nav.IsWalkable({0, 0, 0});
    const auto buildEnd = std::chrono::steady_clock::now();
    std::vector<glm::vec3> from(count), to(count);
    for (int i = 0; i < count; ++i) {
        nav.RandomReachablePoint({0, 0, 0}, random, from[i]);
        nav.RandomReachablePoint(from[i], random, to[i]);
    }
    std::vector<glm::vec3> corners;
    corners.reserve(64);
    int turning = 0;
    double length = 0.0;  // of the paths with turns, metres
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        nav.FindPath(from[i], to[i], corners);
        if (corners.size() <= 2) continue;
        ++turning;
        for (std::size_t c = 0; c + 1 < corners.size(); ++c) {
            const glm::vec3 d = corners[c + 1] - corners[c];
            length += std::sqrt(static_cast<double>(d.x * d.x + d.z * d.z));
        }
    }
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::micro>(end - start).count() / count, turning,
            turning > 0 ? length / turning : 0.0,
            std::chrono::duration<double, std::milli>(buildEnd - buildStart).count()};
}

}  // namespace

int main(int argc, char** argv) {
    // "queries": only the path queries (for an instruction count under a profiler).
    if (argc > 1 && std::string_view(argv[1]) == "queries") {
        const QueryResult q = Queries(2000);
        std::printf("  grid build: %.2f ms\n", q.buildMs);
        std::printf("  path queries: %.2f us each on average over 2000 random pairs (%d with turns, %.1f m long on average)\n",
                    q.microseconds, q.turning, q.turningLength);
        return 0;
    }
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, "bench_nav", options)) return 2;
    const int frames = 1800;  // 30 s of game time
    if (!options.table) {
        std::printf("bench_nav: agents walking between random points, 60 x 80 yard, 12 obstacles, %d frames, medians of %d runs\n", frames,
                    options.runs);
    }
    for (const int count : {100, 1000}) {
        std::vector<double> average, worst, walks, stuck;
        for (int run = 0; run < options.runs; ++run) {
            const Result r = Run(count, frames);
            average.push_back(r.averageMs);
            worst.push_back(r.worstMs);
            walks.push_back(r.pathsFound);
            stuck.push_back(r.stuck);
        }
        PrintRow(options,
                 Format("Navigation frame, %d agents walking (%.0f walks finished in 30 s, %.0f stuck)", count, Median(walks), Median(stuck)),
                 Format("%.3f ms, worst %.3f ms", Median(average), Median(worst)));
    }
    std::vector<double> queries, builds;
    QueryResult last;
    for (int run = 0; run < options.runs; ++run) {
        last = Queries(2000);
        queries.push_back(last.microseconds);
        builds.push_back(last.buildMs);
    }
    PrintRow(options, Format("Path query, 2,000 random reachable pairs (%d with turns, %.1f m long on average)", last.turning, last.turningLength),
             Format("%.1f µs a query", Median(queries)), "≤ the reference's time", "**not met** (no reference measured yet)");
    PrintRow(options, "Navigation grid build (cells, clearance, corner graph) of that yard", Format("%.2f ms", Median(builds)));
    return 0;
}
