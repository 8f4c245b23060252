// bench_game — what the whole game costs, headless, at 60 frames a second.
//
//   build-bench/bench/game/bench_game [--runs N] [--table]
//
// The game is measured as it ships: on a save file that commits what changes, with its sound
// mixed at the device's rate (44.1 kHz) every frame. For each world (fresh, late, played, stress;
// bench/game/Worlds.h): the CPU time of a game frame (Runtime::Frame, median and 95th percentile
// over 30 s of play after 60 s of warming up) and every heap call of the process in those
// frames (HeapCounter.h); the instructions of a late frame, counted by callgrind; the cold start
// (a fresh process of its own, from making the runtime to the end of the game scene's first
// frame) with that process's wall time; the peak memory of the game binary itself (headless,
// 10 s, read at its exit: ChildProcess.h); and the scripted player's own cost beside the game it
// plays. Every figure is the median of N runs (default 5). --table prints the rows of
// docs/performance.md instead of prose.
//
// Two modes are for its own child processes:
//   bench_game --cold-start SAVE           one cold start on SAVE; prints its microseconds
//   bench_game --frame-instructions WORLD  warms WORLD up, then runs CountedFrames frames
//                                          through CountedFrame (what callgrind is told to count)
//
// A plain program, never a test: the figures depend on the machine and on what else runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "bench/BenchTable.h"
#include "bench/game/ChildProcess.h"
#include "bench/game/HeapCounter.h"
#include "bench/game/Worlds.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Runtime.h"
#include "game/content/Scenes.h"
#include "game/economy/Customer.h"
#include "game/economy/CustomerManager.h"
#include "game/economy/MoneySpawner.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/TrackBase.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double Dt = 1.0 / 60.0;
constexpr int WarmFrames = 60 * 60;      // a minute of play: the crowd is in, the pools are full
constexpr int MeasuredFrames = 30 * 60;  // half a minute: several waves of customers come and go
constexpr int CountedFrames = 10 * 60;   // frames whose instructions callgrind counts
constexpr int DeviceRate = 44100;        // a sound device's rate: what a player's game mixes at
constexpr std::uint64_t Seed = 20240601;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A runtime that plays the game quietly, its sound mixed at the device's rate (and not kept).
void Quiet(Runtime& runtime) {
    runtime.context.log.SetEcho(false);
    runtime.SetSeed(Seed);
    runtime.audio.SetOutput(std::make_unique<BufferOutput>(DeviceRate, 0.0));
}

bool InGame(const Runtime& runtime) { return runtime.scenes.currentIndex() == 1; }

// ---- save files ----

// A folder for save files on the disk the build lives on (not /tmp, which may be in memory and
// would hide what a save's creation costs).
std::filesystem::path SaveFolder() {
    std::filesystem::path folder = std::filesystem::current_path() / "bench-saves";
    std::filesystem::create_directories(folder);
    return folder;
}

void RemoveSave(const std::filesystem::path& save) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(save.string() + suffix);
    std::filesystem::remove(save.parent_path() / "analytics.jsonl");
}

// ---- the game frame ----

// A world on a new save file, its scenes added and started; the scripted player drives it when
// the world is a played one (before each frame: its own cost is never counted with the frame's).
struct WorldRun {
    Runtime runtime;
    Bot bot;
    World world;

    WorldRun(World w, const std::filesystem::path& save) : world(w) {
        Quiet(runtime);
        RemoveSave(save);
        runtime.OpenSave(save.string());
        const SceneBuilder builder = PrepareWorld(world, *runtime.store);
        runtime.scenes.Add(BuildBootScene);
        runtime.scenes.Add(builder);
        runtime.Start(0);
    }
    ~WorldRun() { runtime.Shutdown(); }
    void Play() {
        if (WorldPlayed(world)) bot.Update(runtime);
    }
};

