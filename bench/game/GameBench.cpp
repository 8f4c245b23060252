// bench_game — what the whole game costs, headless, at 60 frames a second.
//
//   build-bench/bench/game/bench_game [--runs N] [--table]
//
// For each world (fresh, late, stress; bench/game/Worlds.h): the CPU time of a game frame
// (Runtime::Frame, median and 95th percentile over 30 s of play after 60 s of warming up) and
// the heap allocations in those frames; start to the first game frame on a fresh and on an
// existing save file; the peak memory of the game itself (the scrapworks binary, headless, for
// 10 s); and the scripted player's own cost beside the game it plays. Every figure is the median
// of N runs (default 5). --table prints the rows of docs/performance.md instead of prose.
//
// A plain program, never a test: the figures depend on the machine and on what else runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "bench/BenchTable.h"
#include "bench/game/ChildProcess.h"
#include "bench/game/HeapCounter.h"
#include "bench/game/Worlds.h"
#include "engine/platform/Runtime.h"
#include "game/content/Scenes.h"
#include "game/economy/Customer.h"
#include "game/economy/CustomerManager.h"
#include "game/tracks/TrackBase.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double Dt = 1.0 / 60.0;
constexpr int WarmFrames = 60 * 60;      // a minute of play: the crowd is in, the pools are full
constexpr int MeasuredFrames = 30 * 60;  // half a minute: several waves of customers come and go
constexpr std::uint64_t Seed = 20240601;

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A runtime that plays the game quietly on the given store.
void Quiet(Runtime& runtime) {
    runtime.context.log.SetEcho(false);
    runtime.SetSeed(Seed);
}

bool InGame(const Runtime& runtime) { return runtime.scenes.currentIndex() == 1; }

// ---- the game frame ----

struct FrameFigures {
    double medianUs = 0.0;
    double p95Us = 0.0;
    double allocationsPerFrame = 0.0;
    double mostAllocationsInAFrame = 0.0;
    double objects = 0.0;
    double customersOut = 0.0;  // customers active, averaged over the measured frames
    double cars = 0.0;          // cars parked on the tracks
};

