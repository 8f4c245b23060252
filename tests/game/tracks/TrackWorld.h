#pragma once
// A track in a small world: the catalogue (three models), the owned-car list, a money stack, the
// track's panel with its slot card template and owned-car cards, carts on a path, a trigger
// volume and a worker (PlayerController, switched off: tests move it by hand).
//
//   TEST_CASE_FIXTURE(TrackWorld<TrackBase>, "...") {
//       slots = 3;
//       LaunchTrack();                 // started: slots restored, slot cards made
//       Own({0, 2});                   // the owned-car list
//       Park(0);                       // a tap on the owned-car card of model 0
//   }
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"
#include "game/economy/MoneySpawner.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarList.h"
#include "game/garage/CarUICard.h"
#include "game/player/PlayerController.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/Worker.h"
#include "game/tracks/TrackBase.h"
#include "game/tracks/TrackUI.h"
#include "tests/game/tracks/TracksFixture.h"

template <class T>
struct TrackWorld : TracksFixture {
    static constexpr int TrackId = 37;  // the track component's fixed identity: keys "370", "371"...

    // Settings read by the builder (set them before LaunchTrack).
    int slots = 3;
    std::vector<int> modelMoney = {3, 5, 2};  // moneyCount of models 0, 1, 2
    std::function<Path&(Scene&)> makePath = [](Scene& s) -> Path& { return MakeRing(s, "Ring", 20.0f); };
    std::function<void(Scene&, T&)> configure;  // the show track's own scene data

    // What the last launch built.
    T* track = nullptr;
    TrackUI* ui = nullptr;
    CarList* catalogue = nullptr;
    CarInventory* owned = nullptr;
    CarInventoryPanel* ownedPanel = nullptr;
    MoneySpawner* stack = nullptr;
    GameObject* panel = nullptr;
    GameObject* worker = nullptr;
    std::vector<DollyCart*> carts;
    std::vector<CarData*> models;

    void LaunchTrack() {
        Launch([this](Scene& s) { Build(s); });
        RunFrames(1);  // every start step has run
    }
    void RelaunchTrack() {
        Relaunch();
        RunFrames(1);
    }

    // Replaces the owned-car list (saved), as the robot and the developer keys would build it.
    void Own(std::vector<int> indexes) {
        owned->cars.clear();
        for (int index : indexes) owned->AddCar(index);
    }
    // A tap on the first owned-car card of model index, through its button.
    void Park(int index) {
        ownedPanel->SetUI();
        for (const Ref<CarUICard>& card : ownedPanel->cards) {
            if (card && card->carIndex == index && card->gameObject().activeSelf()) {
                const bool wasShown = panel->activeSelf();
                panel->SetActive(true);  // a hidden button takes no click
                card->button->Click();
                panel->SetActive(wasShown);
                return;
            }
        }
        FAIL("no owned-car card of model " << index);
    }
    void TapSlotCard(int slot) {
        const bool wasShown = panel->activeSelf();
        panel->SetActive(true);
        ui->selectedCards[static_cast<std::size_t>(slot)]->button->Click();
        panel->SetActive(wasShown);
    }
    std::string SlotKey(int slot) const { return std::string(SaveKeys::ForSlot(TrackId, slot).view()); }
    int SavedSlot(int slot) { return store().GetInt(SlotKey(slot), -99); }
    // The parked car object of a slot, or nullptr.
    GameObject* ParkedObject(int slot) const {
        const Ref<CarData>& car = track->cars[static_cast<std::size_t>(slot)];
        return car ? &car->gameObject() : nullptr;
    }
    // The car objects riding a cart (what the player sees), removed ones left out.
    int CarsOnCart(int slot) const {
        int count = 0;
        for (const Transform* child : carts[static_cast<std::size_t>(slot)]->transform().children()) {
            if (child->gameObject().GetComponent<CarData>() != nullptr && !child->gameObject().isDestroyed()) ++count;
        }
        return count;
    }
    // Moves the worker (or another body) into / out of the track's volume and runs a frame.
    void Walk(GameObject& body, bool inside) {
        body.transform().SetPosition(inside ? glm::vec3(0, 0.5f, 0) : glm::vec3(60, 0.5f, 60));
        RunFrames(1);
    }

private:
    static UiText& Label(Scene& s, GameObject& parent, const char* name) {
        GameObject& o = s.CreateObject(name, &parent);
        o.AddComponent<UiRect>();
        return o.AddComponent<UiText>();
    }
    // A card template: a button with a name, a money label, an icon and a highlight.
    static CarUICard& MakeCardTemplate(Scene& s, const char* name) {
        GameObject& root = s.CreateTemplate(name);
        root.AddComponent<UiRect>();
        root.AddComponent<UiImage>();
        CarUICard& card = root.AddComponent<CarUICard>();
        card.button = &root.AddComponent<UiButton>();
        card.nameText = &Label(s, root, "Name");
        card.moneyAmountText = &Label(s, root, "Money");
        card.enginePartCostText = &Label(s, root, "PartCost");
        card.suspensionPartCostText = &Label(s, root, "SuspensionCost");
        GameObject& icon = s.CreateObject("Icon", &root);
        icon.AddComponent<UiRect>();
        card.icon = &icon.AddComponent<UiImage>();
        card.selectedImage = &s.CreateObject("Selected", &root);
        card.selectedImage->AddComponent<UiRect>();
        return card;
    }