struct FrameFigures {
    double medianUs = 0.0;
    double p95Us = 0.0;
    double heapCallsPerFrame = 0.0;
    double mostHeapCallsInAFrame = 0.0;
    double objects = 0.0;
    double customersOut = 0.0;  // customers active, averaged over the measured frames
    double cars = 0.0;          // cars parked on the tracks
    double billsLanded = 0.0;   // bills paid onto the stacks during the measured frames
    double billsCollected = 0.0;
};

// Bills on every stack of the save now.
int StackedBills(const Runtime& runtime, const std::vector<MoneySpawner*>& stacks) {
    int bills = 0;
    for (const MoneySpawner* stack : stacks) bills += runtime.store->GetInt(SaveKeys::ForObject(stack->id(), SaveKeys::MoneyCountSuffix));
    return bills;
}

FrameFigures MeasureWorld(World world, const std::filesystem::path& save) {
    WorldRun run(world, save);
    Runtime& runtime = run.runtime;
    for (int i = 0; i < WarmFrames; ++i) {
        run.Play();
        runtime.Frame(Dt);
    }
    std::vector<MoneySpawner*> stacks;
    runtime.scene().FindComponents(stacks);

    std::vector<double> times;
    times.reserve(MeasuredFrames);
    std::size_t calls = 0;
    std::size_t most = 0;
    double customers = 0.0;
    FrameFigures figures;
    for (int i = 0; i < MeasuredFrames; ++i) {
        run.Play();
        const int billsBefore = StackedBills(runtime, stacks);
        const HeapCount before = CountHeap();
        const Clock::time_point start = Clock::now();
        runtime.Frame(Dt);
        const Clock::time_point end = Clock::now();
        const std::size_t made = (CountHeap() - before).calls;
        const int billsChange = StackedBills(runtime, stacks) - billsBefore;
        if (billsChange > 0) figures.billsLanded += billsChange;
        if (billsChange < 0) figures.billsCollected -= billsChange;
        calls += made;
        most = std::max(most, made);
        times.push_back(Microseconds(end - start));
        if (i % 60 == 0 && CustomerManager::instance != nullptr) {
            int out = 0;
            for (const Ref<Customer>& customer : CustomerManager::instance->customerPool) {
                if (customer && customer->gameObject().activeInHierarchy()) ++out;
            }
            customers += out;
        }
    }
    figures.medianUs = Median(times);
    figures.p95Us = Percentile(times, 0.95);
    figures.heapCallsPerFrame = static_cast<double>(calls) / MeasuredFrames;
    figures.mostHeapCallsInAFrame = static_cast<double>(most);
    figures.objects = static_cast<double>(runtime.scene().objectCount());
    figures.customersOut = customers / (MeasuredFrames / 60);
    std::vector<TrackBase*> tracks;
    runtime.scene().FindComponents(tracks);
    for (const TrackBase* track : tracks) {
        for (const int model : track->carIndexes) figures.cars += model >= 0 ? 1 : 0;
    }
    return figures;
}

// What callgrind counts (--toggle-collect): one frame of the game, nothing of the player's.
__attribute__((noinline)) void CountedFrame(Runtime& runtime) { runtime.Frame(Dt); }

// The --frame-instructions mode, run under callgrind.
int RunFramesForCallgrind(World world) {
    WorldRun run(world, SaveFolder() / ("instructions-" + std::string(WorldName(world)) + ".db"));
    for (int i = 0; i < WarmFrames; ++i) {
        run.Play();
        run.runtime.Frame(Dt);
    }
    for (int i = 0; i < CountedFrames; ++i) {
        run.Play();
        CountedFrame(run.runtime);
    }
    return 0;
}

// Instructions of one frame of the world: this program run again under callgrind, counting only
// inside CountedFrame; 0 when valgrind is missing or fails.
double FrameInstructions(const char* self, World world) {
    const std::filesystem::path out = SaveFolder() / "callgrind.out";
    std::filesystem::remove(out);
    const ChildRun run = RunChild({"/usr/bin/valgrind", "--tool=callgrind", "--toggle-collect=*CountedFrame*",
                                   "--callgrind-out-file=" + out.string(), self, "--frame-instructions", std::string(WorldName(world))});
    if (!run.ok) return 0.0;
    std::FILE* file = std::fopen(out.string().c_str(), "r");
    if (file == nullptr) return 0.0;
    char line[512];
    double total = 0.0;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, "totals:", 7) == 0 || std::strncmp(line, "summary:", 8) == 0) total = std::strtod(line + 8, nullptr);
    }
    std::fclose(file);
    std::filesystem::remove(out);
    return total / CountedFrames;
}

