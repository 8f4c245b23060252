/*
 * Checks the slot cards and the opening and closing animation of TrackUI. The cards mirror the
 * track: a tap sets selectedSlot and moves the highlight, and a parking fills in the chosen card.
 * Opening and closing both drive the same panel's scale and active flag over several frames, so
 * the later cases interrupt one with the other.
 */
#include "tests/game/tracks/TrackWorld.h"

namespace {

using World = TrackWorld<TrackBase>;

// Gives one flag per card in slot order, so a single comparison covers both the lit card and the
// unlit ones.
std::vector<bool> Highlights(const TrackUI& ui) {
    std::vector<bool> lit;
    for (const Ref<CarUICard>& card : ui.selectedCards) lit.push_back(card->selectedImage->activeSelf());
    return lit;
}

float PanelScale(const GameObject& panel) { return panel.transform().localScale().x; }

}  // namespace

TEST_CASE_FIXTURE(World, "slot cards: one per slot, in slot order, slot 0 highlighted") {
    LaunchTrack();
    REQUIRE(ui->selectedCards.size() == 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const CarUICard& card = *ui->selectedCards[i];
        CHECK(card.gameObject().transform().parent() == &ui->selectedCardParent->transform());
        CHECK(card.gameObject().activeSelf());
        // Each slot needs its own clone, or one slot's text would overwrite another's.
        if (i > 0) CHECK(&card != ui->selectedCards[i - 1].Get());
    }
    CHECK(Highlights(*ui) == std::vector<bool>{true, false, false});
    CHECK(track->selectedSlot == 0);

    SUBCASE("tapping slot card 2 chooses slot 2 for the next parking") {
        TapSlotCard(2);
        CHECK(track->selectedSlot == 2);
        CHECK(Highlights(*ui) == std::vector<bool>{false, false, true});
        Own({1});
        Park(1);
        CHECK(track->carIndexes == std::vector<int>{-1, -1, 1});
        CHECK(ui->selectedCards[2]->nameText->text == models[1]->_name);
        CHECK(ui->selectedCards[2]->moneyAmountText->text == "+5");
        CHECK(ui->selectedCards[0]->nameText->text != models[1]->_name);
    }
    SUBCASE("an index that is no slot highlights none") {
        ui->SelectCard(5);
        CHECK(Highlights(*ui) == std::vector<bool>{false, false, false});
    }
    SUBCASE("showing a model that does not exist, or on a card that does not exist, changes nothing") {
        const std::string before = ui->selectedCards[1]->nameText->text;
        // The first call has a valid card but no such model; the next two have a valid model but
        // card indexes past either end of the three.
        ui->SetSelectedCar(42, 1);
        ui->SetSelectedCar(0, 9);
        ui->SetSelectedCar(0, -1);
        CHECK(ui->selectedCards[1]->nameText->text == before);
    }
}

TEST_CASE_FIXTURE(World, "the panel pops open and closed") {
    LaunchTrack();
    REQUIRE_FALSE(panel->activeSelf());

    ui->OpenUI();
    CHECK(panel->activeSelf());
    // No frame has run since OpenUI, so the panel is already active at scale 0 and cannot flash at
    // full size.
    CHECK(PanelScale(*panel) == 0.0f);
    RunSeconds(0.5);
    // Opening overshoots to 1.2 at half a second, then settles to 1 by one second.
    CHECK(PanelScale(*panel) == doctest::Approx(1.2f));
    RunSeconds(0.5);
    CHECK(PanelScale(*panel) == doctest::Approx(1.0f));

    ui->CloseUI();
    // Closing takes two steps of 0.15 seconds, nine frames each: up to 1.2, then down to 0. The
    // panel is switched off only after the second.
    RunSeconds(0.15);
    CHECK(PanelScale(*panel) == doctest::Approx(1.2f));
    CHECK(panel->activeSelf());
    RunSeconds(0.15);
    CHECK(PanelScale(*panel) == doctest::Approx(0.0f));
    CHECK_FALSE(panel->activeSelf());
}

TEST_CASE_FIXTURE(World, "walking out and straight back in leaves the panel open") {
    LaunchTrack();
    ui->OpenUI();
    RunSeconds(1.0);

    SUBCASE("back in during the close's first step") {
        ui->CloseUI();
        RunSeconds(0.1);
    }
    SUBCASE("back in during the close's second step") {
        ui->CloseUI();
        // Twelve frames pass the nine of the first step, so the panel is already shrinking when it
        // is reopened.
        RunSeconds(0.2);
    }
    SUBCASE("out again during the open, then back in") {
        ui->CloseUI();
        RunSeconds(0.05);
        ui->OpenUI();
        RunSeconds(0.2);
        ui->CloseUI();
        RunSeconds(0.05);
    }
    ui->OpenUI();
    // This outlasts a full open and a full close, so a leftover close step would have hidden or
    // shrunk the panel by now.
    RunSeconds(1.5);
    CHECK(panel->activeSelf());
    CHECK(PanelScale(*panel) == doctest::Approx(1.0f));
}
