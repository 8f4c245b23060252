#include "engine/platform/Runtime.h"

#include "engine/platform/DebugPanel.h"

Runtime::Runtime() {
    context.input = &input;
    context.analytics = &analytics;
    context.social = &social;
    context.audio = &audio;
    context.haptics = &haptics;
}

Runtime::~Runtime() { Shutdown(); }

void Runtime::OpenSave(const std::string& path) {
    store = KeyValueStore::OpenFile(path, context.log);
    context.store = store.get();
    // Analytics events go to a file beside the save.
    const std::size_t slash = path.find_last_of('/');
    analytics = AnalyticsSink(slash == std::string::npos ? "analytics.jsonl" : path.substr(0, slash + 1) + "analytics.jsonl",
                              context.log, context.time);
}

void Runtime::UseMemorySave() {
    store = KeyValueStore::OpenMemory();
    context.store = store.get();
}

void Runtime::Start(int sceneIndex) {
    shutDown_ = false;
    if (store == nullptr) UseMemorySave();
    scenes.LoadNow(sceneIndex);
}

void Runtime::Frame(double deltaSeconds) {
    context.time.Advance(deltaSeconds);
    social.DeliverPending();
    if (script_) script_->Feed(input, context.time.timeAsDouble());
    input.BeginFrame();
    scenes.RunFrame();
    audio.Update(deltaSeconds);
    // The store logs a failing disk itself (once); the game keeps playing on memory.
    (void)store->Commit();
    if (!actions_.empty()) RunDueActions();
}

void Runtime::QueueAction(std::string name, double atSeconds) { actions_.push_back({std::move(name), atSeconds}); }

void Runtime::RunDueActions() {
    Scene* scene = scenes.current();
    DebugPanel* panel = scene != nullptr ? scene->FindService<DebugPanel>() : nullptr;
    if (panel == nullptr) return;
    for (std::size_t i = 0; i < actions_.size();) {
        if (context.time.timeAsDouble() + 1e-9 >= actions_[i].atSeconds && panel->Has(actions_[i].name)) {
            const std::string name = actions_[i].name;
            actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));
            panel->Invoke(name);
            (void)store->Commit();
        } else {
            ++i;
        }
    }
}

bool Runtime::Shutdown() {
    if (shutDown_) return savedAtShutdown_;
    shutDown_ = true;
    for (const PendingAction& a : actions_) context.log.Error("Debug action " + a.name + " never became available");
    actions_.clear();
    // The scene ends first: its components may still write the save as they go.
    scenes.Unload();
    if (store != nullptr && store->Commit() == CommitResult::Failed) {
        // The store said why when saving first failed; this is the last chance, and it is gone.
        context.log.Error("Runtime: could not save at exit; the changes since the last successful save are lost");
        savedAtShutdown_ = false;
    }
    return savedAtShutdown_;
}
