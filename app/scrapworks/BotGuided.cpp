/*
 * Plays the game through the pointer alone, turning what the main camera shows into one intent at
 * a time and carrying it out as a press, a drag or a release. Update drives each frame: Record
 * notes milestones, Look chooses an intent (asking PanelIntent about open panels first), and Act
 * performs the intent that has outlasted the reaction delay. Look's result waits in pending_
 * before it becomes acting_, so the hand can lag behind the eye. The flags held_ and tapping_
 * carry the pointer's state from frame to frame, because a press and the move or release after it
 * belong to different frames.
 */
#include "app/scrapworks/BotGuided.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/scrapworks/YardView.h"
#include "engine/core/Core.h"
#include "engine/platform/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/economy/Building.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarRobotUI.h"
#include "game/garage/CarUICard.h"
#include "game/player/Arrow.h"
#include "game/player/Guide.h"
#include "game/player/GuideTrail.h"
#include "game/player/InteractableDetection.h"
#include "game/player/PlayerController.h"
#include "game/shell/Inventory.h"
#include "game/shell/SaveKeys.h"
#include "game/tracks/TrackBase.h"
#include "game/tracks/TrackUI.h"

namespace {

using yard_view::GroundDistance;

// What the screen shows, through the main camera.
struct Screen {
    const Camera* camera = nullptr;
    glm::vec2 size{0.0f};

    // Gives nothing for a point behind the camera (depth not above zero) or off the screen; the
    // screen's edges count as on it. The camera must not be null, so Look checks it before
    // building a Screen.
    std::optional<glm::vec2> Project(glm::vec3 world) const {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > size.x || s.y > size.y) return std::nullopt;
        return glm::vec2(s);
    }
    std::optional<glm::vec3> Ground(glm::vec2 pixels) const { return camera->ScreenPointToGround(pixels, 0.0f); }
    // A drawn thing on the screen: the spot on the ground where the eye places it.
    std::optional<glm::vec3> Seen(glm::vec3 world) const {
        // A thing drawn above the ground lands where the eye's line through it meets the ground,
        // further from the camera than the thing itself. Look therefore passes the worker through
        // here too, so that its distances compare like with like.
        const std::optional<glm::vec2> p = Project(world);
        return p ? Ground(*p) : std::nullopt;
    }
    bool Shows(const UiPixelRect& r) const { return r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= size.x && r.max.y <= size.y; }
};

template <class T>
T* First(Scene& scene) {
    return scene.FindComponent<T>();
}

// A panel that has finished popping open (a person waits for it to settle before tapping).
bool Settled(const GameObject& panel) {
    if (!panel.activeInHierarchy()) return false;
    // Only the x scale is read. The band has an upper limit as well, so a panel overshooting to
    // 1.1 while it pops open still counts as moving.
    const float scale = panel.transform().localScale().x;
    return scale > 0.97f && scale < 1.03f;
}

// The button's rect when it is there to press: shown, pressable, whole on the screen.
std::optional<UiPixelRect> Pressable(const Screen& screen, UiSystem& ui, const UiButton* button) {
    if (button == nullptr || !button->interactable || !button->gameObject().activeInHierarchy()) return std::nullopt;
    const UiRect* rect = button->gameObject().GetComponent<UiRect>();
    if (rect == nullptr || rect->isPagedOut()) return std::nullopt;
    const UiPixelRect r = ui.ScreenRect(*rect);
    if (!screen.Shows(r)) return std::nullopt;
    return r;
}

// Searches direct children only and returns the first match, or null when no child has the name.
GameObject* ChildNamed(const GameObject& parent, std::string_view name) {
    for (Transform* child : parent.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
    }
    return nullptr;
}

// "+N" as a card shows it; -1 when it shows none.
int ShownValue(const CarUICard& card) {
    if (!card.moneyAmountText || !card.moneyAmountText->gameObject().activeInHierarchy()) return -1;
    if (card.moneyIcon && !card.moneyIcon->activeInHierarchy()) return -1;
    const std::string& text = card.moneyAmountText->text;
    // A lone "+" is too short to hold a number and counts as no value. "+250" passes, and the text
    // after the sign gives 250.
    if (text.size() < 2 || text[0] != '+') return -1;
    return std::atoi(text.c_str() + 1);
}

}  // namespace

