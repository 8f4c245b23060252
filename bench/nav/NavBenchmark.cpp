// What a frame of agents costs: N agents walking between random points on a 60 x 80 yard with a
// dozen obstacles, each given a new point as it arrives. Only the scene's frame is timed (the
// agents' searches, walking and keeping apart); handing out destinations is not. Then one path
// query at a time on that yard, beside the reference library's query (ReferenceNav.h) on its own
// navigation mesh of the same ground and boxes, over the same pairs: time and instructions.
//
//   bench_nav [--runs N] [--table]      every row
//   bench_nav queries [N]               only our queries, N batches (to run under a profiler)
//   bench_nav --query-instructions ours|reference   the queries callgrind counts (see below)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "bench/BenchTable.h"
#include "engine/core/Core.h"
#include "engine/nav/Navigation.h"
#ifdef SCRAPWORKS_REFERENCE_NAV
#include <time.h>
#include <unistd.h>
#include "bench/game/ChildProcess.h"
#include "bench/nav/ReferenceNav.h"
#endif

namespace {

struct Result {
    double averageMs = 0.0;
    double worstMs = 0.0;
    int pathsFound = 0;
    int stuck = 0;  // on their way, yet moved under half a metre over the last five seconds
};

// The benchmarks' yard: a 60 x 80 ground of 0.5 m cells with a dozen boxes turned at random,
// in a scene of its own, with the world begun (agents join as they are added). The open floor
// (no boxes), or one 10 m box at the centre turned 45°, are the reference comparison's known cases.
struct Yard {
    Context context;
    Scene scene{context};
    Random& random = context.random;
    std::vector<GameObject*> boxes;

