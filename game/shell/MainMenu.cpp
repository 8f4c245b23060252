#include "game/shell/MainMenu.h"

#include "engine/platform/Sinks.h"
#include "engine/tween/Tween.h"

namespace {

// The completion callback of the social service. It holds only the service, which lives in the
// runtime, so it may run long after the boot scene is gone.
void OnSocialInitialized(SocialSink* social) {
    if (social->isInitialized()) social->ActivateApp();
    // A failed start leaves no trace: no retry, no message.
}

}  // namespace

void MainMenu::Awake() {
    // The one game-wide ease of every tween that names none (popups, panels, bills...).
    TweenEngine::SetDefaultEase(Ease::OutQuad);

    SocialSink* social = scene().context().social;
    if (social == nullptr) return;
    if (social->isInitialized()) {
        social->ActivateApp();
        return;
    }
    social->Initialize([social] { OnSocialInitialized(social); });
}

void MainMenu::Start() { scene().sequences().Start(*this, Boot()); }

Sequence MainMenu::Boot() {
    co_await wait::endOfFrame();
    if (AnalyticsSink* analytics = scene().context().analytics) analytics->Initialize();
    co_await wait::endOfFrame();
    if (scene().context().sceneManager != nullptr) scene().sceneManager().LoadScene(GameSceneIndex);
}
