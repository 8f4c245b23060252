/*
 * Drives a track with three slots through parking, saving, relaunching and its panel, and checks
 * that the car lists, slot indexes, carts, cards, money stack and saved keys agree after each
 * step. LaunchTrack must come first, since it builds the world that the other helpers point into.
 * Own then fills the owned-car list, and Park clicks a card, which hands it to SetCar for the
 * selected slot. RelaunchTrack rebuilds the world on the same save file, so what survives it came
 * from the store.
 */
#include <algorithm>

#include "tests/game/tracks/TrackWorld.h"

using World = TrackWorld<TrackBase>;

TEST_CASE_FIXTURE(World, "a first launch has empty slots, an idle stack and writes no slot key") {
    LaunchTrack();
    REQUIRE(track->cars.size() == 3);
    // -1 marks an empty slot.
    CHECK(track->carIndexes == std::vector<int>{-1, -1, -1});
    CHECK(track->selectedSlot == 0);
    RunFrames(5);
    CHECK(stack->moneyMult == 0);
    CHECK_FALSE(stack->isWorking);
    for (int slot = 0; slot < 3; ++slot) CHECK_FALSE(store().HasKey(SlotKey(slot)));
    CHECK_FALSE(store().HasKey(SaveKeys::FirstCarPlaced));
}

TEST_CASE_FIXTURE(World, "parking from an owned-car card") {
    LaunchTrack();
    // Model 0 is owned twice, so a removal that took every match instead of one would show. Each
    // subcase runs in a fresh fixture and starts from this list.
    Own({0, 1, 0});

    SUBCASE("into an empty slot: one owned car leaves, the clone rides the cart, all keys saved") {
        track->selectedSlot = 1;
        Park(0);
        // {0, 1, 0} loses its first 0 and keeps the order of the rest.
        CHECK(owned->cars == std::vector<int>{1, 0});
        GameObject* car = ParkedObject(1);
        REQUIRE(car != nullptr);
        CHECK(car->transform().parent() == &carts[1]->transform());
        // The parked car must be a copy; the catalogue's own template stays out of the scene's
        // carts.
        CHECK(car->GetComponent<CarData>() != models[0]);
        CHECK(track->carIndexes == std::vector<int>{-1, 0, -1});
        // SavedSlot gives -99 for a missing key, so -1 here proves that parking one car wrote the
        // empty slots too.
        CHECK(SavedSlot(0) == -1);
        CHECK(SavedSlot(1) == 0);
        CHECK(SavedSlot(2) == -1);
        CHECK(store().GetInt(SaveKeys::FirstCarPlaced) == 1);
        // The owned-car cards follow the list at once.
        CHECK(std::count_if(ownedPanel->cards.begin(), ownedPanel->cards.end(),
                            [](const Ref<CarUICard>& c) { return c && !c->gameObject().isDestroyed(); }) == 2);
        // The slot card shows the parked model: name, icon, "+3", carIndex 0.
        CarUICard& slotCard = *ui->selectedCards[1];
        CHECK(slotCard.nameText->text == models[0]->_name);
        CHECK(slotCard.icon->sprite == models[0]->icon);
        CHECK(slotCard.moneyAmountText->text == "+3");
        CHECK(slotCard.carIndex == 0);
    }

    SUBCASE("into an occupied slot: the displaced car goes back to the end of the list") {
        Park(1);
        GameObject* first = ParkedObject(0);
        track->SelectSlot(0);  // the player taps the full slot: a swap, not the empty slot
        Park(0);
        // Parking 1 leaves {0, 0}; parking 0 takes one of those, and the displaced 1 is appended,
        // giving {0, 1}.
        CHECK(owned->cars == std::vector<int>{0, 1});
        CHECK(track->carIndexes[0] == 0);
        // Checked before the next frame runs, while the raw pointer still refers to an object that
        // is only marked as destroyed.
        CHECK(first->isDestroyed());
        RunFrames(1);  // the removal takes effect at the end of the frame
        CHECK(CarsOnCart(0) == 1);
        CHECK(SavedSlot(0) == 0);
    }

    SUBCASE("the same model into two slots: two clones, both keys hold it") {
        Park(0);
        track->selectedSlot = 2;
        Park(0);
        CHECK(owned->cars == std::vector<int>{1});
        CHECK(ParkedObject(0) != ParkedObject(2));
        CHECK(SavedSlot(0) == 0);
        CHECK(SavedSlot(2) == 0);
    }

    SUBCASE("the stack's bill value is the summed money value of the parked cars") {
        Park(0);
        track->selectedSlot = 1;
        Park(1);
        // Several frames show that the sum is set afresh and doesn't pile up: it stays 8, not 16
        // or 24.
        for (int frame = 0; frame < 3; ++frame) {
            RunFrames(1);
            CHECK(stack->moneyMult == 3 + 5);
            CHECK(stack->isWorking);
        }
        // Despite its name the result is the money sum, 3 + 5, not the two parked cars.
        CHECK(track->GetActiveCarCount() == 8);
    }
}

