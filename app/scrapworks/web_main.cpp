// scrapworks in a browser page: the canvas is the window, touch is the finger, localStorage keeps
// the save. The page (index.html) shows the loading screen and any error; the address can ask for
//   ?bot=1   the scripted player plays
//   ?ff=N    fast-forward: N fixed game frames of 1/60 s per drawn frame (1 to 64)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/scrapworks/PlayLoop.h"
#include "app/scrapworks/YardView.h"
#include "engine/audio/Audio.h"
#include "engine/platform/DebugPanel.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/store/TextSave.h"
#include "game/content/Scenes.h"
#include "game/player/PlayerController.h"
#include "game/shell/Inventory.h"
#include "game/shell/UIManager.h"

namespace {

constexpr int MostFramesPerDraw = 64;

// Lives as long as the page: the browser keeps calling the loop after main returns.
struct WebGame {
    Runtime runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<PlayLoop> loop;
    bool ready = false;
    bool handedOver = false;  // another tab has the save: no more frames, no more writes
    std::string state;  // the last answer of PageGameState
    std::string saveText;  // the last answer of PageExportSave / PageImportSave
};
WebGame* g_game = nullptr;

EM_JS(int, PageQueryInt, (const char* name, int fallback), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null || value.length === 0) return fallback;
    var number = parseInt(value, 10);
    return isNaN(number) ? fallback : number;
});

EM_JS(void, PageShowError, (const char* text), {
    if (Module['showError']) Module['showError'](UTF8ToString(text));
});

EM_JS(void, PageGameReady, (), {
    if (Module['gameReady']) Module['gameReady']();
});

// The read-only state hook for tests and the curious: Module.gameState() in the console.
EM_JS(void, PageOfferState, (), {
    Module['gameState'] = function() {
        var state = JSON.parse(UTF8ToString(Module['_PageGameState']()));
        var page = Module['pageState'] || {};
        for (var name in page) state[name] = page[name];
        return state;
    };
    Module['pressDebugKey'] = function() { Module['_PagePressDebugKey'](); };
    Module['handOverSave'] = function(save) { return Module['_PageHandOverSave'](save ? 1 : 0) !== 0; };
    Module['exportSave'] = function() { return UTF8ToString(Module['_PageExportSave']()); };
    // Empty when the text was taken (the page then reloads), else why it was refused.
    Module['importSave'] = function(text) {
        var size = lengthBytesUTF8(text) + 1;
        var copy = _malloc(size);
        stringToUTF8(text, copy, size);
        var answer = UTF8ToString(Module['_PageImportSave'](copy));
        _free(copy);
        return answer;
    };
});

// After a hand-over no write may reach the page's storage (web_PlatformSave.cpp refuses them).
EM_JS(void, PageStopSaving, (), {
    Module['saveHandedOver'] = true;
});

// A stopped game is silent.
EM_JS(void, PageSuspendSound, (), {
    if (typeof AL !== 'undefined' && AL.contexts) {
        for (var id in AL.contexts) {
            var context = AL.contexts[id];
            if (context && context.audioCtx && context.audioCtx.state === 'running') context.audioCtx.suspend();
        }
    }
});

// The imported save, straight into the storage: the game that runs has stopped saving.
EM_JS(int, PageStoreSaveText, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

void AppendNumber(std::string& out, const char* name, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "\"%s\":%.6g,", name, value);
    out += buffer;
}

void AppendPoints(std::string& out, const char* name, const std::vector<GameObject*>& objects) {
    out += "\"";
    out += name;
    out += "\":[";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const glm::vec3 p = objects[i]->transform().position();
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s{\"x\":%.3f,\"z\":%.3f}", i == 0 ? "" : ",", static_cast<double>(p.x),
                      static_cast<double>(p.z));
        out += buffer;
    }
    out += "],";
}