    explicit Yard(int boxCount = 12, bool centreBox = false) {
        context.log.SetEcho(false);
        context.random.Seed(7);
        GameObject& ground = scene.CreateObject("Ground");
        NavSurface& surface = ground.AddComponent<NavSurface>();
        surface.size = {60, 80};
        surface.cellSize = 0.5f;
        for (int i = 0; i < boxCount; ++i) {
            GameObject& box = scene.CreateObject("Box");
            boxes.push_back(&box);
            box.transform().SetPosition({random.Range(-24.0f, 24.0f), 0, random.Range(-34.0f, 34.0f)});
            box.transform().SetEulerAngles({0, random.Range(0.0f, 90.0f), 0});
            box.AddComponent<NavObstacle>().size = {random.Range(2.0f, 8.0f), 2, random.Range(2.0f, 8.0f)};
        }
        if (centreBox) {
            GameObject& box = scene.CreateObject("Box");
            boxes.push_back(&box);
            box.transform().SetEulerAngles({0, 45.0f, 0});
            box.AddComponent<NavObstacle>().size = {10, 2, 10};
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

// One path query at a time between random reachable points of the yard: the pairs, drawn once
// per yard (the same pairs for every run and both libraries).
struct Pairs {
    std::vector<glm::vec3> from, to;
};
Pairs DrawPairs(Yard& yard, int count) {
    NavWorld& nav = yard.scene.navigation();
    Pairs pairs;
    pairs.from.resize(static_cast<std::size_t>(count));
    pairs.to.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        nav.RandomReachablePoint({0, 0, 0}, yard.random, pairs.from[static_cast<std::size_t>(i)]);
        nav.RandomReachablePoint(pairs.from[static_cast<std::size_t>(i)], yard.random, pairs.to[static_cast<std::size_t>(i)]);
    }
    return pairs;
}

// What a batch of queries found: how many paths turn, how long those are, and each path's
// length (in xz), for comparing the two libraries' answers.
struct Answers {
    int turning = 0;
    int failed = 0;               // no complete path
    double turningLength = 0.0;   // metres, summed over the paths with turns
    std::vector<double> lengths;  // per pair
};

double PathLength(const std::vector<glm::vec3>& corners) {
    double length = 0.0;
    for (std::size_t c = 0; c + 1 < corners.size(); ++c) {
        const glm::vec3 d = corners[c + 1] - corners[c];
        length += std::sqrt(static_cast<double>(d.x * d.x + d.z * d.z));
    }
    return length;
}

void Tally(Answers& answers, std::size_t i, const std::vector<glm::vec3>& corners, bool complete) {
    const double length = PathLength(corners);
    answers.lengths[i] = length;
    answers.failed += complete ? 0 : 1;
    if (corners.size() <= 2) return;
    ++answers.turning;
    answers.turningLength += length;
}

// Our queries over the pairs (what callgrind counts with --toggle-collect=*CountedOurQueries*).
__attribute__((noinline)) void CountedOurQueries(NavWorld& nav, const Pairs& pairs, std::size_t begin, std::size_t end,
                                                 std::vector<glm::vec3>& corners, Answers& answers) {
    for (std::size_t i = begin; i < end; ++i) {
        const NavPathStatus status = nav.FindPath(pairs.from[i], pairs.to[i], corners);
        Tally(answers, i, corners, status == NavPathStatus::Complete);
    }
}

using Clock = std::chrono::steady_clock;

struct QueryResult {
    double microseconds = 0.0;  // a query, on average
    Answers answers;
    double buildMs = 0.0;  // the grid's build: cells, clearance, corner graph
};
QueryResult Queries(int count) {
    Yard yard;
    NavWorld& nav = yard.scene.navigation();
    // The grid is built on first use: the cells, their clearance and the corner graph.
    const auto buildStart = Clock::now();
    nav.IsWalkable({0, 0, 0});
    const auto buildEnd = Clock::now();
    const Pairs pairs = DrawPairs(yard, count);
    std::vector<glm::vec3> corners;
    corners.reserve(64);
    QueryResult result;
    result.answers.lengths.assign(static_cast<std::size_t>(count), 0.0);
    const auto start = Clock::now();
    CountedOurQueries(nav, pairs, 0, pairs.from.size(), corners, result.answers);
    const auto end = Clock::now();
    result.microseconds = std::chrono::duration<double, std::micro>(end - start).count() / count;
    result.buildMs = std::chrono::duration<double, std::milli>(buildEnd - buildStart).count();
    return result;
}

#ifdef SCRAPWORKS_REFERENCE_NAV

// The reference's navigation mesh of the yard: the same ground, the same boxes (their corners
// from their objects' transforms), the same agent radius; voxels of 0.2 m, so the radius is a
// whole number of them (the grid's cells are 0.5 m; the mesh's edges follow the boxes closer).
std::unique_ptr<ReferenceNav> BuildReference(Yard& yard) {
    std::vector<ReferenceBox> boxes;
    for (GameObject* object : yard.boxes) {
        const Transform& t = object->transform();
        const glm::vec3 size = object->GetComponent<NavObstacle>()->size * t.lossyScale();
        ReferenceBox& box = boxes.emplace_back();
        const float sx[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, sz[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 p = t.position() + t.rotation() * glm::vec3(sx[i] * size.x, 0.0f, sz[i] * size.z);
            box.corners[i] = {p.x, p.z};
        }
        box.height = 2.0f;
    }
    ReferenceSettings settings;
    settings.agentRadius = yard.scene.navigation().agentRadius();
    auto reference = std::make_unique<ReferenceNav>();
    if (!reference->Build({60.0f, 80.0f}, boxes, settings)) return nullptr;
    return reference;
}

// The reference's queries over the same pairs (--toggle-collect=*CountedReferenceQueries*).
__attribute__((noinline)) void CountedReferenceQueries(ReferenceNav& reference, const Pairs& pairs, std::size_t begin, std::size_t end,
                                                       std::vector<glm::vec3>& corners, Answers& answers) {
    for (std::size_t i = begin; i < end; ++i) {
        const bool complete = reference.FindPath(pairs.from[i], pairs.to[i], corners);
        Tally(answers, i, corners, complete);
    }
}

// Both libraries' queries over the same pairs, side by side: blocks of 100 pairs, ours then the
// reference's on the first block, the other way round on the next, and so on, each timed by the
// thread's own CPU clock (time the process spends switched out, on a shared machine, counts for
// neither). Microseconds a query, ours and the reference's; the reference's answers kept.
struct SideBySide {
    double ours = 0.0;
    double reference = 0.0;
};
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) * 1e-3;
}
SideBySide TimeSideBySide(NavWorld& nav, ReferenceNav& reference, const Pairs& pairs, Answers& theirs) {
    std::vector<glm::vec3> corners;
    corners.reserve(64);
    Answers ours;
    ours.lengths.assign(pairs.from.size(), 0.0);
    theirs = Answers{};
    theirs.lengths.assign(pairs.from.size(), 0.0);
    SideBySide result;
    constexpr std::size_t kBlock = 100;
    for (std::size_t begin = 0; begin < pairs.from.size(); begin += kBlock) {
        const std::size_t end = std::min(begin + kBlock, pairs.from.size());
        const bool oursFirst = (begin / kBlock) % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const double start = ThreadMicroseconds();
            if ((turn == 0) == oursFirst) {
                CountedOurQueries(nav, pairs, begin, end, corners, ours);
                result.ours += ThreadMicroseconds() - start;
            } else {
                CountedReferenceQueries(reference, pairs, begin, end, corners, theirs);
                result.reference += ThreadMicroseconds() - start;
            }
        }
    }
    result.ours /= static_cast<double>(pairs.from.size());
    result.reference /= static_cast<double>(pairs.from.size());
    return result;
}

// The instrument's known case: on the open floor both libraries find the straight path, the
// same length; with one box in the way both go round it, lengths within a few per cent. Prints
// what it found (on the error output, beside the table); false when the two disagree.
bool CheckReference() {
    struct Case {
        const char* what;
        int boxes;
        bool centreBox;
        glm::vec3 from, to;
        int corners;       // -1: any number
        double tolerance;  // of the lengths, relative
    };
    const Case cases[] = {
        {"open floor, straight across", 0, false, {-20, 0, -30}, {20, 0, 30}, 2, 0.01},
        {"open floor, along the edge", 0, false, {-29, 0, -39}, {-29, 0, 39}, 2, 0.01},
        {"round a box turned 45°", 0, true, {0, 0, -20}, {0, 0, 20}, -1, 0.03},
    };
    bool ok = true;
    for (const Case& c : cases) {
        Yard yard(c.boxes, c.centreBox);
        yard.scene.navigation().IsWalkable({0, 0, 0});
        auto reference = BuildReference(yard);
        if (!reference) {
            std::fprintf(stderr, "  reference check, %s: the mesh was not built\n", c.what);
            return false;
        }
        std::vector<glm::vec3> ours, theirs;
        yard.scene.navigation().FindPath(c.from, c.to, ours);
        const bool complete = reference->FindPath(c.from, c.to, theirs);
        const double a = PathLength(ours), b = PathLength(theirs);
        const bool agrees = complete && std::abs(a - b) <= c.tolerance * a &&
                            (c.corners < 0 || (static_cast<int>(ours.size()) == c.corners && static_cast<int>(theirs.size()) == c.corners));
        std::fprintf(stderr, "  reference check, %s: ours %zu corners %.2f m, the reference's %zu corners %.2f m: %s\n", c.what, ours.size(), a,
                     theirs.size(), b, agrees ? "agree" : "DISAGREE");
        ok = ok && agrees;
    }
    return ok;
}

// The --query-instructions mode, run under callgrind: the yard, the pairs, then one batch of
// queries (ours or the reference's) inside the function callgrind counts.
int RunQueriesForCallgrind(std::string_view which) {
    Yard yard;
    NavWorld& nav = yard.scene.navigation();
    nav.IsWalkable({0, 0, 0});
    const Pairs pairs = DrawPairs(yard, 2000);
    std::vector<glm::vec3> corners;
    corners.reserve(64);
    Answers answers;
    answers.lengths.assign(pairs.from.size(), 0.0);
    if (which == "ours") {
        CountedOurQueries(nav, pairs, 0, pairs.from.size(), corners, answers);
        return 0;
    }
    auto reference = BuildReference(yard);
    if (!reference) return 1;
    CountedReferenceQueries(*reference, pairs, 0, pairs.from.size(), corners, answers);
    return 0;
}

// Instructions of one query, ours or the reference's: this program again under callgrind,
// counting only inside the batch; 0 when valgrind is missing or fails.
double QueryInstructions(const char* self, const char* which) {
    const std::string out = "/tmp/bench_nav-callgrind-" + std::to_string(::getpid()) + ".out";
    const std::string counted = std::strcmp(which, "ours") == 0 ? "--toggle-collect=*CountedOurQueries*" : "--toggle-collect=*CountedReferenceQueries*";
    const ChildRun run = RunChild({"/usr/bin/valgrind", "--tool=callgrind", counted, "--callgrind-out-file=" + out, self, "--query-instructions", which});
    double total = 0.0;
    if (run.ok) {
        if (std::FILE* file = std::fopen(out.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, file) != nullptr) {
                if (std::strncmp(line, "totals:", 7) == 0 || std::strncmp(line, "summary:", 8) == 0) total = std::strtod(line + 8, nullptr);
            }
            std::fclose(file);
        }
    }
    std::remove(out.c_str());
    return total / 2000.0;
}