// The unsigned multiplication wraps, which is well defined, and the added constant turns seed 0
// into 17. The same seed gives the same sequence of draws.
GuidedBot::GuidedBot(std::uint64_t seed) : random_(seed * 0x9E3779B97F4A7C15ull + 17) {}

// Every call advances random_, which the wander directions draw from too, so an extra call here
// shifts all the later random choices of a seeded run.
double GuidedBot::Reaction() { return std::uniform_real_distribution<double>(ReactMin, ReactMax)(random_); }

void GuidedBot::Record(Runtime& runtime, double now) {
    // The instrument, not the player: milestones from the save and the buildings' state.
    KeyValueStore& store = *runtime.store;
    // On the first call looked_ is still false, so milestones already in the save are stamped
    // EarlierRun instead of the current time. The NotYet checks below let each milestone be
    // stamped once.
    const double at = looked_ ? now : EarlierRun;
    if (firstCarSeconds == NotYet && store.GetInt(SaveKeys::FirstCarBuilt, 0) == 1) firstCarSeconds = at;
    if (firstParkingSeconds == NotYet && store.GetInt(SaveKeys::FirstCarPlaced, 0) == 1) firstParkingSeconds = at;
    if (firstMoneySeconds == NotYet && store.GetInt(SaveKeys::FirstMoneyCollected, 0) == 1) firstMoneySeconds = at;
    // Buildings are scanned every quarter of a second, so an opening time can be late by about
    // that much. The first call scans at once to learn which ones are open already.
    if (!looked_ || now >= nextScanAt_) {
        nextScanAt_ = now + 0.25;
        std::vector<Building*> buildings;
        runtime.scene().FindComponents<Building>(buildings, true);
        for (const Building* building : buildings) {
            const bool open = building->isOpened();
            auto seen = std::find_if(opened_.begin(), opened_.end(), [&](const auto& entry) { return entry.first == building; });
            if (seen == opened_.end()) {
                // A building already open on the first scan is just remembered. One that turns up
                // open in a later scan is reported as newly opened.
                if (looked_ && open) buildingsOpened.emplace_back(building->gameObject().name(), now);
                opened_.emplace_back(building, open);
            } else {
                // Only a change from closed to open is reported; the state stored next keeps a
                // building that stays open from being reported at every scan.
                if (open && !seen->second) buildingsOpened.emplace_back(building->gameObject().name(), now);
                seen->second = open;
            }
        }
    }
    looked_ = true;
}