// ---- start-up ----

// The --cold-start mode: what main does, from making the runtime (the save opened or made on the
// disk) through the boot scene to the end of the game scene's first frame, in this fresh process.
// Prints the microseconds.
int RunColdStart(const char* save) {
    const Clock::time_point start = Clock::now();
    Runtime runtime;
    Quiet(runtime);
    runtime.input.SetScreenSize(540, 960);
    runtime.OpenSave(save);
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(BuildGameScene);
    runtime.Start(0);
    while (!InGame(runtime)) runtime.Frame(Dt);
    runtime.Frame(Dt);
    const double us = Microseconds(Clock::now() - start);
    runtime.Shutdown();
    std::printf("%.1f\n", us);
    return 0;
}

struct ColdStart {
    double inProcessUs = 0.0;  // 0 when the child failed
    double wallMs = 0.0;       // the child process, launch to exit
};

ColdStart MeasureColdStart(const char* self, const std::filesystem::path& save) {
    const ChildRun run = RunChild({self, "--cold-start", save.string()});
    ColdStart figures;
    if (run.ok) figures.inProcessUs = std::strtod(run.output.c_str(), nullptr);
    figures.wallMs = run.wallMilliseconds;
    return figures;
}

// A save file holding a late game (its stacks part-full), as playing would have left it.
void WriteLateSaveFile(const std::filesystem::path& save) {
    Runtime runtime;
    Quiet(runtime);
    runtime.OpenSave(save.string());
    WriteLateSave(*runtime.store, PlayedStackBills);
    runtime.Shutdown();
}

// ---- the scripted player ----

struct BotFigures {
    double botUs = 0.0;             // Bot::Update per frame, mean
    double gameUs = 0.0;            // Runtime::Frame per frame, mean
    double framesAllocating = 0.0;  // game frames (not the bot's) that made heap calls, after the first minute
    double heapCalls = 0.0;         // the heap calls they made in all
};

BotFigures MeasureBot(const std::filesystem::path& save) {
    WorldRun run(World::Fresh, save);
    Runtime& runtime = run.runtime;
    Clock::duration botTime{};
    Clock::duration gameTime{};
    constexpr int Frames = 180 * 60;  // three minutes: scrap, the first cars, the first bills
    BotFigures figures;
    for (int i = 0; i < Frames; ++i) {
        const Clock::time_point a = Clock::now();
        run.bot.Update(runtime);
        const HeapCount before = CountHeap();
        const Clock::time_point b = Clock::now();
        runtime.Frame(Dt);
        const Clock::time_point c = Clock::now();
        const std::size_t made = (CountHeap() - before).calls;
        if (i >= 60 * 60 && made > 0) {
            ++figures.framesAllocating;
            figures.heapCalls += static_cast<double>(made);
        }
        botTime += b - a;
        gameTime += c - b;
    }
    figures.botUs = Microseconds(botTime) / Frames;
    figures.gameUs = Microseconds(gameTime) / Frames;
    return figures;
}

World WorldNamed(const char* name) {
    for (const World world : {World::Fresh, World::Late, World::Played, World::Stress}) {
        if (WorldName(world) == name) return world;
    }
    return World::Fresh;
}

}  // namespace

