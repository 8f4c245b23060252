/*
 * Keeps a list of scene builders and at most one live Scene: LoadScene only notes an index, and
 * RunFrame hands it to LoadNow once the frame has returned, so no scene is deleted while its own
 * code is running.
 */
#include "engine/core/SceneManager.h"

#include <string>

SceneManager::SceneManager(Context& context) : context_(&context) { context.sceneManager = this; }

SceneManager::~SceneManager() {
    // Done while the context still points here, so OnDisable and OnDestroy calls can reach the
    // manager.
    current_.reset();
    if (context_->sceneManager == this) context_->sceneManager = nullptr;
}

int SceneManager::Add(Builder builder) {
    builders_.push_back(std::move(builder));
    return static_cast<int>(builders_.size()) - 1;
}

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        context_->log.Error("No scene with index " + std::to_string(index));
        return;
    }
    pendingIndex_ = index;
}

void SceneManager::LoadNow(int index) {
    if (index < 0 || index >= sceneCount()) {
        context_->log.Error("No scene with index " + std::to_string(index));
        return;
    }
    // The old scene goes first: its objects let go of what they hold before the new ones wake.
    current_.reset();
    current_ = std::make_unique<Scene>(*context_);
    currentIndex_ = index;
    builders_[index](*current_);
    if (onLoaded_) onLoaded_(*current_);
    current_->Begin();
}

void SceneManager::Unload() {
    current_.reset();
    currentIndex_ = -1;
    pendingIndex_ = -1;
}

void SceneManager::RunFrame() {
    if (current_ != nullptr) current_->RunFrame();
    if (pendingIndex_ >= 0) {
        const int index = pendingIndex_;
        // Cleared before the load, so a LoadScene call made while the new scene builds or wakes
        // survives until the next RunFrame.
        pendingIndex_ = -1;
        LoadNow(index);
    }
}