// Returns true with a tap in the intent when an open panel offers something to press. On false the
// intent is untouched, so Look can go on filling it. Robot panels are asked before track panels.
bool GuidedBot::PanelIntent(Runtime& runtime, Intent& intent) {
    Scene& scene = runtime.scene();
    UiSystem& ui = scene.Service<UiSystem>();
    const Screen screen{scene.Service<ViewSystem>().mainCamera(), ui.screenSizePixels()};
    const auto tapOn = [&](const UiPixelRect& r) {
        intent.doing = Doing::Panel;
        intent.lift = true;
        intent.tap = true;
        intent.tapAt = r.center();
        return true;
    };

    // The robot's panel: the best car whose tick says the parts carried cover it.
    std::vector<CarRobotUI*> robots;
    scene.FindComponents<CarRobotUI>(robots, false);
    for (const CarRobotUI* robot : robots) {
        if (!robot->carPanel || !Settled(*robot->carPanel)) continue;
        std::optional<UiPixelRect> best;
        for (const Ref<UiButton>& button : robot->carButtons) {
            const std::optional<UiPixelRect> r = Pressable(screen, ui, button.Get());
            const GameObject* tick = button ? ChildNamed(button->gameObject(), "Enough") : nullptr;
            // No values are compared here: the last ticked and pressable button wins, so "best"
            // rests on carButtons running from the weakest car to the strongest.
            if (r && tick != nullptr && tick->activeInHierarchy()) best = r;
        }
        if (best) return tapOn(*best);
    }

    // A track's panel: an owned car to park, into an empty slot or over a weaker car.
    std::vector<TrackUI*> tracks;
    scene.FindComponents<TrackUI>(tracks, false);
    for (const TrackUI* track : tracks) {
        if (!track->panel || !Settled(*track->panel) || !track->track || !track->track->inventoryPanel) continue;
        std::optional<UiPixelRect> bestCard;
        int bestValue = -1;
        for (const Ref<CarUICard>& card : track->track->inventoryPanel->cards) {
            if (!card) continue;
            const std::optional<UiPixelRect> r = Pressable(screen, ui, card->button.Get());
            const int value = ShownValue(*card);
            // Starting from -1 with a strict comparison means a card that shows no value is never
            // chosen, and of two equal cards the first one stays.
            if (r && value > bestValue) {
                bestValue = value;
                bestCard = r;
            }
        }
        // The slot to fill: an empty one, else the weakest (a car shows its "+N").
        int weakestSlot = 1 << 30;
        for (const Ref<CarUICard>& card : track->selectedCards) {
            // An empty slot shows no "+N" and so counts as -1, below any car. If no slot can be
            // pressed, the huge starting value remains and the test below sends the bot to the
            // page arrows.
            if (card && Pressable(screen, ui, card->button.Get())) weakestSlot = std::min(weakestSlot, ShownValue(*card));
        }
        // A tie is not worth a swap: a best card of 40 against a weakest slot of 40 turns the
        // page, while a card of 0 still beats an empty slot at -1.
        if (bestValue <= weakestSlot) {
            // Nothing on this page beats a parked car: another page may (the arrows by the cards).
            const CarInventoryPanel& owned = *track->track->inventoryPanel;
            const int seen = track->track->ui == track ? turnedPages_ : 0;
            // An even count asks for the next page and an odd one for the previous page, so the
            // bot goes back and forth between pages.
            const UiButton* turn = seen % 2 == 0 ? owned.nextPageButton.Get() : owned.previousPageButton.Get();
            if (const std::optional<UiPixelRect> r = Pressable(screen, ui, turn); r && now_ >= nextTapAt_) {
                ++turnedPages_;
                return tapOn(*r);
            }
            // Reached when the chosen arrow can't be pressed or the pause after the last tap is
            // still running. This fallback leaves turnedPages_ as it is.
            if (const std::optional<UiPixelRect> r = Pressable(screen, ui, owned.nextPageButton.Get())) return tapOn(*r);
            continue;
        }
        if (!bestCard) continue;
        const CarUICard* slot = nullptr;
        // Starting at the best card's value admits only weaker slots. With a best card of 50 and
        // slots of 60, 20 and empty, 60 is passed over, 20 is taken, and then the empty one at -1
        // replaces it.
        int slotValue = bestValue;
        std::optional<UiPixelRect> slotRect;
        for (const Ref<CarUICard>& card : track->selectedCards) {
            if (!card) continue;
            const std::optional<UiPixelRect> r = Pressable(screen, ui, card->button.Get());
            const int value = ShownValue(*card);
            if (r && value < slotValue) {
                slotValue = value;
                slot = card.Get();
                slotRect = r;
            }
        }
        if (slot == nullptr) continue;
        const bool selected = slot->selectedImage && slot->selectedImage->activeInHierarchy();
        // Parking takes two taps over separate looks: the first selects the slot, and once its
        // selected image shows, the next goes to the car's card.
        return tapOn(selected ? *bestCard : *slotRect);
    }
    return false;
}