#endif  // SCRAPWORKS_REFERENCE_NAV

}  // namespace

int main(int argc, char** argv) {
    // "queries": only the path queries (for an instruction count under a profiler).
    if (argc > 1 && std::string_view(argv[1]) == "queries") {
        QueryResult q = Queries(2000);
        for (int repeat = argc > 2 ? std::atoi(argv[2]) : 1; repeat > 1; --repeat) q = Queries(2000);  // queries N: N batches
        std::printf("  grid build: %.2f ms\n", q.buildMs);
        std::printf("  path queries: %.2f us each on average over 2000 random pairs (%d with turns, %.1f m long on average)\n",
                    q.microseconds, q.answers.turning, q.answers.turning > 0 ? q.answers.turningLength / q.answers.turning : 0.0);
        double total = 0.0;  // every path's length: a change to the search shows in its last digits
        for (const double length : q.answers.lengths) total += length;
        std::printf("  all paths: %.4f m\n", total);
        return 0;
    }
#ifdef SCRAPWORKS_REFERENCE_NAV
    if (argc > 2 && std::string_view(argv[1]) == "--query-instructions") return RunQueriesForCallgrind(argv[2]);
#endif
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
    std::vector<double> queries, builds, mine, theirs, ratios;  // mine, theirs: side by side
    QueryResult last;
#ifdef SCRAPWORKS_REFERENCE_NAV
    // The reference beside ours: its mesh built once from the same yard, both timed side by side
    // in each run over the same pairs (TimeSideBySide).
    const bool checked = CheckReference();
    Yard referenceYard;
    referenceYard.scene.navigation().IsWalkable({0, 0, 0});
    const Pairs referencePairs = DrawPairs(referenceYard, 2000);
    std::unique_ptr<ReferenceNav> reference = checked ? BuildReference(referenceYard) : nullptr;
    Answers theirAnswers;
#endif
    for (int run = 0; run < options.runs; ++run) {
        last = Queries(2000);
        queries.push_back(last.microseconds);
        builds.push_back(last.buildMs);
#ifdef SCRAPWORKS_REFERENCE_NAV
        if (reference) {
            const SideBySide both = TimeSideBySide(referenceYard.scene.navigation(), *reference, referencePairs, theirAnswers);
            mine.push_back(both.ours);
            theirs.push_back(both.reference);
            ratios.push_back(both.ours / both.reference);
        }
#endif
    }
    const std::string pairs = Format("Path query, 2,000 random reachable pairs (%d with turns, %.1f m long on average), against the reference",
                                     last.answers.turning, last.answers.turning > 0 ? last.answers.turningLength / last.answers.turning : 0.0);
    if (ratios.empty()) {
        PrintRow(options, pairs, Format("%.1f µs a query", Median(queries)), "≤ 1×", "**not met** (the reference was not measured)");
    } else {
#ifdef SCRAPWORKS_REFERENCE_NAV
        // How the answers compare: each pair's path length, ours over the reference's.
        std::vector<double> lengthRatios;
        int within = 0;
        for (std::size_t i = 0; i < last.answers.lengths.size(); ++i) {
            if (theirAnswers.lengths[i] <= 0.0) continue;
            const double r = last.answers.lengths[i] / theirAnswers.lengths[i];
            lengthRatios.push_back(r);
            within += std::abs(r - 1.0) <= 0.05 ? 1 : 0;
        }
        const double ours = QueryInstructions(argv[0], "ours");
        const double refs = QueryInstructions(argv[0], "reference");
        const double ratio = Median(ratios);
        std::string figure = Format("%.2f µs a query, the reference's %.2f µs: **%.2f×** its time", Median(mine), Median(theirs), ratio);
        if (ours > 0.0 && refs > 0.0) figure += Format("; %.0fk against %.0fk instructions (callgrind): %.2f×", ours / 1000.0, refs / 1000.0, ours / refs);
        figure += Format("; lengths ours/its median %.3f, %d of %zu within 5%%, %d of its paths short of the end", Median(lengthRatios), within,
                         lengthRatios.size(), theirAnswers.failed);
        PrintRow(options, pairs, figure, "≤ 1×", Verdict(ratio <= 1.0));
#endif
    }
    PrintRow(options, "Navigation grid build (cells, clearance, corner graph) of that yard", Format("%.2f ms", Median(builds)));
    return 0;
}
