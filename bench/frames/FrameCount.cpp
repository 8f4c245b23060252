// bench_frames — game frames of one world, for counting their instructions.
//
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrames*'
//            build/bench/frames/bench_frames late [--warm 3600] [--frames 600] [--rate 44100]
//   (one command line)
//
// Plays a world of bench/game/Worlds.h headless at 1/60 s: --warm frames first (a minute by
// default: the crowd is in, the pools are full), then --frames frames inside MeasuredFrames,
// the one function callgrind is told to count, so its total over --frames is the cost of a
// frame. Sound is mixed into a buffer at --rate samples a second, as the game mixes for a device
// (44,100 by default); --rate 0 gives the game no output, so nothing is mixed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "bench/game/Worlds.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Runtime.h"
#include "game/content/Scenes.h"

namespace {

constexpr double Dt = 1.0 / 60.0;

// Kept out of line: callgrind counts what runs inside it.
[[gnu::noinline]] void MeasuredFrames(Runtime& runtime, int frames) {
    for (int i = 0; i < frames; ++i) runtime.Frame(Dt);
}

bool ReadCount(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 10'000'000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* usage = "usage: bench_frames fresh|late|stress [--warm FRAMES] [--frames FRAMES] [--rate HZ]\n";
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    World world = World::Late;
    if (name == "fresh") {
        world = World::Fresh;
    } else if (name == "stress") {
        world = World::Stress;
    } else if (name != "late") {
        std::fputs(usage, stderr);
        return 2;
    }
    int warm = 60 * 60, frames = 600, rate = 44100;
    for (int i = 2; i < argc; i += 2) {  // an option and its value
        int* target = std::strcmp(argv[i], "--warm") == 0 ? &warm : std::strcmp(argv[i], "--frames") == 0 ? &frames
                                                                : std::strcmp(argv[i], "--rate") == 0     ? &rate
                                                                                                          : nullptr;
        if (target == nullptr || i + 1 >= argc || !ReadCount(argv[i + 1], *target) ||
            (target == &rate && rate != 0 && (rate < 8000 || rate > 48000))) {
            std::fputs(usage, stderr);
            return 2;
        }
    }

    Runtime runtime;
    runtime.context.log.SetEcho(false);
    runtime.SetSeed(20240601);
    if (rate > 0) runtime.audio.SetOutput(std::make_unique<BufferOutput>(rate, 0.0));
    runtime.UseMemorySave();
    const SceneBuilder builder = PrepareWorld(world, *runtime.store);
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(builder);
    runtime.Start(0);
    for (int i = 0; i < warm; ++i) runtime.Frame(Dt);
    MeasuredFrames(runtime, frames);
    std::printf("bench_frames: %s world, %d frames after %d, %zu objects, sound %s\n", WorldName(world).data(), frames, warm,
                runtime.scene().objectCount(), rate > 0 ? "mixed" : "off");
    return 0;
}