// The blocks below are in order of priority, and the first that applies returns. Without a camera,
// a player or the worker in view, the default Waiting intent comes back, which makes Act lift the
// finger.
GuidedBot::Intent GuidedBot::Look(Runtime& runtime, double now) {
    Intent intent;
    Scene& scene = runtime.scene();
    UiSystem& ui = scene.Service<UiSystem>();
    const Camera* camera = scene.Service<ViewSystem>().mainCamera();
    if (camera == nullptr || PlayerController::instance == nullptr) return intent;
    const Screen screen{camera, ui.screenSizePixels()};
    const std::optional<glm::vec3> worker = screen.Seen(PlayerController::instance->gameObject().transform().position());
    if (!worker) return intent;  // a camera shot shows something else: wait for the worker
    const auto walkTo = [&](glm::vec3 ground, Doing doing) {
        intent.doing = doing;
        intent.steer = true;
        intent.ground = ground;
    };
    const auto walkAlong = [&](glm::vec2 direction, Doing doing) {
        intent.doing = doing;
        intent.steer = true;
        intent.byDirection = true;
        intent.direction = direction;
    };

    // Stepping aside outranks even an open panel until the time Update set runs out, using the
    // direction Update put in wander_.
    if (now < unstickUntil_) {
        walkAlong(wander_, Doing::Unsticking);
        return intent;
    }
    if (PanelIntent(runtime, intent)) return intent;

    // The worker hammering at a pile: let him.
    const InteractableDetection* reach = InteractableDetection::instance;
    const Interactable* working = reach != nullptr ? reach->currentInteractable.Get() : nullptr;
    // Checked only with the finger up. During a drag the choices below still run, so a pile the
    // worker merely passes does not stop him.
    if (!held_ && working != nullptr && !working->isDead && screen.Project(working->transform().position())) {
        intent.doing = Doing::Working;
        intent.lift = true;
        return intent;
    }

    // Piles and parts on the screen.
    GameObject* nearestPart = nullptr;
    // Starting at PartSight makes the search for the nearest part the range check as well: a part
    // 9 m away or further never qualifies.
    float partDistance = PartSight;
    for (GameObject* part : yard_view::LooseEngineParts()) {
        const std::optional<glm::vec3> at = screen.Seen(part->transform().position());
        if (at && GroundDistance(*at, *worker) < partDistance) {
            partDistance = GroundDistance(*at, *worker);
            nearestPart = part;
        }
    }
    std::optional<glm::vec3> nearestPile;
    for (GameObject* pile : yard_view::StandingPiles()) {
        const std::optional<glm::vec3> at = screen.Seen(pile->transform().position());
        if (!at) continue;
        pileSeen_ = true;
        // Keeps the last visible pile in list order, not the nearest one; it is where the bot
        // heads when no pile is in view any more.
        pilesLastSeen_ = *at;
        if (!nearestPile || GroundDistance(*at, *worker) < GroundDistance(*nearestPile, *worker)) nearestPile = at;
    }
    // Loose parts come before the trail and the arrow, so the bot leaves its guided way for a part
    // within range. A part gets here only after Seen gave a point for it.
    if (nearestPart != nullptr) {
        walkTo(*screen.Seen(nearestPart->transform().position()), Doing::Parts);
        return intent;
    }

    // The trail's dots on the screen: the next one along.
    std::optional<glm::vec3> nextDot;
    std::optional<glm::vec3> lastDot;
    std::optional<glm::vec3> beforeLast;
    const GuideTrail* trail = First<GuideTrail>(scene);
    if (trail != nullptr) {
        for (const Ref<GameObject>& dot : trail->dots) {
            // The first missing or inactive dot ends the trail, while a dot that is merely off the
            // screen is skipped and the search goes on.
            if (!dot || !dot->activeInHierarchy()) break;
            const std::optional<glm::vec3> at = screen.Seen(dot->transform().position());
            if (!at) continue;
            // A dot within 0.7 m of the worker counts as reached. The first one beyond that in
            // trail order is the target, even if a later dot lies nearer.
            if (!nextDot && GroundDistance(*at, *worker) > 0.7f) nextDot = at;
            // After the loop these two hold the last pair of visible dots, which give the
            // direction the trail runs at its end.
            beforeLast = lastDot;
            lastDot = at;
        }
    }
    const Arrow* arrow = First<Arrow>(scene);
    const bool arrowShown = arrow != nullptr && arrow->rend && arrow->rend->enabled();
    const Guide* guide = First<Guide>(scene);
    const bool markerShown = guide != nullptr && guide->markerShown();

    // Where the arrow says, on the ground, when it hovers over something on the screen.
    std::optional<glm::vec3> arrowGround;
    std::optional<glm::vec2> arrowWay;
    if (arrowShown) {
        const glm::vec3 tip = arrow->screenPosition();
        const glm::vec3 up = arrow->upDirection();
        // For a unit vector this means within about 18 degrees of upright, which is read as
        // hovering over a spot. Any greater tilt is read as pointing along the opposite of its up
        // direction.
        if (up.y > 0.95f) {
            // The hover height is given for a screen 1920 pixels high and scales with the real
            // height, so at 2400 pixels 1.25 times yHeight is taken off. If the point meets no
            // ground, arrowGround stays empty and the later choices apply.
            arrowGround = screen.Ground({tip.x, tip.y - arrow->yHeight * screen.size.y / 1920.0f});
        } else {
            arrowWay = glm::normalize(glm::vec2(-up.x, -up.y));
        }
    }

    if (nextDot && (arrowShown || guide != nullptr)) {
        // lastDot is set whenever nextDot is, as the same pass of the loop fills both. The end is
        // remembered at every look, because it is needed after the dots have gone.
        trailEnd_ = *lastDot;
        // A single visible dot has no direction; the zero vector then switches off the extra steps
        // taken when the trail runs out.
        trailEndWay_ = beforeLast ? glm::normalize(glm::vec2(lastDot->x - beforeLast->x, lastDot->z - beforeLast->z)) : glm::vec2(0.0f);
        trailEndSeenAt_ = now;
        walkTo(*nextDot, Doing::FollowingTrail);
        return intent;
    }
    if (arrowShown) {
        if (arrowGround) {
            // Over a pile: stop beside it and let the hammer work; else onto the spot.
            if (nearestPile && GroundDistance(*nearestPile, *arrowGround) < 1.6f && GroundDistance(*nearestPile, *worker) < PileReach) {
                intent.doing = Doing::Pile;
                intent.lift = true;
                return intent;
            }
            walkTo(*arrowGround, Doing::FollowingArrow);
            return intent;
        }
        if (arrowWay) {
            walkAlong(*arrowWay, Doing::FollowingArrow);
            return intent;
        }
    }
    if (markerShown) {
        // Turns the marker's local downward direction by its rotation to get the way it points on
        // the screen; an unrotated marker sends the worker straight down.
        const glm::vec3 tip = guide->marker->transform().rotation() * glm::vec3(0.0f, -1.0f, 0.0f);
        walkAlong(glm::normalize(glm::vec2(tip.x, tip.y)), Doing::FollowingMarker);
        return intent;
    }
    // The trail just ran out at its end: a few more steps the way it went, onto the spot.
    if (now - trailEndSeenAt_ < 1.6 && glm::length(trailEndWay_) > 0.5f) {
        // trailEndWay_ holds ground x and z, so its y becomes the world's z. With the end at (4,
        // 0, 6) and the way (0, 1), the target is (4, 0, 8). This lasts 1.6 seconds after the last
        // dot was followed.
        walkTo(trailEnd_ + glm::vec3(trailEndWay_.x, 0.0f, trailEndWay_.y) * 2.0f, Doing::FollowingTrail);
        return intent;
    }

    // Nothing guides: break the nearest pile in sight.
    if (nearestPile) {
        if (GroundDistance(*nearestPile, *worker) < PileReach) {
            intent.doing = Doing::Pile;
            intent.lift = true;
        } else {
            walkTo(*nearestPile, Doing::Pile);
        }
        return intent;
    }
    // Look around: back towards where the piles were, or a short walk somewhere.
    if (pileSeen_) {
        // pileSeen_ is never cleared, so the random walk below happens only until the first pile
        // has been seen.
        walkTo(pilesLastSeen_, Doing::Looking);
        return intent;
    }
    if (now >= wanderUntil_) {
        const double angle = std::uniform_real_distribution<double>(0.0, 6.283185307)(random_);
        wander_ = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        wanderUntil_ = now + 1.5;
    }
    walkAlong(wander_, Doing::Looking);
    return intent;
}

