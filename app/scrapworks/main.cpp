// scrapworks — the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/scrapworks/CommandLine.h"
#include "app/scrapworks/DemoScenes.h"
#include "engine/platform/Runtime.h"

int main(int argc, char** argv) {
    const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "scrapworks: %s\n", parsed.error.c_str());
        return 2;
    }
    const CommandLine& options = parsed.options;

    Runtime runtime;
    if (!options.inputPath.empty()) {
        InputScriptResult script = InputScript::Load(options.inputPath);
        if (!script.Ok()) {
            std::fprintf(stderr, "scrapworks: %s\n", script.error.c_str());
            return 2;
        }
        runtime.SetScript(std::move(script.script));
    }
    if (!options.headless) std::printf("scrapworks: no window on this build yet; running headless\n");

    runtime.OpenSave(options.savePath.empty() ? KeyValueStore::DefaultSavePath() : options.savePath);
    runtime.SetSeed(options.seed);
    for (const CommandLine::Action& action : options.actions) runtime.QueueAction(action.name, action.atSeconds);
    runtime.scenes.Add(BuildDemoBoot);
    runtime.scenes.Add(BuildDemoGame);
    runtime.Start(0);

    // Whole frames until the game clock reaches the asked-for time (a small tolerance keeps
    // 10 s at 1/60 s from running a 601st frame on rounding).
    const auto frames = static_cast<long long>(options.seconds / options.frameSeconds + 1e-6);
    for (long long i = 0; i < frames; ++i) runtime.Frame(options.frameSeconds);
    runtime.Shutdown();
    return 0;
}
