/*
 * Polls the save flags, the wallet, the owned cars, the tracks and the money stacks each frame and
 * sets labels, glows and signs to match. Only a clock carries over between frames, driving both
 * the bounce and the glow, so a cue goes off in the first frame its condition fails. Price cues
 * and lane glows wait for the guided start to end; the park sign and the FULL signs do not.
 */
#include "game/player/Hints.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/Render.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "game/economy/Building.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/TrackBase.h"

namespace {
void Show(GameObject* object, bool on) {
    // Switches only on a change, so an object already in the right state is left alone.
    if (object != nullptr && object->activeSelf() != on) object->SetActive(on);
}
}  // namespace

bool Hints::GuidedStartOver() const {
    KeyValueStore& store = scene().store();
    return SaveKeys::ReadFlag(store, SaveKeys::FirstCarBuilt) && SaveKeys::ReadFlag(store, SaveKeys::FirstCarPlaced);
}

bool Hints::CarWaiting() {
    const CarInventory* owned = CarInventory::instance;
    return owned != nullptr && !owned->cars.empty();
}

bool Hints::HasEmptySlot(const TrackBase& track) {
    if (!track.gameObject().activeInHierarchy()) return false;  // not bought yet
    for (int slot = 0; slot < track.slotCount; ++slot) {
        // The slot is checked before it indexes cars; an invalid one is skipped, not counted as
        // empty.
        if (track.IsValidSlot(slot) && !track.cars[static_cast<std::size_t>(slot)]) return true;
    }
    return false;
}

bool Hints::Affordable(const Building& building) const {
    if (building.isOpened() || !building.gameObject().activeInHierarchy()) return false;
    const int remaining = building.remainingCost();
    return remaining > 0 && Inventory::gold() >= remaining;
}

void Hints::LateUpdate() {
    clock_ += scene().time().deltaTime();
    const bool guidedOver = GuidedStartOver();
    // The absolute value makes each half wave one bounce, so there are 1.4 a second and the label
    // scales between 1 and 1.12.
    const float bounce = std::fabs(std::sin(clock_ * glm::pi<float>() * BounceHertz));

    for (PriceHint& hint : prices) {
        const Building* building = hint.building.Get();
        GameObject* label = hint.label.Get();
        if (building == nullptr || label == nullptr) continue;
        const bool on = guidedOver && Affordable(*building);
        // Written when the cue is off as well, which brings a label caught in mid-bounce back to
        // its normal size.
        label->transform().SetLocalScale(glm::vec3(on ? 1.0f + BounceScale * bounce : 1.0f));
        if (UiImage* panel = hint.panel.Get()) panel->color = on ? affordableColor : hint.restColor;
    }

    const bool waiting = CarWaiting();
    bool anyEmpty = false;
    for (LaneHint& hint : lanes) {
        const TrackBase* track = hint.track.Get();
        const bool empty = track != nullptr && HasEmptySlot(*track);
        // Gathered even during the guided start, because the park sign below needs it then.
        anyEmpty = anyEmpty || empty;
        Show(hint.glow.Get(), guidedOver && waiting && empty);
    }
    if (glowMaterial) {
        // Maps the sine to 0..1, so the alpha swings between 0.18 and 0.55; everything drawn with
        // this material pulses together.
        const float pulse = 0.5f + 0.5f * std::sin(clock_ * 2.0f * glm::pi<float>() * GlowHertz);
        glowMaterial->baseColor.a = GlowAlphaLow + (GlowAlphaHigh - GlowAlphaLow) * pulse;
    }
    Show(parkSign.Get(), waiting && anyEmpty);

    for (StackHint& hint : stacks) {
        const MoneySpawner* stack = hint.stack.Get();
        // The count must exceed the capacity: with a capacity of 10, the sign comes on at the
        // eleventh bill.
        const bool full = stack != nullptr && stack->gameObject().activeInHierarchy() &&
                          static_cast<int>(stack->moneys.size()) > stack->capacity;
        Show(hint.sign.Get(), full);
    }
}
