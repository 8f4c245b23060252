// scrapworks — the game: a window when there is a display, else (or with --headless) the same
// game at a fixed frame time.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "app/scrapworks/BotGuided.h"
#include "app/scrapworks/BotReport.h"
#include "app/scrapworks/CommandLine.h"
#include "app/scrapworks/PlayLoop.h"
#include "app/scrapworks/SaveTransfer.h"
#include "engine/core/RegularFile.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SceneView.h"
#include "engine/platform/Window.h"
#include "game/content/Scenes.h"

namespace {

// Renders the current scene offscreen and writes it as a PNG; false (and a message) on failure.
bool WriteScreenshot(Runtime& runtime, const CommandLine& options) {
    OffscreenContext offscreen;
    if (RenderResult r = offscreen.Create(options.widthPixels, options.heightPixels); !r) {
        std::fprintf(stderr, "scrapworks: error: cannot render a screenshot: %s\n", r.error.c_str());
        return false;
    }
    SceneView view;
    if (RenderResult r = view.Initialize(); !r) runtime.context.log.Error(r.error);
    offscreen.Bind();
    view.Draw(runtime.scene(), options.widthPixels, options.heightPixels);
    std::vector<std::uint8_t> pixels;
    if (RenderResult r = offscreen.ReadPixels(pixels); !r) {
        std::fprintf(stderr, "scrapworks: error: cannot read the frame: %s\n", r.error.c_str());
        return false;
    }
    if (RenderResult r = WritePng(options.screenshotPath, options.widthPixels, options.heightPixels, pixels.data()); !r) {
        std::fprintf(stderr, "scrapworks: error: %s\n", ReadableLine(r.error, 400).c_str());
        return false;
    }
    std::printf("Screenshot written to %s\n", options.screenshotPath.c_str());
    return true;
}

// Headless runs mix by game time; with --sound the mix went into the file as it was made, and
// the file is finished here (its header, the markers), every write checked.
bool WriteSound(Runtime& runtime, const CommandLine& options) {
    auto* mix = dynamic_cast<WavFileOutput*>(runtime.audio.output());
    std::string error;
    if (mix == nullptr || !mix->Close(error)) {
        std::fprintf(stderr, "scrapworks: cannot write the sound: %s\n", mix == nullptr ? "no mix" : error.c_str());
        return false;
    }
    std::printf("Sound written to %s (%d voices started)\n", options.soundPath.c_str(), runtime.audio.stats().started);
    return true;
}

// The files a run writes are regular files or nothing yet: a device, FIFO, socket or directory in
// their place is refused before the run (one line; false), never opened, replaced or renamed.
bool OutputPathsAreFiles(const CommandLine& options, const std::string& analyticsPath) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--screenshot", &options.screenshotPath},
        {"--report", &options.reportPath},
        {"the analytics log", &analyticsPath},
    };
    for (const auto& [what, path] : outputs) {
        if (path->empty()) continue;
        if (const std::string why = NotARegularFile(*path); !why.empty()) {
            std::fprintf(stderr, "scrapworks: error: %s %s: %s; the game writes only regular files\n", what,
                         ReadableLine(*path, 400).c_str(), why.c_str());
            return false;
        }
    }
    return true;
}

int RunHeadless(Runtime& runtime, const CommandLine& options) {
    // Whole frames until the game clock reaches the asked-for time (a small tolerance keeps
    // 10 s at 1/60 s from running a 601st frame on rounding).
    const auto frames = static_cast<long long>(options.seconds / options.frameSeconds + 1e-6);
    Bot bot;
    GuidedBot guided(options.seed);
    const BotMilestones* guidedMilestones = &guided;
    const BotMilestones* scriptedMilestones = &bot;
    const BotMilestones& played = options.guidedBot ? *guidedMilestones : *scriptedMilestones;
    BotReport report;
    std::string error;
    if (!options.reportPath.empty() && !report.Open(options.reportPath, error)) {
        std::fprintf(stderr, "scrapworks: %s\n", error.c_str());
        runtime.Shutdown();
        return 2;
    }
    for (long long i = 0; i < frames; ++i) {
        if (options.guidedBot) {
            guided.Update(runtime);
        } else if (options.bot) {
            bot.Update(runtime);
        }
        runtime.Frame(options.frameSeconds);
        if (options.bot) report.Update(runtime, played);
    }
    if (options.bot) {
        for (const std::string& line : played.MilestoneLines()) std::printf("%s\n", line.c_str());
    }
    if (!report.Close(error)) {
        std::fprintf(stderr, "scrapworks: %s\n", error.c_str());
        runtime.Shutdown();
        return 1;
    }
    const bool shot = options.screenshotPath.empty() || WriteScreenshot(runtime, options);
    const bool sound = options.soundPath.empty() || WriteSound(runtime, options);
    const bool saved = runtime.Shutdown();
    return shot && sound && saved ? 0 : 1;
}