// Browsers hold sound back until the player touches the page: every touch, click or key lets it
// go (after the first, resuming does nothing). Never consumes the event: the window's own
// handlers, on the canvas, still see it.
EM_BOOL ResumeSoundOnTouch(int, const EmscriptenTouchEvent*, void*) {
    ResumeAudioAfterGesture();
    return EM_FALSE;
}
EM_BOOL ResumeSoundOnMouse(int, const EmscriptenMouseEvent*, void*) {
    ResumeAudioAfterGesture();
    return EM_FALSE;
}
EM_BOOL ResumeSoundOnKey(int, const EmscriptenKeyboardEvent*, void*) {
    ResumeAudioAfterGesture();
    return EM_FALSE;
}

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return samples[at];
}

}  // namespace

// JSON of what a player can see: the wallet and the HUD's counters, where the worker, the piles
// and the loose parts are (ground x and z), the scripted player's milestones, and the game's
// frame times.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageGameState() {
    std::string& out = g_game->state;
    out = "{";
    Runtime& runtime = g_game->runtime;
    AppendNumber(out, "time", runtime.context.time.timeAsDouble());
    AppendNumber(out, "frames", runtime.context.time.frameCount());
    AppendNumber(out, "presses", static_cast<double>(runtime.input.pointerPressCount()));
    AppendNumber(out, "held", runtime.input.pointerHeld() ? 1 : 0);
    AppendNumber(out, "pointerX", runtime.input.pointerPixels().x);
    AppendNumber(out, "pointerY", runtime.input.pointerPixels().y);
    AppendNumber(out, "screenWidth", runtime.input.screenWidthPixels());
    AppendNumber(out, "screenHeight", runtime.input.screenHeightPixels());
    AppendNumber(out, "saving", runtime.store->hasPendingChanges() ? 0 : 1);
    if (Scene* scene = runtime.scenes.current(); scene != nullptr) {
        const DebugPanel* panel = scene->FindService<DebugPanel>();
        AppendNumber(out, "debugPanel", panel != nullptr && panel->isVisible() ? 1 : 0);
        // Where its buttons start: the panel keeps clear of the HUD's band under the counters.
        AppendNumber(out, "debugTopClearance", panel != nullptr ? panel->topClearancePixels() : 0.0f);
    }
    const bool inGame = PlayerController::instance != nullptr && ScrapyardSpawner::instance != nullptr;
    if (inGame) {
        AppendNumber(out, "gold", Inventory::gold());
        AppendNumber(out, "engineParts", Inventory::enginePartCount());
        if (UIManager* hud = UIManager::instance; hud != nullptr) {
            const UiText* gold = hud->goldText.Get();
            const UiText* parts = hud->enginePartText.Get();
            out += "\"hudGold\":\"" + JsonEscape(gold != nullptr ? gold->text : "") + "\",";
            out += "\"hudParts\":\"" + JsonEscape(parts != nullptr ? parts->text : "") + "\",";
        }
        const glm::vec3 worker = PlayerController::instance->transform().position();
        AppendNumber(out, "workerX", worker.x);
        AppendNumber(out, "workerZ", worker.z);
        AppendPoints(out, "piles", yard_view::StandingPiles());
        AppendPoints(out, "parts", yard_view::LooseEngineParts());
    }
    if (g_game->loop != nullptr) {
        const Bot& bot = g_game->loop->bot();
        AppendNumber(out, "botFirstCar", bot.firstCarSeconds);
        AppendNumber(out, "botFirstParking", bot.firstParkingSeconds);
        const std::vector<PlayLoop::CpuSample>& cpu = g_game->loop->cpuSamples();
        std::vector<double> frame, draw, both;
        for (const PlayLoop::CpuSample& s : cpu) {
            frame.push_back(s.frameMilliseconds);
            draw.push_back(s.drawMilliseconds);
            both.push_back(s.frameMilliseconds + s.drawMilliseconds);
        }
        AppendNumber(out, "cpuSamples", static_cast<double>(cpu.size()));
        AppendNumber(out, "frameMedianMs", Percentile(frame, 0.5));
        AppendNumber(out, "frameP95Ms", Percentile(frame, 0.95));
        AppendNumber(out, "drawMedianMs", Percentile(draw, 0.5));
        AppendNumber(out, "drawP95Ms", Percentile(draw, 0.95));
        AppendNumber(out, "cpuMedianMs", Percentile(both, 0.5));  // a drawn frame's game and drawing
        AppendNumber(out, "cpuP95Ms", Percentile(both, 0.95));
    }
    out += "\"ready\":";
    out += g_game->ready ? "true}" : "false}";
    return out.c_str();
}

