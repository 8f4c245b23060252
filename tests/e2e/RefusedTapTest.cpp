// Refused presses on the real game's panels, as a table: every press that does not do what it
// shows answers (a word above what was pressed, a shake), and a tap whose intent is plain (a
// car while the default slot is full and another stands empty) does what was meant.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "game/garage/CarData.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/garage/CarUICard.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/UIManager.h"
#include "game/tracks/DragTrack.h"
#include "game/tracks/TrackUI.h"
#include "tests/e2e/GameDriver.h"

namespace {

// Each table row gets its own PanelGame, so nothing a row changes reaches the next one. Members
// initialise in declaration order: dir has to stand before game, whose initialiser takes the save
// path from it, and on destruction game goes first. The raw pointers point into the launched scene
// and are good only while this object lives.
struct PanelGame {
    TempDir dir;
    GameDriver game{dir.File("save.db")};
    Scene* scene = nullptr;
    UIManager* hud = nullptr;
    DragTrack* strip = nullptr;
    CarRobotUI* robot = nullptr;

    // The lookups wait until after Launch and the camera shots. A missing panel stops the test
    // here through REQUIRE instead of crashing in a helper further on.
    PanelGame() {
        game.Launch();
        game.Seconds(8.0);  // the first camera shots are over
        scene = &game.runtime.scene();
        hud = UIManager::instance;
        strip = scene->FindComponent<DragTrack>();
        robot = scene->FindComponent<CarRobotUI>();
        REQUIRE(hud != nullptr);
        REQUIRE(strip != nullptr);
        REQUIRE(robot != nullptr);
    }
    CarInventory& Owned() const { return *CarInventory::instance.Get(); }
    // Models may repeat: {2, 2} adds two separate cars, which lets one be parked while the other
    // still has a card to tap.
    void Own(std::vector<int> models) {
        for (const int model : models) Owned().AddCar(model);
    }
    void OpenStrip() {
        strip->slotChosen = false;  // as when the worker steps on the pad
        strip->ui->OpenUI();
        game.Seconds(1.2);
    }
    void OpenRobot() {
        robot->OpenCarUI();
        game.Seconds(1.2);
    }
    // The owned-car card of model (the first one), shown.
    GameObject& CardOf(int model) {
        // Entries can be empty references, and cards that are not active in the hierarchy are
        // passed over because a tap needs something on screen. With two cards of one model the
        // first in the list wins.
        for (const Ref<CarUICard>& card : strip->inventoryPanel->cards) {
            if (card && card->carIndex == model && card->gameObject().activeInHierarchy()) return card->gameObject();
        }
        // FAIL ends the test case by throwing, so the return after it only satisfies the compiler.
        FAIL("no card of model " << model);
        return strip->gameObject();
    }
    // The slot is not range checked; the strip has two, so pass 0 or 1.
    GameObject& SlotCard(int slot) { return strip->ui->selectedCards[static_cast<std::size_t>(slot)]->gameObject(); }
    GameObject& RobotButton(int model) { return robot->carButtons[static_cast<std::size_t>(model)]->gameObject(); }
    UiPixelRect Rect(const GameObject& element) const {
        return scene->Service<UiSystem>().ScreenRect(*element.GetComponent<UiRect>());
    }
};

bool Overlap(const UiPixelRect& a, const UiPixelRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

// The table is walked inside one test case, and doctest runs the body again for each SUBCASE. It
// tells subcases on the same line apart by name, so every row needs a name of its own.
TEST_CASE("every refused press answers; a tap whose intent is plain does what was meant") {
    struct Case {
        const char* name;
        // Sets the scene up and taps what the player taps last (earlier taps included): returns it.
        std::function<GameObject&(PanelGame&)> play;
        const char* word;  // the answer's word; nullptr: no refusal
        std::function<void(PanelGame&)> then;
    };
    const std::vector<Case> cases = {
        {"track: the default slot full, another empty: the car goes to the empty one",
         [](PanelGame& g) -> GameObject& {
             g.Own({0, 1});
             g.OpenStrip();
             Tap(g.game, g.CardOf(0));  // into slot 0, empty
             Tap(g.game, g.CardOf(1));
             return g.SlotCard(1);
         },
         nullptr,
         [](PanelGame& g) {
             CHECK(g.strip->carIndexes == std::vector<int>{0, 1});
             // The selection and its highlight move along with the car, from slot 0 to slot 1.
             CHECK(g.strip->selectedSlot == 1);
             CHECK(g.strip->ui->selectedCards[1]->selectedImage->activeSelf());
             CHECK_FALSE(g.strip->ui->selectedCards[0]->selectedImage->activeSelf());
             CHECK(g.Owned().cars.empty());
         }},
        {"track: the full slot tapped first: the car swaps in there",
         [](PanelGame& g) -> GameObject& {
             g.Own({0, 1});
             g.OpenStrip();
             Tap(g.game, g.CardOf(0));
             // This tap is the only difference from the row above. It makes slot 0 an explicit
             // choice, so car 1 replaces car 0 there instead of going to the empty slot 1.
             Tap(g.game, g.SlotCard(0));
             Tap(g.game, g.CardOf(1));
             return g.SlotCard(0);
         },
         nullptr,
         [](PanelGame& g) {
             // -1 marks an empty slot. Car 0, pushed out by the swap, is back in the owned list.
             CHECK(g.strip->carIndexes == std::vector<int>{1, -1});
             CHECK(g.Owned().cars == std::vector<int>{0});
         }},
        {"track: a car of the model already in the chosen slot",
         [](PanelGame& g) -> GameObject& {
             g.Own({2, 2});
             g.OpenStrip();
             Tap(g.game, g.CardOf(2));
             Tap(g.game, g.SlotCard(0));
             // Kept across the tap, so the checks that follow measure the very card that was
             // pressed.
             GameObject& card = g.CardOf(2);
             Tap(g.game, card);
             return card;
         },
         "Already in this slot",
         [](PanelGame& g) {
             CHECK(g.strip->carIndexes == std::vector<int>{2, -1});
             CHECK(g.Owned().cars == std::vector<int>{2});
         }},
        {"track: the previous-page button on the first page (greyed out)",
         [](PanelGame& g) -> GameObject& {
             g.Own({0, 1, 2, 3, 4, 0, 1});
             g.OpenStrip();
             GameObject& previous = g.strip->inventoryPanel->previousPageButton->gameObject();
             REQUIRE_FALSE(g.strip->inventoryPanel->previousPageButton->interactable);
             Tap(g.game, previous);
             return previous;
         },
         "That is the first page",
         [](PanelGame& g) { CHECK(g.strip->inventoryPanel->page() == 0); }},
        {"robot: a greyed-out car before the first car is built",
         [](PanelGame& g) -> GameObject& {
             g.OpenRobot();
             REQUIRE_FALSE(g.robot->carButtons[2]->interactable);
             Tap(g.game, g.RobotButton(2));
             return g.RobotButton(2);
         },
         "Build your first car to unlock it",
         [](PanelGame& g) { CHECK_FALSE(g.robot->robot->car); }},
        {"robot: the first car, pressable",
         [](PanelGame& g) -> GameObject& {
             g.OpenRobot();
             Tap(g.game, g.RobotButton(0));
             return g.RobotButton(0);
         },
         nullptr,
         [](PanelGame& g) { CHECK(g.robot->robot->car); }},
        {"robot: no room left among the owned cars",
         [](PanelGame& g) -> GameObject& {
             // Set before the panel opens, so that the answer is about room and not about the
             // first car still to be built.
             g.scene->store().SetInt(SaveKeys::FirstCarBuilt, 1);
             // Fills the list to exactly its capacity in one go, with model 0 in every place.
             g.Owned().cars.assign(CarInventory::MaxCars, 0);
             g.OpenRobot();
             Tap(g.game, g.RobotButton(1));
             return g.RobotButton(1);
         },
         "No room for more cars: park one first",
         [](PanelGame& g) { CHECK_FALSE(g.robot->robot->car); }},
    };
    for (const Case& c : cases) {
        SUBCASE(c.name) {
            PanelGame g;
            // Counted before play, so its earlier taps are included: before + 1 below also proves
            // that none of them was refused.
            const int before = g.hud->refusalCount;
            GameObject& pressed = c.play(g);
            c.then(g);
            GameObject& note = *g.hud->noteBox;
            if (c.word == nullptr) {
                CHECK(g.hud->refusalCount == before);
                CHECK_FALSE(note.activeSelf());
                // Moves on to the next row, since there is no note or shake to measure.
                continue;
            }
            CHECK(g.hud->refusalCount == before + 1);
            CHECK(g.hud->lastRefusal == c.word);
            CHECK(g.hud->noteText->text == c.word);
            // The word shows whole on the screen, by what was pressed and not on it; the pressed
            // element shakes and comes back to where it was.
            REQUIRE(note.activeInHierarchy());
            const UiPixelRect word = g.Rect(note);
            const UiPixelRect at = g.Rect(pressed);
            const glm::vec2 screen = g.scene->Service<UiSystem>().screenSizePixels();
            CHECK(word.min.x >= 0.0f);
            CHECK(word.max.x <= screen.x);
            CHECK(word.min.y >= 0.0f);
            CHECK(word.max.y <= screen.y);
            CHECK_FALSE(Overlap(word, at));
            // The centres may be at most a quarter of the screen height apart, for example 480
            // pixels on a screen 1920 high.
            CHECK(std::abs(word.center().y - at.center().y) < 0.25f * screen.y);
            // Read just after the tap, when the shake may already have moved the element, so this
            // is not necessarily its resting place.
            const float early = pressed.transform().localPosition().x;
            // Sampling frame by frame catches the swing whichever way it starts: offsets of 0, 6
            // and -5 give a spread of 11, well over the 4 asked for.
            float low = early, high = early;
            for (int frame = 0; frame < 6; ++frame) {
                g.game.Frames(1);
                low = std::min(low, pressed.transform().localPosition().x);
                high = std::max(high, pressed.transform().localPosition().x);
            }
            CHECK(high - low > 4.0f);
            // Runs past the note's display time, so both the note and the shake should be over.
            g.game.Seconds(UIManager::NoteSeconds + 0.2);
            const float settled = pressed.transform().localPosition().x;
            // The early reading can be off the resting place by as much as the shake's reach,
            // hence that tolerance and half a unit for rounding.
            CHECK(std::abs(settled - early) <= UIManager::ShakePixels + 0.5f);
            // Two more frames without movement show that the element has come to rest and was not
            // just caught in mid-swing.
            g.game.Frames(2);
            CHECK(pressed.transform().localPosition().x == doctest::Approx(settled));
            CHECK_FALSE(note.activeSelf());
        }
    }
}