    void Build(Scene& s) {
        carts.clear();
        models.clear();
        GameObject& systems = s.CreateObject("Systems");
        catalogue = &systems.AddComponent<CarList>();
        owned = &systems.AddComponent<CarInventory>();
        const char* names[] = {"Rusty", "Bolt", "Comet"};
        for (std::size_t i = 0; i < modelMoney.size(); ++i) {
            CarData& model = MakeCarTemplate(s, names[i % 3] + std::to_string(i), modelMoney[i], 2);
            models.push_back(&model);
            catalogue->cars.push_back(&model);
        }

        GameObject& stackObject = s.CreateObject("Stack");
        stackObject.transform().SetPosition({-30, 0, -30});
        stack = &stackObject.AddComponent<MoneySpawner>();
        stack->SetFixedId(90);

        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<UiCanvas>();
        panel = &s.CreateObject("TrackPanel", &canvas);
        panel->AddComponent<UiRect>().size = {900, 900};
        GameObject& slotRow = s.CreateObject("SlotCards", panel);
        slotRow.AddComponent<UiRect>();
        slotRow.AddComponent<UiLayout>();
        GameObject& ownedRow = s.CreateObject("OwnedCards", panel);
        ownedRow.AddComponent<UiRect>();
        ownedRow.AddComponent<UiLayout>();
        panel->SetActive(false);

        GameObject& trackObject = s.CreateObject("Track");
        trackObject.AddComponent<BoxCollider>().isTrigger = true;
        trackObject.GetComponent<BoxCollider>()->size = {10, 4, 10};
        T& t = trackObject.AddComponent<T>();
        t.SetFixedId(TrackId);
        track = &t;

        ui = &panel->AddComponent<TrackUI>();
        ui->selectedCardPrefab = &MakeCardTemplate(s, "SlotCard");
        ui->selectedCardParent = &slotRow;
        ui->panel = panel;
        ui->track = &t;

        ownedPanel = &ownedRow.AddComponent<CarInventoryPanel>();
        ownedPanel->cardPrefab = &MakeCardTemplate(s, "OwnedCard");
        ownedPanel->cardsParent = &ownedRow;
        Ref<TrackBase> parking = &t;
        ownedPanel->onCardClicked = [parking](CarUICard& card) {
            if (parking) parking->SetCar(card);
        };

        Path& path = makePath(s);
        for (int i = 0; i < slots; ++i) {
            DollyCart& cart = MakeCart(s, "Cart" + std::to_string(i), path);
            carts.push_back(&cart);
            t.dollies.push_back(&cart);
        }
        t.slotCount = slots;
        t.moneyStack = stack;
        t.ui = ui;
        t.inventoryPanel = ownedPanel;
        if (configure) configure(s, t);

        worker = &s.CreateObject("Worker");
        worker->transform().SetPosition({60, 0.5f, 60});
        worker->AddComponent<SphereCollider>();
        Rigidbody& body = worker->AddComponent<Rigidbody>();
        body.isKinematic = true;
        worker->SetTag(Worker::Tag);  // the worker as the game builds it
        worker->AddComponent<PlayerController>().SetEnabled(false);
    }
};
