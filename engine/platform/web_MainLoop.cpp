// The browser's main loop: one frame per animation frame, stopped while the page is out of sight.
#include <emscripten.h>

#include <utility>

#include "engine/platform/MainLoop.h"
#include "engine/platform/Window.h"

namespace {

struct LoopState {
    MainLoopCallbacks callbacks;
    bool paused = false;
    bool stopped = false;  // the frame callback said no more: showing the page again resumes nothing
};

LoopState* g_loop = nullptr;  // the browser calls back with no context of its own

void OneFrame(void* state) {
    auto* loop = static_cast<LoopState*>(state);
    if (!loop->callbacks.frame(emscripten_get_now() / 1000.0)) {
        loop->stopped = true;
        emscripten_cancel_main_loop();
    }
}

// NOTE: "visibilitychange" covers switching tabs and locking the phone; "pagehide" is the last
// event a closing or reloading page is sure to get (mobile browsers often skip "unload"), and
// "pageshow" brings a page back from the back-forward cache.
EM_JS(void, ListenForPageVisibility, (), {
    var report = function(hidden) { Module['_MainLoopPageVisibility'](hidden ? 1 : 0); };
    document.addEventListener('visibilitychange', function() { report(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function() { report(true); });
    window.addEventListener('pageshow', function(e) { if (e.persisted) report(false); });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void MainLoopPageVisibility(int hidden) {
    if (g_loop == nullptr || g_loop->stopped) return;
    if (hidden != 0) {
        // Saved every time: a page hidden and then closed gets both events, and the second may
        // follow frames that ran in between.
        if (g_loop->callbacks.hidden) g_loop->callbacks.hidden();
        if (!g_loop->paused) {
            g_loop->paused = true;
            emscripten_pause_main_loop();
        }
    } else if (g_loop->paused) {
        g_loop->paused = false;
        if (g_loop->callbacks.shown) g_loop->callbacks.shown();
        emscripten_resume_main_loop();
    }
}

void RunMainLoop(Window&, MainLoopCallbacks callbacks) {
    // Lives as long as the page: the browser keeps calling the loop after main returns.
    g_loop = new LoopState{std::move(callbacks), false};
    ListenForPageVisibility();
    emscripten_set_main_loop_arg(OneFrame, g_loop, 0, 0);
}