TEST_CASE_FIXTURE(World, "a tap that cannot park loses no car") {
    LaunchTrack();
    Own({0});
    // SetCar is called directly with a loose card, because Park fails the test when no owned card
    // shows the model.
    GameObject& stray = scene().CreateObject("StrayCard");
    CarUICard& card = stray.AddComponent<CarUICard>();

    SUBCASE("a slot outside the track") {
        // Model 0 is owned and valid here, so the slot index alone must cause the refusal.
        track->SelectSlot(7);
        card.carIndex = 0;
        track->SetCar(card);
    }
    SUBCASE("a model outside the catalogue") {
        card.carIndex = 9;
        track->SetCar(card);
    }
    SUBCASE("a model the player does not own (a stale card)") {
        // Model 2 is in the catalogue but not in the owned list {0}.
        card.carIndex = 2;
        track->SetCar(card);
    }
    CHECK(owned->cars == std::vector<int>{0});
    CHECK(track->carIndexes == std::vector<int>{-1, -1, -1});
    for (int slot = 0; slot < 3; ++slot) CHECK(CarsOnCart(slot) == 0);
    CHECK_FALSE(store().HasKey(SaveKeys::FirstCarPlaced));
}

TEST_CASE_FIXTURE(World, "a relaunch re-parks every saved slot without touching the owned-car list") {
    LaunchTrack();
    Own({2, 1, 0});
    track->selectedSlot = 0;
    Park(2);
    track->selectedSlot = 2;
    Park(1);
    RunFrames(2);
    store().DeleteKey(SaveKeys::FirstCarPlaced);  // shows that the restore writes it again
    RunFrames(1);

    RelaunchTrack();
    // The two parkings had already reduced {2, 1, 0} to {0}; a restore that took cars from the
    // list again would change it.
    CHECK(owned->cars == std::vector<int>{0});
    CHECK(track->carIndexes == std::vector<int>{2, -1, 1});
    // Slot 2 was selected before the relaunch; the selection isn't carried over.
    CHECK(track->selectedSlot == 0);
    CHECK(ParkedObject(0) != nullptr);
    CHECK(ParkedObject(1) == nullptr);
    CHECK(ParkedObject(2) != nullptr);
    CHECK(ParkedObject(2)->transform().parent() == &carts[2]->transform());
    CHECK(ui->selectedCards[0]->nameText->text == models[2]->_name);
    CHECK(ui->selectedCards[2]->moneyAmountText->text == "+5");
    CHECK(store().GetInt(SaveKeys::FirstCarPlaced) == 1);
    CHECK(SavedSlot(0) == 2);
    CHECK(SavedSlot(1) == -1);
    RunFrames(1);
    CHECK(stack->moneyMult == 2 + 5);
}

TEST_CASE_FIXTURE(World, "a saved model that no longer exists leaves the slot empty and its key alone") {
    LaunchTrack();
    // Written straight to the store, as SetCar refuses such an index; the track picks it up at the
    // relaunch.
    store().SetInt(SlotKey(1), 8);  // a model from a catalogue that has since shrunk
    store().SetInt(SlotKey(0), 0);
    RunFrames(1);
    RelaunchTrack();
    // The index 8 stays in memory although no car stands there, which lets a later save of all
    // slots write it back.
    CHECK(track->carIndexes == std::vector<int>{0, 8, -1});
    CHECK(ParkedObject(1) == nullptr);
    CHECK(CarsOnCart(1) == 0);
    RunFrames(1);
    CHECK(stack->moneyMult == 3);  // only the real car counts

    Own({1});
    track->selectedSlot = 2;
    Park(1);  // another slot's parking saves every slot: the unknown one is written back as it was
    CHECK(SavedSlot(1) == 8);
    CHECK(owned->cars.empty());

    Own({1});
    track->selectedSlot = 1;
    Park(1);  // the player parks there: only now is the unknown model given up
    CHECK(SavedSlot(1) == 1);
    CHECK(owned->cars.empty());  // nothing of -1 or 8 came back into the list
}

TEST_CASE_FIXTURE(World, "viewing points are handed out once each") {
    configure = [](Scene& s, TrackBase& t) {
        // Null points are enough, since only the availability flags, one per point, are checked.
        for (int i = 0; i < 2; ++i) t.points.push_back(nullptr);
        (void)s;
    };
    LaunchTrack();
    REQUIRE(track->isPointAvailable == std::vector<bool>{true, true});
    track->GetPoint();
    CHECK(track->isPointAvailable == std::vector<bool>{false, true});
    track->GetPoint();
    CHECK(track->isPointAvailable == std::vector<bool>{false, false});
}

TEST_CASE_FIXTURE(World, "only the player opens and closes the panel") {
    LaunchTrack();
    GameObject& customer = scene().CreateObject("Customer");
    customer.transform().SetPosition({60, 0.5f, 60});
    customer.AddComponent<SphereCollider>();
    customer.AddComponent<Rigidbody>().isKinematic = true;
    RunFrames(1);

    // The second visit shows that the panel opens again after it has closed.
    for (int visit = 0; visit < 2; ++visit) {
        Walk(*worker, true);
        // Walk runs a single frame, so the panel must open at once, while closing is given a
        // further half second.
        CHECK(panel->activeSelf());
        RunSeconds(1.0);
        Walk(*worker, false);
        RunSeconds(0.5);
        CHECK_FALSE(panel->activeSelf());
    }
    // The customer has a collider and body like the worker's but neither its tag nor a
    // PlayerController; the wait would expose a delayed opening.
    Walk(customer, true);
    RunSeconds(0.5);
    CHECK_FALSE(panel->activeSelf());
}