FrameFigures MeasureWorld(World world) {
    Runtime runtime;
    Quiet(runtime);
    runtime.UseMemorySave();
    const SceneBuilder builder = PrepareWorld(world, *runtime.store);
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(builder);
    runtime.Start(0);
    for (int i = 0; i < WarmFrames; ++i) runtime.Frame(Dt);

    std::vector<double> times;
    times.reserve(MeasuredFrames);
    std::size_t allocations = 0;
    std::size_t most = 0;
    double customers = 0.0;
    for (int i = 0; i < MeasuredFrames; ++i) {
        const std::size_t before = HeapAllocations();
        const Clock::time_point start = Clock::now();
        runtime.Frame(Dt);
        const Clock::time_point end = Clock::now();
        const std::size_t made = HeapAllocations() - before;
        allocations += made;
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
    FrameFigures figures;
    figures.medianUs = Median(times);
    figures.p95Us = Percentile(times, 0.95);
    figures.allocationsPerFrame = static_cast<double>(allocations) / MeasuredFrames;
    figures.mostAllocationsInAFrame = static_cast<double>(most);
    figures.objects = static_cast<double>(runtime.scene().objectCount());
    figures.customersOut = customers / (MeasuredFrames / 60);
    std::vector<TrackBase*> tracks;
    runtime.scene().FindComponents(tracks);
    for (const TrackBase* track : tracks) {
        for (const int model : track->carIndexes) figures.cars += model >= 0 ? 1 : 0;
    }
    return figures;
}

// ---- start-up ----

// A folder for save files on the disk the build lives on (not /tmp, which may be in memory and
// would hide what a save's creation costs).
std::filesystem::path SaveFolder() {
    std::filesystem::path folder = std::filesystem::current_path() / "bench-saves";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void RemoveSave(const std::filesystem::path& save) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(save.string() + suffix);
    std::filesystem::remove(save.parent_path() / "analytics.jsonl");
}

// Microseconds from making the runtime (opening the save included) to the end of the first frame
// of the game scene.
double StartToFirstGameFrame(const std::filesystem::path& save) {
    const Clock::time_point start = Clock::now();
    Runtime runtime;
    Quiet(runtime);
    runtime.OpenSave(save.string());
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(BuildGameScene);
    runtime.Start(0);
    while (!InGame(runtime)) runtime.Frame(Dt);
    runtime.Frame(Dt);
    const double us = Microseconds(Clock::now() - start);
    runtime.Shutdown();
    return us;
}

// A save file holding the late game, as the game itself would have left it.
void WriteLateSaveFile(const std::filesystem::path& save) {
    Runtime runtime;
    Quiet(runtime);
    runtime.OpenSave(save.string());
    WriteLateSave(*runtime.store);
    runtime.Shutdown();
}

// ---- the scripted player ----

struct BotFigures {
    double botUs = 0.0;   // Bot::Update per frame, mean
    double gameUs = 0.0;  // Runtime::Frame per frame, mean
    double framesAllocating = 0.0;  // game frames (not the bot's) that allocated, after the first minute
    double allocations = 0.0;       // what they allocated in all
};

BotFigures MeasureBot() {
    Runtime runtime;
    Quiet(runtime);
    runtime.UseMemorySave();
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(BuildGameScene);
    runtime.Start(0);
    Bot bot;
    Clock::duration botTime{};
    Clock::duration gameTime{};
    constexpr int Frames = 180 * 60;  // three minutes: scrap, the first cars, the first bills
    BotFigures figures;
    for (int i = 0; i < Frames; ++i) {
        const Clock::time_point a = Clock::now();
        bot.Update(runtime);
        const std::size_t before = HeapAllocations();
        const Clock::time_point b = Clock::now();
        runtime.Frame(Dt);
        const Clock::time_point c = Clock::now();
        const std::size_t made = HeapAllocations() - before;
        if (i >= 60 * 60 && made > 0) {
            ++figures.framesAllocating;
            figures.allocations += static_cast<double>(made);
        }
        botTime += b - a;
        gameTime += c - b;
    }
    figures.botUs = Microseconds(botTime) / Frames;
    figures.gameUs = Microseconds(gameTime) / Frames;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    if (!ParseBenchOptions(argc, argv, "bench_game", options)) return 2;
    const int runs = options.runs;
    if (!options.table) std::printf("bench_game: headless, 1/60 s frames, medians of %d runs\n", runs);

    // The game frame in each world.
    double freshPerObjectNs = 0.0;
    for (const World world : {World::Fresh, World::Late, World::Stress}) {
        std::vector<double> medians, p95s, allocations, most, objects, customers, cars;
        for (int run = 0; run < runs; ++run) {
            const FrameFigures f = MeasureWorld(world);
            medians.push_back(f.medianUs);
            p95s.push_back(f.p95Us);
            allocations.push_back(f.allocationsPerFrame);
            most.push_back(f.mostAllocationsInAFrame);
            objects.push_back(f.objects);
            customers.push_back(f.customersOut);
            cars.push_back(f.cars);
        }
        const double median = Median(medians);
        const double perObjectNs = median * 1000.0 / Median(objects);
        if (world == World::Fresh) freshPerObjectNs = perObjectNs;
        const std::string name(WorldName(world));
        const std::string what = Format("%.0f objects, %.0f customers out, %.0f cars", Median(objects), Median(customers), Median(cars));
        const std::string figure = Format("median %.1f µs, p95 %.1f µs", median, Median(p95s));
        if (world == World::Fresh) PrintRow(options, "Game frame, fresh save (" + what + ")", figure, "", "");
        if (world == World::Late) PrintRow(options, "Game frame, late save (" + what + ")", figure, "≤ 25 µs", Verdict(median <= 25.0));
        if (world == World::Stress) PrintRow(options, "Game frame, stress world (" + what + ")", figure, "≤ 250 µs", Verdict(median <= 250.0));
        PrintRow(options, "Cost per object, " + name, Format("%.0f ns", perObjectNs), world == World::Fresh ? "" : "flat from fresh (≤ 1.1×)",
            world == World::Fresh ? "" : Verdict(perObjectNs <= freshPerObjectNs * 1.1));
        PrintRow(options, "Heap allocations per steady frame, " + name, Format("%.2f (at most %.0f in one frame)", Median(allocations), Median(most)), "0",
            Verdict(Median(most) == 0.0));
    }

    // Start-up, on save files.
    const std::filesystem::path folder = SaveFolder();
    const std::filesystem::path save = folder / "save.db";
    std::vector<double> fresh, existing;
    for (int run = 0; run < runs; ++run) {
        RemoveSave(save);
        fresh.push_back(StartToFirstGameFrame(save));
        RemoveSave(save);
        WriteLateSaveFile(save);
        existing.push_back(StartToFirstGameFrame(save));
    }
    PrintRow(options, "Start to the first game frame, fresh save (in the process)", Format("%.1f ms", Median(fresh) / 1000.0), "≤ 15 ms", Verdict(Median(fresh) <= 15000.0));
    PrintRow(options, "Start to the first game frame, existing late save (in the process)", Format("%.1f ms", Median(existing) / 1000.0), "", "");

    // The game binary itself: launch to exit after its first game frame (the boot scene's two
    // frames and one of the game; exit commits and closes the save), and its peak memory over 10 s.
    std::vector<double> bareLaunch, freshLaunch, existingLaunch, freshMb, lateMb;
    for (int run = 0; run < runs; ++run) {
        bareLaunch.push_back(RunChild({SCRAPWORKS_BINARY, "--no-such-option"}).wallMilliseconds);
        RemoveSave(save);
        freshLaunch.push_back(RunChild({SCRAPWORKS_BINARY, "--headless", "--seconds", "0.05", "--save", save.string()}).wallMilliseconds);
        existingLaunch.push_back(RunChild({SCRAPWORKS_BINARY, "--headless", "--seconds", "0.05", "--save", save.string()}).wallMilliseconds);
    }
    for (int run = 0; run < std::min(runs, 3); ++run) {
        RemoveSave(save);
        freshMb.push_back(RunChild({SCRAPWORKS_BINARY, "--headless", "--seconds", "10", "--save", save.string()}).peakMegabytes);
        RemoveSave(save);
        WriteLateSaveFile(save);
        lateMb.push_back(RunChild({SCRAPWORKS_BINARY, "--headless", "--seconds", "10", "--save", save.string()}).peakMegabytes);
    }
    PrintRow(options, "The game binary, launch to exit at an unknown option: the process start alone", Format("%.1f ms", Median(bareLaunch)));
    PrintRow(options, "The game binary, launch to exit after the first game frame, fresh save", Format("%.1f ms", Median(freshLaunch)));
    PrintRow(options, "The game binary, launch to exit after the first game frame, existing save", Format("%.1f ms", Median(existingLaunch)));
    PrintRow(options, "Peak memory, the game headless for 10 s, fresh save", Format("%.1f MB", Median(freshMb)));
    PrintRow(options, "Peak memory, the game headless for 10 s, late save", Format("%.1f MB", Median(lateMb)));
    std::filesystem::remove_all(folder);

    // The scripted player.
    std::vector<double> botUs, gameUs, allocatingFrames, playAllocations;
    for (int run = 0; run < runs; ++run) {
        const BotFigures f = MeasureBot();
        botUs.push_back(f.botUs);
        gameUs.push_back(f.gameUs);
        allocatingFrames.push_back(f.framesAllocating);
        playAllocations.push_back(f.allocations);
    }
    PrintRow(options, "Game frames that allocate while the scripted player plays (minutes 2 and 3 of a fresh save: parts, cars, races, bills)",
             Format("%.0f of 7200 frames, %.0f allocations in all", Median(allocatingFrames), Median(playAllocations)));
    PrintRow(options, "Scripted player (Bot::Update) beside the game it plays, fresh save, 3 min",
        Format("%.2f µs against %.1f µs a frame (%.2f×)", Median(botUs), Median(gameUs), Median(botUs) / Median(gameUs)), "< 1×",
        Verdict(Median(botUs) < Median(gameUs)));
    return 0;
}
