#include "game/shell/UIManager.h"

#include <charconv>

#include "engine/tween/Tween.h"
#include "engine/view/View.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"

namespace {

// prefix and value in decimal, written without a temporary string (no allocation per gain).
void SetLabel(UiText& label, std::string_view prefix, int value) {
    char buffer[24];
    std::size_t length = 0;
    for (const char c : prefix) buffer[length++] = c;
    const auto result = std::to_chars(buffer + length, buffer + sizeof buffer, value);
    label.text.assign(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

const UIManager::PopupKind UIManager::PartKind{&UIManager::partGainedPrefab, &UIManager::partGainedParent,
                                               &UIManager::partGainedPool, &UIManager::partGainedTexts,
                                               &UIManager::enginePartText};
const UIManager::PopupKind UIManager::MoneyKind{&UIManager::moneyGainedPrefab, &UIManager::moneyGainedParent,
                                                &UIManager::moneyGainedPool, &UIManager::moneyGainedTexts,
                                                &UIManager::goldText};

void UIManager::Awake() {
    instance = this;
    SaveKeys::Bind(scene());
}

void UIManager::Start() {
    UpdateGold();
    UpdateEngineParts();
}

void UIManager::UpdateGold() {
    if (UiText* label = goldText.Get()) SetLabel(*label, "", Inventory::gold());
}

void UIManager::UpdateEngineParts() {
    if (UiText* label = enginePartText.Get()) SetLabel(*label, "", Inventory::enginePartCount());
}

void UIManager::SpawnPartGained(glm::vec3 worldPositon, int count) { Spawn(PartKind, worldPositon, count); }

void UIManager::SpawnMoneyGained(glm::vec3 worldPositon, int count) { Spawn(MoneyKind, worldPositon, count); }

GameObject* UIManager::GetPartGainedFromPool(int& index) { return TakePopup(PartKind, index); }

GameObject* UIManager::GetMoneyGainedFromPool(int& index) { return TakePopup(MoneyKind, index); }

GameObject* UIManager::TakePopup(const PopupKind& kind, int& index) {
    std::vector<Ref<GameObject>>& pool = this->*kind.pool;
    std::vector<Ref<UiText>>& texts = this->*kind.texts;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        GameObject* popup = pool[i].Get();
        // Free means its own flag is off, whatever its parents say.
        if (popup != nullptr && !popup->isDestroyed() && !popup->activeSelf()) {
            index = static_cast<int>(i);
            return popup;
        }
    }
    GameObject* prefab = (this->*kind.prefab).Get();
    if (prefab == nullptr) {
        index = -1;
        return nullptr;
    }
    GameObject& clone = scene().Clone(*prefab, (this->*kind.parent).Get());
    // NOTE: the two lists grow together, a missing label included, so entry i stays popup i's.
    texts.emplace_back(clone.GetComponentInChildren<UiText>(true));
    pool.emplace_back(&clone);
    index = static_cast<int>(pool.size()) - 1;
    return &clone;
}

void UIManager::Spawn(const PopupKind& kind, glm::vec3 worldPositon, int count) {
    int index = -1;
    GameObject* popup = TakePopup(kind, index);
    if (popup == nullptr) return;

    const glm::vec3 start = StartPoint(worldPositon);
    popup->transform().SetLocalPosition(LocalPositionAt(*popup, glm::vec2(start), start.z));
    popup->SetActive(true);
    if (UiText* label = (this->*kind.texts)[index].Get()) SetLabel(*label, "+", count);

    const glm::vec3 risen = LocalPositionAt(*popup, ScreenPoint(*popup) + glm::vec2(0.0f, RisePixels), start.z);
    const bool isMoney = &kind == &MoneyKind;
    // Captures fit the callback's small buffer. The popup is the tween's target, so the callback
    // only runs while it exists; the HUD is looked up again, since it may have gone meanwhile.
    scene().tweens().MoveLocal(*popup, risen, RiseSeconds).OnComplete([popup, isMoney] {
        if (UIManager* hud = instance) {
            hud->FlyToCounter(*popup, isMoney);
        } else {
            popup->SetActive(false);
        }
    });
}

void UIManager::FlyToCounter(GameObject& popup, bool isMoney) {
    const PopupKind& kind = isMoney ? MoneyKind : PartKind;
    const UiText* counter = (this->*kind.counter).Get();
    const glm::vec3 here = popup.transform().localPosition();
    const glm::vec3 target = counter != nullptr ? LocalPositionAt(popup, ScreenPoint(counter->gameObject()), here.z) : here;
    GameObject* flying = &popup;
    scene().tweens().MoveLocal(popup, target, FlightSeconds).OnComplete([flying] { flying->SetActive(false); });
}

glm::vec3 UIManager::StartPoint(glm::vec3 worldPositon) {
    const GameObject* worker = FindWorker();
    const glm::vec3 above = (worker != nullptr ? worker->transform().position() : worldPositon) + glm::vec3(0.0f, 1.0f, 0.0f);
    const ViewSystem* view = scene().FindService<ViewSystem>();
    if (const Camera* camera = view != nullptr ? view->mainCamera() : nullptr) return camera->WorldToScreenPoint(above);
    // No camera to project through: the middle of the screen.
    const glm::vec2 middle = scene().Service<UiSystem>().screenSizePixels() * 0.5f;
    return {middle.x, middle.y, 0.0f};
}

GameObject* UIManager::FindWorker() {
    // NOTE: the worker is the object tagged "Player" (the one that carries the player
    // controller); looked up once and kept while it lives.
    if (GameObject* worker = worker_.Get(); worker != nullptr && !worker->isDestroyed()) return worker;
    worker_ = nullptr;
    search_.clear();
    scene().FindComponents<Component>(search_);
    for (Component* component : search_) {
        if (component->gameObject().CompareTag("Player") && !component->gameObject().isDestroyed()) {
            worker_ = &component->gameObject();
            break;
        }
    }
    search_.clear();
    return worker_.Get();
}

glm::vec3 UIManager::LocalPositionAt(GameObject& element, glm::vec2 screenPixels, float depth) const {
    UiRect* rect = element.GetComponent<UiRect>();
    if (rect == nullptr) return {screenPixels.x, screenPixels.y, depth};
    // The UI service knows every parent's offset and scale: let it place the element, read where
    // that is in the parent's space, and put it back.
    Transform& t = element.transform();
    const glm::vec3 before = t.localPosition();
    scene().Service<UiSystem>().SetScreenPosition(*rect, screenPixels);
    const glm::vec3 placed = t.localPosition();
    t.SetLocalPosition(before);
    return {placed.x, placed.y, depth};
}

glm::vec2 UIManager::ScreenPoint(GameObject& element) const {
    const UiRect* rect = element.GetComponent<UiRect>();
    if (rect == nullptr) return glm::vec2(element.transform().localPosition());
    const UiPixelRect area = scene().Service<UiSystem>().ScreenRect(*rect);
    return area.min + rect->pivot * area.size();
}
