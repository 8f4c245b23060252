// Car cards and the owned-car panel: filling cards, following the owned-car list as it grows,
// shrinks and changes while hidden, and entries that name no model.
#include <vector>

#include "game/garage/CarInventoryPanel.h"
#include "game/garage/CarUICard.h"
#include "garage/GarageFixture.h"

namespace {

// Builds a card template and a panel by hand on top of the garage scene. The panel stays off, so
// each test first sets the owned cars and then enables it.
struct PanelFixture : GarageFixture {
    CarInventoryPanel* panel = nullptr;
    GameObject* cardsParent = nullptr;

    PanelFixture() {
        withRobot = false;
        withWorker = false;
        Launch();
        Frames(1);
        GameObject& card = scene->CreateTemplate("Card");
        CarUICard& look = card.AddComponent<CarUICard>();
        look.nameText = &scene->CreateObject("Name", &card).AddComponent<UiText>();
        look.moneyAmountText = &scene->CreateObject("Money", &card).AddComponent<UiText>();
        look.icon = &scene->CreateObject("Icon", &card).AddComponent<UiImage>();
        look.button = &card.AddComponent<UiButton>();
        card.SetActive(false);

        GameObject& panelObject = scene->CreateObject("Owned Cars");
        // The panel is off while it is wired, so its first enable already finds the card template
        // and the parent for its cards.
        panelObject.SetActive(false);
        cardsParent = &scene->CreateObject("Cards", &panelObject);
        panel = &panelObject.AddComponent<CarInventoryPanel>();
        panel->cardPrefab = &look;
        panel->cardsParent = cardsParent;
    }
    // Replaces the whole list, including entries that name no model. The tests then enable the
    // panel or call SetUI to bring the cards up to date.
    void Own(std::vector<int> list) {
        inventory->cars = std::move(list);
        inventory->SaveCars();
    }
    // What each card shows, in order: carIndex, or -1 for a hidden card.
    std::vector<int> Shown() const {
        std::vector<int> out;
        // A hidden card may still carry an index from earlier use, so its active state decides
        // what is reported.
        for (const Ref<CarUICard>& card : panel->cards) out.push_back(card->gameObject().activeSelf() ? card->carIndex : -1);
        return out;
    }
    int CardObjects() {
        Frames(1);  // removed cards are gone at the end of the frame
        return static_cast<int>(cardsParent->transform().childCount());
    }
};

}  // namespace

TEST_CASE_FIXTURE(PanelFixture, "a card shows the name, the icon and the money value") {
    CarUICard& card = *scene->Clone(panel->cardPrefab->gameObject()).GetComponent<CarUICard>();
    card.SetCard("Rustbucket", "rust", 3, 3);
    CHECK(card.nameText->text == "Rustbucket");
    CHECK(card.icon->sprite == "rust");
    CHECK(card.carIndex == 3);
    CHECK(card.moneyAmountText->text == "+3");
    card.SetCard("Other", "other");
    CHECK(card.carIndex == 3);  // the short form leaves the index
    CHECK(card.moneyAmountText->text == "+3");
}

TEST_CASE_FIXTURE(PanelFixture, "the cards follow the owned-car list in order") {
    // Model 2 is owned twice, which checks that cards follow list positions and are not merged by
    // model.
    Own({2, 0, 2});
    panel->gameObject().SetActive(true);  // enabling the panel rebuilds its cards
    REQUIRE(panel->cards.size() == 3);
    CHECK(Shown() == std::vector<int>{2, 0, 2});
    CHECK(panel->cards[0]->nameText->text == "Model 2");
    CHECK(panel->cards[0]->icon->sprite == "icon2");
    CHECK(panel->cards[0]->moneyAmountText->text == "+3");
    CHECK(panel->cards[1]->nameText->text == "Model 0");
    // These references tell a card that was refilled from one that was replaced, since both would
    // show the same text.
    const Ref<CarUICard> first = panel->cards[0];
    const Ref<CarUICard> third = panel->cards[2];

    SUBCASE("parking the first car refills in place and removes the last card") {
        // Only the first 2 goes, turning {2, 0, 2} into {0, 2}. The first two cards take the new
        // values and the third is left over.
        inventory->RemoveCar(2);
        panel->SetUI();
        CHECK(Shown() == std::vector<int>{0, 2});
        CHECK(panel->cards[0] == first);
        CHECK(panel->cards[0]->nameText->text == "Model 0");
        CHECK(CardObjects() == 2);
        // This has to come after CardObjects, whose frame completes the removal; only then does
        // the reference read as empty.
        CHECK_FALSE(third);
    }
    SUBCASE("a displacement keeps the count and the last card shows the displaced car") {
        // {2, 0, 2} becomes {2, 2} and then {2, 2, 3}. The length is the same as before, so the
        // refresh can't rely on the count to notice a change.
        inventory->RemoveCar(0);
        inventory->AddCar(3);
        panel->SetUI();
        CHECK(Shown() == std::vector<int>{2, 2, 3});
        CHECK(panel->cards[2] == third);
        CHECK(CardObjects() == 3);
    }
    SUBCASE("changes while hidden show when the panel is enabled again") {
        panel->gameObject().SetActive(false);
        inventory->AddCar(1);
        panel->gameObject().SetActive(true);
        CHECK(Shown() == std::vector<int>{2, 0, 2, 1});
        panel->gameObject().SetActive(false);
        // Removing 2 and then 0 takes {2, 0, 2, 1} to {0, 2, 1} and then to {2, 1}, so two cards
        // have to go on the next enable.
        for (int car : {2, 0}) inventory->RemoveCar(car);
        panel->gameObject().SetActive(true);
        CHECK(Shown() == std::vector<int>{2, 1});
        CHECK(CardObjects() == 2);
    }
    SUBCASE("an empty list leaves no card") {
        Own({});
        panel->SetUI();
        CHECK(panel->cards.empty());
        CHECK(CardObjects() == 0);
    }
    SUBCASE("an unchanged list leaves the cards as they are") {
        // A refresh with nothing to change must not clone cards again or swap the ones in place.
        panel->SetUI();
        CHECK(CardObjects() == 3);
        CHECK(panel->cards[0] == first);
    }
}

TEST_CASE_FIXTURE(PanelFixture, "entries with no model keep a hidden card so the others stay at their positions") {
    // 9 and -1 cover an index past the models and a negative one.
    Own({1, 9, -1, 2});
    panel->gameObject().SetActive(true);
    CHECK(Shown() == std::vector<int>{1, -1, -1, 2});
    // A second refresh must count the hidden cards as present, or it would add new ones for the
    // same entries.
    panel->SetUI();
    CHECK(CardObjects() == 4);
    CHECK(inventory->cars == std::vector<int>{1, 9, -1, 2});  // the list itself is left alone

    Own({1, 2});
    panel->SetUI();
    // The second card was hidden for entry 9 and now has to be switched on again to show model 2.
    CHECK(Shown() == std::vector<int>{1, 2});
}

TEST_CASE_FIXTURE(PanelFixture, "a click on a card made here calls back with that card") {
    std::vector<int> clicked;
    panel->onCardClicked = [&clicked](CarUICard& card) { clicked.push_back(card.carIndex); };
    Own({3, 1});
    panel->gameObject().SetActive(true);
    // The clicks run against the card order, so the result {1, 3} shows that each button reports
    // its own card.
    panel->cards[1]->button->Click();
    panel->cards[0]->button->Click();
    CHECK(clicked == std::vector<int>{1, 3});
}
