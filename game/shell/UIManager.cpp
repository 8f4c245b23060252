/*
 * Draws the HUD over the world: wallet counters, "+N" popups, refusal notes, a banner, and the
 * screen area left free for other things. A gain enters through Spawn, which merges it into a
 * popup rising at the same place or takes one from a pool; LateUpdate holds it over its world
 * point until EndRise hands it to FlyToCounter. Pool, texts and states are parallel lists, so one
 * index means one popup in all three. Tween callbacks look up the live instance instead of
 * capturing this. Screen y counts upwards, so max.y is the top edge.
 */
#include "game/shell/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/platform/DebugPanel.h"
#include "engine/tween/Tween.h"
#include "engine/view/View.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "game/shell/Worker.h"

namespace {

// prefix and value in decimal, written without a temporary string (no allocation per gain).
void SetLabel(UiText& label, std::string_view prefix, int value) {
    // An int takes at most 11 characters, so a prefix must stay within 13; the callers here pass
    // nothing or "+".
    char buffer[24];
    std::size_t length = 0;
    for (const char c : prefix) buffer[length++] = c;
    const auto result = std::to_chars(buffer + length, buffer + sizeof buffer, value);
    label.text.assign(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

// Pointers to members let one set of methods serve both kinds. Spawn tells the kinds apart by
// address, so a PopupKind must be passed by reference, never copied.
const UIManager::PopupKind UIManager::PartKind{&UIManager::partGainedPrefab, &UIManager::partGainedParent,
                                               &UIManager::partGainedPool, &UIManager::partGainedTexts,
                                               &UIManager::enginePartText, &UIManager::partStates_};
const UIManager::PopupKind UIManager::MoneyKind{&UIManager::moneyGainedPrefab, &UIManager::moneyGainedParent,
                                                &UIManager::moneyGainedPool, &UIManager::moneyGainedTexts,
                                                &UIManager::goldText, &UIManager::moneyStates_};

void UIManager::Awake() {
    instance = this;
}

void UIManager::Start() {
    UpdateGold();
    UpdateEngineParts();
}

void UIManager::Update() {
    if (DebugPanel* panel = scene().FindService<DebugPanel>()) {
        const UiSystem& ui = scene().Service<UiSystem>();
        panel->SetTopClearancePixels(ui.screenSizePixels().y - FreeArea().max.y);
    }
}

UiPixelRect UIManager::FreeArea() const {
    const UiSystem& ui = scene().Service<UiSystem>();
    UiPixelRect free = ui.safeAreaRect();
    const float gap = BandGapPixels * ui.scaleFactor();
    const float middle = ui.screenSizePixels().y * 0.5f;
    for (const Ref<UiRect>& element : bandElements) {
        if (!element || !element->gameObject().activeInHierarchy()) continue;
        free.max.y = std::min(free.max.y, ui.ScreenRect(*element).min.y - gap);
    }
    for (const Ref<UiRect>& panel : keepClearOf) {
        if (!panel || !panel->gameObject().activeInHierarchy()) continue;
        const UiPixelRect area = ui.ScreenRect(*panel);
        // An area without width or height covers nothing, yet would still pull an edge to its
        // position, so it is passed over.
        if (area.size().x <= 0.0f || area.size().y <= 0.0f) continue;
        // A panel along the bottom lifts the floor; one hanging from the top lowers the ceiling.
        if (area.center().y < middle) {
            // With a middle of 960, a panel from 0 to 400 has its centre at 200 and raises the
            // floor to 400 plus the gap; one from 1500 to 1920 lowers the ceiling to 1500 minus
            // the gap.
            free.min.y = std::max(free.min.y, area.max.y + gap);
        } else {
            free.max.y = std::min(free.max.y, area.min.y - gap);
        }
    }
    // Panels from both sides can cross. The edges then meet halfway, a floor of 1100 and a ceiling
    // of 900 both becoming 1000, so min.y never exceeds max.y.
    if (free.min.y > free.max.y) free.min.y = free.max.y = (free.min.y + free.max.y) * 0.5f;
    return free;
}

UiPixelRect UIManager::FreeAreaOf(Scene& scene) {
    if (const UIManager* hud = instance.Get(); hud != nullptr && &hud->scene() == &scene) return hud->FreeArea();
    return scene.Service<UiSystem>().safeAreaRect();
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

// The popup returned is not marked as taken: until the caller switches it on, a switched-off one
// can be returned again.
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

// Merging is tried first, at the unlifted start point; only then is a popup taken, given its state
// and set rising. The tween writes just a height into that state, and FollowWorld turns it into a
// position each LateUpdate, so the popup stays with its world point while the camera moves.
void UIManager::Spawn(const PopupKind& kind, glm::vec3 callerPoint, int count) {
    const glm::vec3 anchor = AnchorPoint(callerPoint);
    const glm::vec3 start = StartPoint(anchor);
    if (MergeInto(kind, glm::vec2(start), count)) return;
    // A popup of the other kind rising there (money and parts at once): this one starts above it.
    const PopupKind& other = &kind == &MoneyKind ? PartKind : MoneyKind;
    float lift = 0.0f;
    // Another popup may stand at the lifted place too, so the search repeats, at most four times.
    // With a popup 100 high whose rise ends at 150, lift goes from 0 to max(0 + 100, 150 + 100) =
    // 250.
    for (int tries = 0; tries < 4; ++tries) {
        const int below = FirstRisingOver(other, glm::vec2(start) + glm::vec2(0.0f, lift));
        if (below < 0) break;
        // Clear of where that one's rise will end, not only of where it is now.
        const auto at = static_cast<std::size_t>(below);
        // Never null here: FirstRisingOver passes over popups without a UiRect.
        const UiRect* rect = (this->*other.pool)[at]->GetComponent<UiRect>();
        const float height = scene().Service<UiSystem>().ScreenRect(*rect).size().y;
        lift = std::max(lift + height, (this->*other.states)[at].riseEndPixels + height);
    }

    int index = -1;
    GameObject* popup = TakePopup(kind, index);
    if (popup == nullptr) return;
    std::vector<PopupState>& states = this->*kind.states;
    // TakePopup adds to the pool and the texts but not to the states, so the states catch up here
    // before slot is used.
    states.resize(std::max(states.size(), (this->*kind.pool).size()));
    const auto slot = static_cast<std::size_t>(index);
    // The height starts at lift, not 0, and the rise ends at lift + RisePixels. The tween's getter
    // reads this entry, so it must be filled before the tween is made.
    states[slot] = {anchor, lift, lift + RisePixels, count, true};

    popup->transform().SetLocalPosition(LocalPositionAt(*popup, glm::vec2(start) + glm::vec2(0.0f, lift), start.z));
    popup->SetActive(true);
    if (UiText* label = (this->*kind.texts)[slot].Get()) SetLabel(*label, "+", count);

    const bool isMoney = &kind == &MoneyKind;
    // The rise is a height over the world point, placed by LateUpdate; the popup is the tween's
    // target, so the callbacks only run while it exists. The HUD is looked up again each time,
    // since it may have gone meanwhile. Captures fit the callbacks' small buffer.
    scene()
        .tweens()
        .Value([isMoney, slot] { return RisenPixels(isMoney, slot); },
               [isMoney, slot](float pixels) {
                   if (UIManager* hud = instance.Get()) {
                       std::vector<PopupState>& list = isMoney ? hud->moneyStates_ : hud->partStates_;
                       if (slot < list.size()) list[slot].risenPixels = pixels;
                   }
               },
               lift + RisePixels, RiseSeconds)
        .SetTarget(*popup)
        // NOTE: the kind and the slot packed in one word keep the capture in the small buffer.
        .OnComplete([popup, key = slot * 2 + (isMoney ? 1u : 0u)] {
            if (UIManager* hud = instance.Get()) {
                // Unpacks the key: slot 3 of money was packed as 3 * 2 + 1 = 7; the odd remainder
                // means money and 7 / 2 gives slot 3 back.
                hud->EndRise(key % 2 == 1, key / 2);
            } else {
                popup->SetActive(false);
            }
        });
}

float UIManager::RisenPixels(bool isMoney, std::size_t slot) {
    const UIManager* hud = instance.Get();
    if (hud == nullptr) return 0.0f;
    const std::vector<PopupState>& list = isMoney ? hud->moneyStates_ : hud->partStates_;
    return slot < list.size() ? list[slot].risenPixels : 0.0f;
}

// Returns the lowest slot whose rising popup would overlap a fresh one with its pivot at
// pivotPixels, or -1. Popups in flight or resting at the counter don't count, as their isRising is
// off.
int UIManager::FirstRisingOver(const PopupKind& kind, glm::vec2 pivotPixels) {
    const std::vector<Ref<GameObject>>& pool = this->*kind.pool;
    const std::vector<PopupState>& states = this->*kind.states;
    UiSystem& ui = scene().Service<UiSystem>();
    for (std::size_t i = 0; i < pool.size() && i < states.size(); ++i) {
        GameObject* popup = pool[i].Get();
        if (popup == nullptr || !popup->activeSelf() || !states[i].isRising) continue;
        const UiRect* rect = popup->GetComponent<UiRect>();
        if (rect == nullptr) continue;
        // Where a new one would stand: the same size, its pivot on the point.
        const UiPixelRect now = ui.ScreenRect(*rect);
        // Shifts the popup's own rectangle until its pivot is on the point. A 200 by 100 popup at
        // (300, 500) with pivot (0.5, 0.5) has that pivot at (400, 550); a point of (400, 520)
        // shifts it by (0, -30), and the two overlap.
        const glm::vec2 shift = pivotPixels - (now.min + rect->pivot * now.size());
        const UiPixelRect fresh{now.min + shift, now.max + shift};
        // Edges that only touch count as apart, so a lift of one popup height can be enough.
        const bool apart = now.min.x >= fresh.max.x || fresh.min.x >= now.max.x || now.min.y >= fresh.max.y || fresh.min.y >= now.max.y;
        if (!apart) return static_cast<int>(i);
    }
    return -1;
}

// Changes only the amount and the label; the rise runs on, so the popup lands at the time its
// first gain set.
bool UIManager::MergeInto(const PopupKind& kind, glm::vec2 startPixels, int count) {
    const int into = FirstRisingOver(kind, startPixels);
    if (into < 0) return false;
    PopupState& state = (this->*kind.states)[static_cast<std::size_t>(into)];
    // Compared before adding, since signed overflow is undefined: for counts of zero or more, a
    // sum past the largest int stays at that int.
    state.amount = state.amount > std::numeric_limits<int>::max() - count ? std::numeric_limits<int>::max() : state.amount + count;
    if (UiText* label = (this->*kind.texts)[static_cast<std::size_t>(into)].Get()) SetLabel(*label, "+", state.amount);
    return true;
}

void UIManager::LateUpdate() {
    FollowWorld(PartKind);
    FollowWorld(MoneyKind);
}

void UIManager::FollowWorld(const PopupKind& kind) {
    const std::vector<Ref<GameObject>>& pool = this->*kind.pool;
    std::vector<PopupState>& states = this->*kind.states;
    const ViewSystem* view = scene().FindService<ViewSystem>();
    const Camera* camera = view != nullptr ? view->mainCamera() : nullptr;
    if (camera == nullptr) return;
    const UiPixelRect screen{glm::vec2(0.0f), scene().Service<UiSystem>().screenSizePixels()};
    for (std::size_t i = 0; i < pool.size() && i < states.size(); ++i) {
        GameObject* popup = pool[i].Get();
        if (popup == nullptr || popup->isDestroyed() || !popup->activeSelf() || !states[i].isRising) continue;
        const glm::vec3 point = camera->WorldToScreenPoint(states[i].anchor);
        // A z of zero or less means the point isn't in front of the camera; its x and y could
        // still fall on the screen, so both tests are needed.
        if (point.z <= 0.0f || !screen.Contains(glm::vec2(point))) {
            // The camera cut away: a "+N" left floating over nothing would mislead.
            scene().tweens().KillAll(*popup);
            // This popup won't fly to the counter, so it is freed here: with isRising off no new
            // gain merges into it, and switching it off returns it to the pool.
            states[i].isRising = false;
            popup->SetActive(false);
            continue;
        }
        const glm::vec2 at = glm::vec2(point) + glm::vec2(0.0f, states[i].risenPixels);
        popup->transform().SetLocalPosition(LocalPositionAt(*popup, at, point.z));
    }
}

void UIManager::EndRise(bool isMoney, std::size_t index) {
    const PopupKind& kind = isMoney ? MoneyKind : PartKind;
    std::vector<PopupState>& states = this->*kind.states;
    GameObject* popup = index < (this->*kind.pool).size() ? (this->*kind.pool)[index].Get() : nullptr;
    if (popup == nullptr) return;
    if (index < states.size()) {
        // isRising has to stay on until FollowWorld has run, since that passes over popups with
        // the flag off. It goes off right after, so later gains don't merge into a popup about to
        // fly.
        states[index].risenPixels = states[index].riseEndPixels;
        FollowWorld(kind);  // the last step of the rise, where it ends
        states[index].isRising = false;
    }
    // FollowWorld may just have found the point off the screen and switched the popup off; such a
    // popup must not fly.
    if (popup->activeSelf()) FlyToCounter(*popup, isMoney);
}

// The popup stays active through flight and hold, which keeps it out of the pool until the last
// callback switches it off.
void UIManager::FlyToCounter(GameObject& popup, bool isMoney) {
    const PopupKind& kind = isMoney ? MoneyKind : PartKind;
    const UiText* counter = (this->*kind.counter).Get();
    const glm::vec3 here = popup.transform().localPosition();
    const glm::vec3 target = counter != nullptr ? LocalPositionAt(popup, LandingPoint(isMoney), here.z) : here;
    GameObject* flying = &popup;
    scene().tweens().MoveLocal(popup, target, FlightSeconds).OnComplete([flying, isMoney] {
        UIManager* hud = instance.Get();
        if (hud == nullptr) {
            flying->SetActive(false);
            return;
        }
        if (isMoney) hud->Cheer();
        // A moment beside the new total, then free again (a scale tween to where it is: a timer
        // that ends with the popup).
        flying->scene().tweens().Scale(*flying, flying->transform().localScale(), HoldSeconds).OnComplete([flying] {
            flying->SetActive(false);
        });
    });
}

glm::vec2 UIManager::LandingPoint(bool isMoney) {
    const PopupKind& kind = isMoney ? MoneyKind : PartKind;
    const UiText* counter = (this->*kind.counter).Get();
    UiSystem& ui = scene().Service<UiSystem>();
    if (counter == nullptr) return ui.screenSizePixels() * 0.5f;
    // Under the counter's pill (the number's own pill, not just its label), centred on the
    // number, whole on the screen: the "+N" reads beside the new total instead of over it.
    const Transform* pillTransform = counter->transform().parent();
    const UiRect* pillRect = pillTransform != nullptr ? pillTransform->gameObject().GetComponent<UiRect>() : nullptr;
    const UiRect* labelRect = counter->gameObject().GetComponent<UiRect>();
    if (pillRect == nullptr) pillRect = labelRect;
    if (pillRect == nullptr) return ScreenPoint(counter->gameObject());  // a bare label: onto it, as before
    const UiPixelRect pill = ui.ScreenRect(*pillRect);
    const float scale = ui.scaleFactor();
    glm::vec2 size = glm::vec2(230.0f, 100.0f) * scale;
    const Ref<GameObject>& prefab = this->*kind.prefab;
    if (const UiRect* popupRect = prefab ? prefab->GetComponent<UiRect>() : nullptr) size = popupRect->size * scale;
    const float labelX = labelRect != nullptr ? ui.ScreenRect(*labelRect).center().x : pill.center().x;
    const glm::vec2 screen = ui.screenSizePixels();
    // Keeps half a popup's width clear of either side: a popup 230 wide on a screen 1080 wide
    // turns a label centre of 1020 into 965. The inner max keeps the upper bound from falling
    // below the lower one on a narrow screen, which std::clamp requires.
    const float x = std::clamp(labelX, size.x * 0.5f, std::max(size.x * 0.5f, screen.x - size.x * 0.5f));
    return {x, pill.min.y - LandingGapPixels * scale - size.y * 0.5f};
}

void UIManager::Cheer() {
    GameObject* pill = goldText ? &goldText->transform().parent()->gameObject() : nullptr;
    if (pill == nullptr) return;
    TweenEngine& tweens = scene().tweens();
    // The pulse: up and back to exactly 1 (an even number of swings).
    tweens.KillAll(*pill);
    pill->transform().SetLocalScale(glm::vec3(1.0f));
    tweens.Scale(*pill, PulseScale, 0.09f).SetLoops(2, LoopType::Yoyo);
    UiSystem& ui = scene().Service<UiSystem>();
    const glm::vec2 from = LandingPoint(true);
    const float scale = ui.scaleFactor();
    for (std::size_t i = 0; i < burstCoins.size(); ++i) {
        GameObject* coin = burstCoins[i].Get();
        if (coin == nullptr) continue;
        // A coin may still be flying from the last burst, and its old tweens would go on moving
        // and shrinking it. Its scale is reset below because a finished burst leaves it at 0.
        tweens.KillAll(*coin);
        coin->SetActive(true);
        coin->transform().SetLocalScale(glm::vec3(1.0f));
        const glm::vec3 start = LocalPositionAt(*coin, from, 0.0f);
        coin->transform().SetLocalPosition(start);
        // Out in a fan, mostly sideways and down, away from the counter.
        const float share = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(burstCoins.size() - 1, 1));
        // The fan sweeps from 162 to 378 degrees by way of 270, straight down. Five coins have
        // shares 0, 0.25, 0.5, 0.75 and 1, so 162, 216, 270, 324 and 378 degrees; a single coin
        // gets share 0, as the divisor is at least 1.
        const float angle = 3.14159265f * (0.9f + 1.2f * share);
        const float radius = (i % 2 == 0 ? 200.0f : 130.0f) * scale;
        const glm::vec2 reach = glm::vec2(std::cos(angle), std::sin(angle)) * radius;
        const glm::vec3 end = LocalPositionAt(*coin, from + reach, 0.0f);
        GameObject* flying = coin;
        tweens.MoveLocal(*coin, end, 0.45f);
        tweens.Scale(*coin, 0.0f, 0.45f).SetEase(Ease::InQuad).OnComplete([flying] { flying->SetActive(false); });
    }
}

// The count, the stored reason and the sound come first, so they happen even when the element has
// no UiRect to shake or there is no note box to show.
void UIManager::Refuse(GameObject& element, std::string_view why) {
    ++refusalCount;
    lastRefusal.assign(why);
    sound::Play(SoundType::ButtonTap, 0.55f, 0.5f);  // a low, dull tap: not this
    TweenEngine& tweens = scene().tweens();
    UiSystem& ui = scene().Service<UiSystem>();
    if (element.GetComponent<UiRect>() != nullptr) {
        // A shake that ends where it began (a layout may own the element's place); a shake
        // still running is finished first, so its rest is the one kept.
        tweens.KillAll(element, true);
        const glm::vec3 rest = element.transform().localPosition();
        const Ref<GameObject> target = &element;
        tweens.MoveLocalX(element, rest.x + ShakePixels, ShakeSeconds)
            .SetEase(Ease::Linear)
            .SetLoops(ShakeSwings, LoopType::Yoyo)
            .OnComplete([target, rest] {
                if (GameObject* shaken = target.Get()) shaken->transform().SetLocalPosition(rest);
            });
    }
    GameObject* box = noteBox.Get();
    UiRect* boxRect = box != nullptr ? box->GetComponent<UiRect>() : nullptr;
    if (boxRect == nullptr) return;
    if (UiText* text = noteText.Get()) text->text.assign(why);
    box->SetActive(!why.empty());
    // Above the element, whole on the screen and inside the safe area.
    const UiRect* rect = element.GetComponent<UiRect>();
    const UiPixelRect at = rect != nullptr ? ui.ScreenRect(*rect) : UiPixelRect{ui.screenSizePixels() * 0.5f, ui.screenSizePixels() * 0.5f};
    const glm::vec2 size = boxRect->size * ui.scaleFactor();
    const UiPixelRect safe = FreeArea();
    glm::vec2 centre{at.center().x, at.max.y + 16.0f * ui.scaleFactor() + size.y * 0.5f};
    centre.x = std::clamp(centre.x, safe.min.x + size.x * 0.5f, std::max(safe.min.x + size.x * 0.5f, safe.max.x - size.x * 0.5f));
    // At scale 1, an element top of 900 and a note 80 high put the centre at 900 + 16 + 40 = 956
    // and the note's top at 996. If the free area ends at 980, the note goes below the element
    // instead.
    if (centre.y + size.y * 0.5f > safe.max.y) centre.y = at.min.y - 16.0f * ui.scaleFactor() - size.y * 0.5f;
    ui.SetScreenPosition(*boxRect, centre);
    tweens.KillAll(*box);
    box->transform().SetLocalScale(glm::vec3(0.6f));
    tweens.Scale(*box, 1.0f, 0.15f).SetEase(Ease::OutBack);
    const std::uint32_t chain = ++noteChain_;
    const Ref<GameObject> note = box;
    // A tween that changes nothing serves as the timer. The box is its target, so the KillAll
    // above also ends the timer of the previous note.
    tweens.Value([] { return 0.0f; }, [](float) {}, 1.0f, NoteSeconds).SetTarget(*box).OnComplete([note, chain] {
        UIManager* hud = instance.Get();
        // Only the latest refusal may hide the note: once noteChain_ has moved on to 3, a timer
        // that captured 2 leaves the box alone.
        if (hud == nullptr || hud->noteChain_ != chain) return;
        if (GameObject* shown = note.Get()) shown->SetActive(false);
    });
}

void UIManager::RefuseOn(GameObject& element, std::string_view why) {
    if (UIManager* hud = instance.Get(); hud != nullptr && &hud->scene() == &element.scene()) hud->Refuse(element, why);
}

void UIManager::AnswerRefusedPress(UiButton& button) {
    const RefusalWord* word = button.gameObject().GetComponent<RefusalWord>();
    RefuseOn(button.gameObject(), word != nullptr ? std::string_view(word->why) : std::string_view("Not now"));
}

void UIManager::ShowBanner(std::string_view title) {
    GameObject* box = bannerBox.Get();
    if (box == nullptr) return;
    if (UiText* text = bannerText.Get()) text->text.assign(title);
    box->SetActive(true);
    TweenEngine& tweens = scene().tweens();
    // Without this, the delayed shrink of the previous banner would close the new one early.
    tweens.KillAll(*box);
    box->transform().SetLocalScale(glm::vec3(0.0f));
    const std::uint32_t chain = ++bannerChain_;
    const Ref<GameObject> banner = box;
    tweens.Scale(*box, 1.0f, 0.35f).SetEase(Ease::OutBack);
    // The delay and the 0.25 s shrink add up to BannerSeconds: for 2 s, it starts at 1.75 and ends
    // at 2. Below 0.6 s the shrink would begin before the 0.35 s opening is over.
    tweens.Scale(*box, 0.0f, 0.25f).SetDelay(BannerSeconds - 0.25f).SetEase(Ease::InQuad).OnComplete([banner, chain] {
        UIManager* hud = instance.Get();
        if (hud == nullptr || hud->bannerChain_ != chain) return;
        if (GameObject* shown = banner.Get()) shown->SetActive(false);
    });
}

UiPixelRect UIManager::LabelArea() const {
    const UiSystem& ui = scene().Service<UiSystem>();
    UiPixelRect area = FreeArea();
    const float scale = ui.scaleFactor();
    // The lane under the counters where the popups land (a popup's height and its gap).
    float lane = 0.0f;
    if (const UiRect* popup = moneyGainedPrefab ? moneyGainedPrefab->GetComponent<UiRect>() : nullptr) lane = popup->size.y;
    // The test is for entries, not for visible ones, so hidden counters still cost the lane. A
    // popup 100 high and a gap of 10 would take 220 pixels at scale 2.
    if (!bandElements.empty()) area.max.y -= (lane + LandingGapPixels) * scale;
    area.min.x += LabelSideMarginPixels * scale;
    area.max.x -= LabelSideMarginPixels * scale;
    if (area.min.y > area.max.y) area.min.y = area.max.y = (area.min.y + area.max.y) * 0.5f;
    if (area.min.x > area.max.x) area.min.x = area.max.x = (area.min.x + area.max.x) * 0.5f;
    return area;
}

UiPixelRect UIManager::LabelAreaOf(Scene& scene) {
    if (const UIManager* hud = instance.Get(); hud != nullptr && &hud->scene() == &scene) return hud->LabelArea();
    return scene.Service<UiSystem>().safeAreaRect();
}

// Returns the screen box round the projected corners of the worker's bounds, or a default
// rectangle when there is no worker, no camera or no corner in front of the camera.
UiPixelRect UIManager::WorkerScreenRect() {
    const GameObject* worker = FindWorker();
    const ViewSystem* view = scene().FindService<ViewSystem>();
    const Camera* camera = view != nullptr ? view->mainCamera() : nullptr;
    if (worker == nullptr || camera == nullptr) return {};
    // The worker with the column on its back: half a metre round, 2.4 m tall.
    const glm::vec3 feet = worker->transform().position();
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    bool any = false;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of corner choose the sides in x, height and z: corner 6 is binary 110, so
        // x is -0.5, the height 2.4 and z 0.5.
        const glm::vec3 offset{(corner & 1) != 0 ? 0.5f : -0.5f, (corner & 2) != 0 ? 2.4f : 0.0f, (corner & 4) != 0 ? 0.5f : -0.5f};
        const glm::vec3 point = camera->WorldToScreenPoint(feet + offset);
        if (point.z <= 0.0f) continue;
        any = true;
        low = glm::min(low, glm::vec2(point));
        high = glm::max(high, glm::vec2(point));
    }
    if (!any) return {};
    return {low, high};
}

// The caller's point counts only when no worker is found; otherwise the gain rises from one metre
// above the worker's position, wherever it was earned.
glm::vec3 UIManager::AnchorPoint(glm::vec3 callerPoint) {
    const GameObject* worker = FindWorker();
    return (worker != nullptr ? worker->transform().position() : callerPoint) + glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 UIManager::StartPoint(glm::vec3 above) {
    const ViewSystem* view = scene().FindService<ViewSystem>();
    if (const Camera* camera = view != nullptr ? view->mainCamera() : nullptr) return camera->WorldToScreenPoint(above);
    // No camera to project through: the middle of the screen.
    const glm::vec2 middle = scene().Service<UiSystem>().screenSizePixels() * 0.5f;
    return {middle.x, middle.y, 0.0f};
}

GameObject* UIManager::FindWorker() {
    // The worker as Worker::Is knows it; looked up once and kept while it lives.
    if (GameObject* worker = worker_.Get(); worker != nullptr && !worker->isDestroyed()) return worker;
    worker_ = nullptr;
    search_.clear();
    // Goes through the scene's components until Worker::Is accepts an object; with no worker to
    // find, this runs again on each call. search_ is a member so its storage can be reused, and it
    // is emptied afterwards because it holds raw pointers.
    scene().FindComponents<Component>(search_);
    for (Component* component : search_) {
        if (Worker::Is(component->gameObject()) && !component->gameObject().isDestroyed()) {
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
    // The element is moved only for the length of the query. Putting it back lets FlyToCounter and
    // Cheer ask for a tween's target without making the element jump there.
    t.SetLocalPosition(before);
    return {placed.x, placed.y, depth};
}

glm::vec2 UIManager::ScreenPoint(GameObject& element) const {
    const UiRect* rect = element.GetComponent<UiRect>();
    if (rect == nullptr) return glm::vec2(element.transform().localPosition());
    const UiPixelRect area = scene().Service<UiSystem>().ScreenRect(*rect);
    return area.min + rect->pivot * area.size();
}