int main(int argc, char** argv) {
    const char* self = argv[0];
    if (argc == 3 && std::strcmp(argv[1], "--cold-start") == 0) return RunColdStart(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--frame-instructions") == 0) return RunFramesForCallgrind(WorldNamed(argv[2]));
    // The late save alone, for looking at the game on it with other tools (heaptrack, massif).
    if (argc == 3 && std::strcmp(argv[1], "--write-late-save") == 0) {
        WriteLateSaveFile(argv[2]);
        return 0;
    }
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, "bench_game", options)) return 2;
    const int runs = options.runs;
    if (!options.table) std::printf("bench_game: headless, 1/60 s frames, sound mixed at %d Hz, medians of %d runs\n", DeviceRate, runs);
    const std::filesystem::path folder = SaveFolder();
    const std::filesystem::path save = folder / "save.db";

    // The game frame in each world.
    double freshPerObjectNs = 0.0;
    for (const World world : {World::Fresh, World::Late, World::Played, World::Stress}) {
        std::vector<double> medians, p95s, calls, most, objects, customers, cars, landed, collected;
        for (int run = 0; run < runs; ++run) {
            const FrameFigures f = MeasureWorld(world, save);
            medians.push_back(f.medianUs);
            p95s.push_back(f.p95Us);
            calls.push_back(f.heapCallsPerFrame);
            most.push_back(f.mostHeapCallsInAFrame);
            objects.push_back(f.objects);
            customers.push_back(f.customersOut);
            cars.push_back(f.cars);
            landed.push_back(f.billsLanded);
            collected.push_back(f.billsCollected);
        }
        const double median = Median(medians);
        const double perObjectNs = median * 1000.0 / Median(objects);
        if (world == World::Fresh) freshPerObjectNs = perObjectNs;
        const std::string name(WorldName(world));
        std::string what = Format("%.0f objects, %.0f customers out, %.0f cars", Median(objects), Median(customers), Median(cars));
        if (world == World::Played) what += Format("; %.0f bills landed and %.0f collected in 30 s", Median(landed), Median(collected));
        const std::string figure = Format("median %.1f µs, p95 %.1f µs", median, Median(p95s));
        if (world == World::Fresh) PrintRow(options, "Game frame, fresh save (" + what + ")", figure, "", "");
        if (world == World::Late) PrintRow(options, "Game frame, late save, full stacks (" + what + ")", figure, "", "");
        if (world == World::Played) PrintRow(options, "Game frame, late save played: money lands and is collected (" + what + ")", figure, "", "");
        if (world == World::Stress) PrintRow(options, "Game frame, stress world (" + what + ")", figure, "≤ 250 µs", Verdict(median <= 250.0));
        PrintRow(options, "Cost per object, " + name, Format("%.0f ns", perObjectNs), world == World::Fresh ? "" : "flat from fresh (≤ 1.1×)",
                 world == World::Fresh ? "" : Verdict(perObjectNs <= freshPerObjectNs * 1.1));
        const bool late = world == World::Late || world == World::Played;
        PrintRow(options, "Heap calls per steady frame (malloc, free, new...), " + name,
                 Format("%.3f (at most %.0f in one frame)", Median(calls), Median(most)), late ? "0" : "", late ? Verdict(Median(most) == 0.0) : "");
    }

    // Instructions of a late frame (one run: callgrind's count repeats).
    for (const World world : {World::Late, World::Played}) {
        const double instructions = FrameInstructions(self, world);
        const std::string measure = std::string("Instructions of a game frame (callgrind), ") +
                                    (world == World::Late ? "late save, full stacks" : "late save played");
        if (instructions > 0.0) {
            PrintRow(options, measure, Format("%.0fk", instructions / 1000.0), "≤ 220k", Verdict(instructions <= 220000.0));
        } else {
            PrintRow(options, measure, "not measured (valgrind failed or missing)", "≤ 220k", Verdict(false));
        }
    }

    // Cold start: each a process of its own, on a new save and on a late one.
    std::vector<double> freshUs, freshWall, lateUs, lateWall;
    for (int run = 0; run < runs; ++run) {
        RemoveSave(save);
        const ColdStart fresh = MeasureColdStart(self, save);
        RemoveSave(save);
        WriteLateSaveFile(save);
        const ColdStart late = MeasureColdStart(self, save);
        freshUs.push_back(fresh.inProcessUs);
        freshWall.push_back(fresh.wallMs);
        lateUs.push_back(late.inProcessUs);
        lateWall.push_back(late.wallMs);
    }
    PrintRow(options, "Cold start, fresh save: a new process, making the runtime to the end of the first game frame",
             Format("%.1f ms (the process, launch to exit: %.1f ms)", Median(freshUs) / 1000.0, Median(freshWall)), "≤ 5 ms", Verdict(Median(freshUs) > 0.0 && Median(freshUs) <= 5000.0));
    PrintRow(options, "Cold start, existing late save (as above)",
             Format("%.1f ms (the process, launch to exit: %.1f ms)", Median(lateUs) / 1000.0, Median(lateWall)), "≤ 5 ms", Verdict(Median(lateUs) > 0.0 && Median(lateUs) <= 5000.0));

    // The game binary itself: launch to exit after its first game frame (the boot scene's two
    // frames and one of the game; exit commits and closes the save), and its own peak memory
    // over 10 s headless, read at its exit.
    std::vector<double> bareLaunch, freshLaunch, freshMb, lateMb;
    for (int run = 0; run < runs; ++run) {
        bareLaunch.push_back(RunChild({SCRAPWORKS_BINARY, "--no-such-option"}).wallMilliseconds);
        RemoveSave(save);
        freshLaunch.push_back(RunChild({SCRAPWORKS_BINARY, "--headless", "--seconds", "0.05", "--save", save.string()}).wallMilliseconds);
    }
    bool peaksKnown = true;
    for (int run = 0; run < std::min(runs, 3); ++run) {
        RemoveSave(save);
        const ChildRun fresh = RunChild({SCRAPWORKS_BINARY, "--headless", "--seconds", "10", "--save", save.string()}, true);
        RemoveSave(save);
        WriteLateSaveFile(save);
        const ChildRun late = RunChild({SCRAPWORKS_BINARY, "--headless", "--seconds", "10", "--save", save.string()}, true);
        peaksKnown = peaksKnown && fresh.ok && late.ok && fresh.peakKnown && late.peakKnown;
        freshMb.push_back(fresh.peakMebibytes);
        lateMb.push_back(late.peakMebibytes);
    }
    PrintRow(options, "The game binary, launch to exit at an unknown option: the process start alone", Format("%.1f ms", Median(bareLaunch)));
    PrintRow(options, "The game binary, launch to exit after the first game frame, fresh save", Format("%.1f ms", Median(freshLaunch)));
    for (const bool fresh : {true, false}) {
        const double mib = Median(fresh ? freshMb : lateMb);
        PrintRow(options, std::string("Peak memory (VmHWM at exit), the game binary headless for 10 s, ") + (fresh ? "fresh save" : "late save"),
                 peaksKnown ? Format("%.1f MiB", mib) : "not measured (the child could not be held at its exit)", "≤ 10 MiB", Verdict(peaksKnown && mib <= 10.0));
    }

    // The scripted player.
    std::vector<double> botUs, gameUs, allocatingFrames, playCalls;
    for (int run = 0; run < runs; ++run) {
        const BotFigures f = MeasureBot(save);
        botUs.push_back(f.botUs);
        gameUs.push_back(f.gameUs);
        allocatingFrames.push_back(f.framesAllocating);
        playCalls.push_back(f.heapCalls);
    }
    PrintRow(options, "Game frames that make heap calls while the scripted player plays (minutes 2 and 3 of a fresh save: parts, cars, races, bills)",
             Format("%.0f of 7200 frames, %.0f heap calls in all", Median(allocatingFrames), Median(playCalls)));
    PrintRow(options, "Scripted player (Bot::Update) beside the game it plays, fresh save, 3 min",
             Format("%.2f µs against %.1f µs a frame (%.2f×)", Median(botUs), Median(gameUs), Median(botUs) / Median(gameUs)), "< 1×",
             Verdict(Median(botUs) < Median(gameUs)));
    RemoveSave(save);
    std::filesystem::remove_all(folder);
    return 0;
}