int RunWindowed(Runtime& runtime, Window& window, const CommandLine& options) {
    PlayOptions play;
    if (options.secondsGiven) play.stopAtGameSeconds = options.seconds;
    PlayLoop loop(runtime, window, play);
    RunMainLoop(window, loop.Callbacks());
    // Closing the window saves and exits.
    return runtime.Shutdown() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "scrapworks: error: %s\n", parsed.error.c_str());
        return 2;
    }
    CommandLine options = parsed.options;
    const std::string savePath = options.savePath.empty() ? KeyValueStore::DefaultSavePath() : options.savePath;
    if (!options.exportSavePath.empty()) return ExportSave(savePath, options.exportSavePath);
    if (!options.importSavePath.empty()) return ImportSave(savePath, options.importSavePath);

    Runtime runtime;
    if (!options.inputPath.empty()) {
        InputScriptResult script = InputScript::Load(options.inputPath);
        if (!script.ok()) {
            std::fprintf(stderr, "scrapworks: error: %s\n", script.error.c_str());
            return 2;
        }
        runtime.SetScript(std::move(script.script));
    }

    std::unique_ptr<Window> window;
    if (!options.headless) {
        std::string error;
        if (Window::DisplayAvailable()) window = Window::Open({540, 960, "Scrapworks", true}, error);
        if (window == nullptr) {
            // No display: show what the game looks like instead.
            if (!options.secondsGiven) options.seconds = 5.0;
            if (options.screenshotPath.empty()) options.screenshotPath = "scrapworks.png";
            std::printf("No window (%s): running headless for %g s and writing a screenshot\n",
                        error.empty() ? "no display" : error.c_str(), options.seconds);
        }
    }

    if (window != nullptr) {
        // No sound device is fine: the game then plays silent (the device says so in one line).
        runtime.audio.SetOutput(OpenAudioDevice(runtime.context.log));
    } else if (options.soundPath.empty()) {
        runtime.audio.SetOutput(std::make_unique<BufferOutput>(options.soundSampleRate));
    } else {
        // Opened before anything runs: a path that is not a file is refused at once, untouched.
        std::string error;
        bool refused = false;
        auto wav = WavFileOutput::Open(options.soundPath, options.soundSampleRate, options.soundMarks, error, refused);
        if (wav == nullptr) {
            std::fprintf(stderr, "scrapworks: %s%s\n", refused ? "error: --sound: " : "cannot write the sound: ", error.c_str());
            return refused ? 2 : 1;
        }
        runtime.audio.SetOutput(std::move(wav));
    }
    runtime.input.SetScreenSize(options.widthPixels, options.heightPixels);
    runtime.OpenSave(options.savePath.empty() ? KeyValueStore::DefaultSavePath() : options.savePath);
    // One game owns a save while it runs; a path that is no file is left as it is (the store has
    // said which, in one line).
    if (runtime.store->refusal() == SaveRefusal::InUse) return 1;
    if (runtime.store->refusal() == SaveRefusal::NotAFile) return 2;
    if (!OutputPathsAreFiles(options, runtime.analytics.path())) return 2;
    runtime.SetSeed(options.seed);
    for (const CommandLine::Action& action : options.actions) runtime.QueueAction(action.name, action.atSeconds);
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(BuildGameScene);
    runtime.Start(0);

    return window != nullptr ? RunWindowed(runtime, *window, options) : RunHeadless(runtime, options);
}