// Makes at most one pointer call each time. A tap during a drag therefore takes three frames:
// release the drag, press the button, then the release that Update makes.
void GuidedBot::Act(Runtime& runtime, const Intent& intent) {
    Input& input = runtime.input;
    const glm::vec2 size = runtime.scene().Service<UiSystem>().screenSizePixels();
    const glm::vec2 fingerDown{size.x * 0.5f, size.y * 0.4f};
    // Scales with the screen's width: 230 pixels at 1080 wide, about 307 at 1440.
    const float drag = 230.0f * size.x / 1080.0f;  // most of full speed
    if (intent.tap) {
        if (held_) {
            input.ReleasePointer();
            held_ = false;
            return;
        }
        if (now_ < nextTapAt_) return;
        input.PressPointer(intent.tapAt);
        tapping_ = true;
        // The next press comes no sooner than 0.7 to 1.2 seconds after this one, which gives the
        // panel time to show the result.
        nextTapAt_ = now_ + Reaction() + 0.4;
        return;
    }
    // An intent that neither taps nor steers counts as a lift too, so Waiting never leaves a drag
    // running.
    if (intent.lift || !intent.steer) {
        if (held_) input.ReleasePointer();
        held_ = false;
        return;
    }
    if (!held_) {
        // A frame of its own, or the first move would become the point the drag is measured from.
        input.PressPointer(fingerDown);
        held_ = true;
        return;
    }
    glm::vec2 way = intent.direction;
    if (!intent.byDirection) {
        const glm::vec3 at = PlayerController::instance->gameObject().transform().position();
        const glm::vec2 to{intent.ground.x - at.x, intent.ground.z - at.z};
        // Ground x and z serve directly as the drag's x and y, which relies on the view having +x
        // to the right and +z up the screen. Within a millimetre of the target the way is zero and
        // the finger returns to its starting point.
        way = glm::length(to) > 1e-3f ? glm::normalize(to) : glm::vec2(0.0f);
    }
    input.MovePointer(fingerDown + way * drag);
}