// Another tab takes the save over: this game saves what it has (`save`; not when the other tab
// has written already, as that is newer), stops its frames and never writes again. 1 when what
// it had is saved.
extern "C" EMSCRIPTEN_KEEPALIVE int PageHandOverSave(int save) {
    if (g_game == nullptr || g_game->handedOver) return 1;
    bool saved = true;
    if (save != 0 && g_game->runtime.store != nullptr) {
        saved = g_game->runtime.store->Commit() != CommitResult::Failed;
    }
    g_game->handedOver = true;
    PageStopSaving();
    PageSuspendSound();
    return saved ? 1 : 0;
}

// The save as a save text (TextSave.h), every change of this frame included.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageExportSave() {
    g_game->saveText = g_game->runtime.store != nullptr ? ExportSaveText(*g_game->runtime.store) : std::string();
    return g_game->saveText.c_str();
}

// Replaces the save with a save text: empty when taken (this game then stops; the page reloads
// to play it), else the reason it was refused, and nothing changed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageImportSave(const char* text) {
    std::string& answer = g_game->saveText;
    answer.clear();
    auto check = KeyValueStore::OpenMemory();
    if (!ImportSaveText(text, *check, answer)) {
        answer = "this is not a Scrapworks save (" + answer + ")";
        return answer.c_str();
    }
    (void)PageHandOverSave(0);
    if (PageStoreSaveText(KeyValueStore::DefaultSavePath().c_str(), ExportSaveText(*check).c_str()) == 0) {
        answer = "the browser refused to store it";
    }
    return answer.c_str();
}

// F1 for a page without a keyboard (the page's debug button).
extern "C" EMSCRIPTEN_KEEPALIVE void PagePressDebugKey() {
    if (g_game != nullptr) g_game->runtime.input.PressKey(Key::F1);
}

int main() {
    g_game = new WebGame;
    PageOfferState();
    std::string error;
    g_game->window = Window::Open({540, 960, "Scrapworks", true}, error);
    if (g_game->window == nullptr) {
        PageShowError(("Scrapworks cannot start: " + error + ".").c_str());
        return 1;
    }
    SetAssetDirectory("/assets");  // the font is built into the download

    Runtime& runtime = g_game->runtime;
    // The browser's sound (none when it has no Web Audio: one line, and the game plays silent).
    runtime.audio.SetOutput(OpenAudioDevice(runtime.context.log));
    emscripten_set_touchend_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &ResumeSoundOnTouch);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &ResumeSoundOnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &ResumeSoundOnKey);
    runtime.OpenSave(KeyValueStore::DefaultSavePath());
    runtime.scenes.Add(BuildBootScene);
    runtime.scenes.Add(BuildGameScene);
    runtime.Start(0);

    PlayOptions options;
    options.bot = PageQueryInt("bot", 0) != 0;
    options.fixedFramesPerDraw = std::clamp(PageQueryInt("ff", 0), 0, MostFramesPerDraw);
    g_game->loop = std::make_unique<PlayLoop>(runtime, *g_game->window, options);
    MainLoopCallbacks callbacks = g_game->loop->Callbacks();
    // The loading screen stays up until the first picture is drawn.
    callbacks.frame = [frame = std::move(callbacks.frame)](double now) {
        if (g_game->handedOver) return false;
        const bool more = frame(now);
        if (!g_game->ready) {
            g_game->ready = true;
            PageGameReady();
        }
        return more;
    };
    RunMainLoop(*g_game->window, std::move(callbacks));
    return 0;
}