void GuidedBot::Update(Runtime& runtime) {
    if (runtime.scenes.currentIndex() != 1 || PlayerController::instance == nullptr) return;
    const double now = runtime.context.time.timeAsDouble();
    // Kept in a member because PanelIntent and Act check nextTapAt_ but are not passed the time.
    now_ = now;
    if (!started_) {
        started_ = true;
        startAt_ = now + 1.0;  // the first look at the screen
        lastPosition_ = PlayerController::instance->gameObject().transform().position();
        movedAt_ = now;
    }
    Record(runtime, now);
    // Finishes the tap pressed in the previous update before anything else can use the pointer;
    // returning here gives the release a frame of its own.
    if (tapping_) {
        runtime.input.ReleasePointer();
        tapping_ = false;
        return;
    }

    // Stuck while dragging: step aside for a moment.
    const glm::vec3 at = PlayerController::instance->gameObject().transform().position();
    // The reference point moves on after 0.4 m of headway, or whenever the finger is up, so the
    // stuck timer runs only during a drag that gets nowhere.
    if (GroundDistance(at, lastPosition_) > 0.4f || !held_) {
        lastPosition_ = at;
        movedAt_ = now;
    } else if (now - movedAt_ > StuckSeconds && now >= unstickUntil_) {
        const double angle = std::uniform_real_distribution<double>(0.0, 6.283185307)(random_);
        wander_ = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        unstickUntil_ = now + 0.8;
        movedAt_ = now;
    }

    const Intent seen = Look(runtime, now);
    // Something new takes a moment to react to; meanwhile the hand goes on as it was.
    if (seen.doing != pending_.doing || seen.tap != pending_.tap) {
        // Only a change in the kind of action restarts the delay. A new target of the same kind
        // does not, so a worker following dots is not held up at each one.
        pendingSince_ = now;
        reactAfter_ = Reaction();
    }
    pending_ = seen;
    // While the kinds match, acting_ is refreshed every frame and steering follows its target. If
    // Pile gives way to Parts at 10.0 with a delay of 0.5, the hand goes on with the old pile
    // intent until 10.5.
    if (now - pendingSince_ >= reactAfter_ || acting_.doing == pending_.doing) acting_ = pending_;
    doing_ = acting_.doing;
    if (now < startAt_) return;
    Act(runtime, acting_);
}
