// Layouts: where rows, columns and grids put their children, and when they place them again.
#include <vector>

#include <doctest/doctest.h>

#include "UiFixture.h"

namespace {

// A 1000 x 600 tray in the middle of the screen (40..1040 x 660..1260) with a layout.
struct Tray : UiFixture {
    UiRect& tray = MakeRect("Tray", {0.5f, 0.5f}, {1000, 600});
    // Tests that leave a setting alone rely on its default: a centred row with no spacing or
    // padding.
    UiLayout& layout = tray.gameObject().AddComponent<UiLayout>();

    // A child hung from the tray's centre, so its offset is its centre's from the tray's.
    UiRect& AddCard(glm::vec2 size, const char* name = "Card") {
        return MakeRect(name, {0.5f, 0.5f}, size, {0.5f, 0.5f}, {0, 0}, &tray.gameObject());
    }
    // Drops z and gives the local position, which is the centre-to-centre offset for cards from
    // AddCard. Rects with other anchors or pivots are checked through ScreenRect instead.
    glm::vec2 Offset(const UiRect& card) const {
        const glm::vec3 p = card.transform().localPosition();
        return {p.x, p.y};
    }
};

// Makes a card from its template under the tray in its first Update.
class CardDealer final : public Component {
public:
    // Must be set before the first Update, which dereferences it.
    Ref<GameObject> cardTemplate;
    Ref<GameObject> tray;
    // Null until the clone exists, so it also serves as the flag that keeps later frames from
    // dealing a second card.
    GameObject* dealt = nullptr;
    void Update() override {
        if (dealt == nullptr) dealt = &scene().Clone(*cardTemplate, tray.Get());
    }
};

}  // namespace

// Each table row becomes a subcase: the settings are copied to the layout, one card is added per
// expected offset, and the cards are compared in the order they were added. Offsets have y up, so
// a later row or column entry has a smaller y.
TEST_CASE_FIXTURE(Tray, "rows, columns and grids place their children in hierarchy order") {
    struct Case {
        const char* name;
        UiLayoutType type;
        int columns;
        glm::vec2 cell, spacing;
        // Given as left, right, top, bottom: {20, 0, 30, 0} at the top left puts the first centre
        // at x = -500 + 20 + 50 = -430 and y = 300 - 30 - 50 = 220.
        UiPadding padding;
        // The share of the free space left of and below the block: {0, 1} is top left, {1, 0} is
        // bottom right.
        glm::vec2 alignment;
        std::vector<glm::vec2> offsets;  // one per child, from the tray's centre
    };
    // The block is sized first, then aligned. Three 100-wide cells with two gaps of 10 make 320,
    // so the first centre is -160 + 50 = -110. A short last grid row still starts at the left
    // column, while a grid with fewer children than columns is only as wide as the columns it
    // fills: 210 for two.
    const std::vector<Case> cases = {
        {"row, centred", UiLayoutType::Row, 1, {100, 100}, {10, 0}, {}, {0.5f, 0.5f}, {{-110, 0}, {0, 0}, {110, 0}}},
        {"row, top-left inside the padding", UiLayoutType::Row, 1, {100, 100}, {10, 0}, {20, 0, 30, 0}, {0, 1}, {{-430, 220}, {-320, 220}, {-210, 220}}},
        {"row, bottom-right inside the padding", UiLayoutType::Row, 1, {100, 100}, {0, 0}, {0, 50, 0, 40}, {1, 0}, {{400, -210}}},
        {"column, from the top", UiLayoutType::Column, 1, {100, 100}, {0, 10}, {}, {0.5f, 1}, {{0, 250}, {0, 140}}},
        {"grid, the last row short", UiLayoutType::Grid, 2, {100, 50}, {10, 20}, {}, {0.5f, 0.5f}, {{-55, 35}, {55, 35}, {-55, -35}}},
        {"grid, fewer children than columns", UiLayoutType::Grid, 3, {100, 100}, {10, 10}, {}, {0.5f, 0.5f}, {{-55, 0}, {55, 0}}},
    };
    for (const Case& c : cases) {
        // doctest runs the test case again for each subcase with a new fixture, so cards from one
        // row of the table do not reach the next.
        SUBCASE(c.name) {
            layout.type = c.type;
            layout.columns = c.columns;
            layout.cellSize = c.cell;
            layout.spacing = c.spacing;
            layout.padding = c.padding;
            layout.alignment = c.alignment;
            std::vector<UiRect*> cards;
            for (std::size_t i = 0; i < c.offsets.size(); ++i) cards.push_back(&AddCard(c.cell));
            RunFrames();
            for (std::size_t i = 0; i < cards.size(); ++i) {
                CAPTURE(i);
                // Exact comparison works because these offsets are whole numbers that float holds
                // exactly.
                CHECK(Offset(*cards[i]) == c.offsets[i]);
            }
        }
    }
}

TEST_CASE_FIXTURE(Tray, "each child is centred on its slot whatever its anchor, pivot and size") {
    layout.cellSize = {100, 100};
    // The anchor, pivot and size differ from the cell on purpose: a layout that wrote the slot's
    // offset straight into the position would miss the centre for both rects.
    UiRect& low = MakeRect("Low", {0, 0}, {50, 50}, {0, 0}, {0, 0}, &tray.gameObject());
    UiRect& high = MakeRect("High", {1, 1}, {80, 30}, {1, 0}, {0, 0}, &tray.gameObject());
    // The layout owns x and y only; a depth set by hand must survive the placing.
    high.transform().SetLocalPosition({0, 0, 3});
    RunFrames();
    // Two cells of 100 without spacing have their centres 50 either side of the tray's centre at
    // 540, so 490 and 590.
    CHECK(Close(ui().ScreenRect(low).center(), {490, 960}));
    CHECK(Close(ui().ScreenRect(high).center(), {590, 960}));
    CHECK(high.transform().localPosition().z == 3.0f);
}

TEST_CASE_FIXTURE(Tray, "the row closes up and opens again as children come and go") {
    layout.cellSize = {100, 100};
    layout.spacing = {10, 0};
    UiRect& first = AddCard({100, 100});
    UiRect& middle = AddCard({100, 100});
    UiRect& last = AddCard({100, 100});
    // Places the three cards at -110, 0 and 110, the starting point of every subcase below.
    RunFrames();

    SUBCASE("hidden and shown") {
        middle.gameObject().SetActive(false);
        RunFrames();
        // Two cells and one gap make 210, so the centres move to -105 + 50 = -55 and 55.
        CHECK(Offset(first) == glm::vec2(-55, 0));
        CHECK(Offset(last) == glm::vec2(55, 0));
        middle.gameObject().SetActive(true);
        RunFrames();
        CHECK(Offset(last) == glm::vec2(110, 0));
    }
    SUBCASE("one swapped for another in the same frame") {
        UiRect& spare = AddCard({100, 100});
        // The spare is hidden and a frame is run first, so that the row is settled with three
        // cards before the swap.
        spare.gameObject().SetActive(false);
        RunFrames();
        // The number of active children stays at three, so a layout that compared only counts
        // would not notice the change. The spare was added last and takes the last slot, and
        // middle moves up to the first.
        first.gameObject().SetActive(false);
        spare.gameObject().SetActive(true);
        RunFrames();
        CHECK(Offset(middle) == glm::vec2(-110, 0));
        CHECK(Offset(spare) == glm::vec2(110, 0));
    }
    SUBCASE("a disabled rect leaves the row") {
        // The object stays active here; switching off its rect component is enough to free the
        // slot.
        middle.SetEnabled(false);
        RunFrames();
        CHECK(Offset(last) == glm::vec2(55, 0));
    }
    SUBCASE("destroyed: the gap closes before the object is gone") {
        scene.Destroy(middle.gameObject());
        // Called directly instead of through a frame, so the destroyed object is still waiting to
        // be removed while the row is placed.
        ui().UpdateLayouts();
        CHECK(Offset(last) == glm::vec2(55, 0));
    }
    SUBCASE("moved by hand: kept until the row changes") {
        first.transform().SetLocalPosition({5, 5, 0});
        // Several frames without a change show that the layout does not write positions every
        // frame, which would undo the move.
        RunFrames(3);
        CHECK(Offset(first) == glm::vec2(5, 5));
        AddCard({100, 100});
        RunFrames();
        // Four cells and three gaps make 430, so the first centre is -215 + 50 = -165, and the
        // hand-set y goes back to 0.
        CHECK(Offset(first) == glm::vec2(-165, 0));
    }
    SUBCASE("marked dirty: placed again") {
        first.transform().SetLocalPosition({5, 5, 0});
        layout.MarkDirty();
        RunFrames();
        CHECK(Offset(first) == glm::vec2(-110, 0));
    }
    SUBCASE("a setting changes") {
        // No MarkDirty here: the layout has to notice the new value itself. Without gaps the row
        // is 300 wide and starts at -150 + 50 = -100.
        layout.spacing = {0, 0};
        RunFrames();
        CHECK(Offset(first) == glm::vec2(-100, 0));
    }
}

TEST_CASE_FIXTURE(Tray, "a card cloned in Update is drawn in its slot that frame") {
    layout.cellSize = {100, 100};
    // This card has no image, so it takes the first slot but adds nothing to the draw list.
    AddCard({100, 100});
    GameObject& cardTemplate = scene.CreateTemplate("Card");
    cardTemplate.AddComponent<UiRect>().size = {100, 100};
    cardTemplate.AddComponent<UiImage>();
    // A position far from any slot, so that a clone drawn before the layout placed it would fail
    // the check.
    cardTemplate.transform().SetLocalPosition({777, 777, 0});
    CardDealer& dealer = scene.CreateObject("Dealer").AddComponent<CardDealer>();
    dealer.cardTemplate = &cardTemplate;
    dealer.tray = &tray.gameObject();
    RunFrames();
    REQUIRE(dealer.dealt != nullptr);

    std::vector<UiDrawItem> items;
    ui().CollectDrawList(items);
    // One item means that neither the template nor the plain card is drawn, only the clone.
    REQUIRE(items.size() == 1);
    CHECK(items[0].object == dealer.dealt);
    CHECK(Close(items[0].rect.center(), {590, 960}));
}

TEST_CASE_FIXTURE(UiFixture, "a layout on the canvas follows the screen's edges") {
    UiLayout& layout = canvas.AddComponent<UiLayout>();
    layout.cellSize = {100, 100};
    layout.alignment = {1, 0.5f};
    UiRect& card = MakeRect("Card", {0.5f, 0.5f}, {100, 100});
    RunFrames();
    CHECK(ui().ScreenRect(card) == Near{{980, 910}, {1080, 1010}});
    SetScreen(1920, 1080);
    RunFrames();
    // The canvas is scaled by 1080 / 1920 = 0.5625, so the card is 56.25 pixels wide and runs from
    // 1863.75 to the right edge at 1920.
    CHECK(ui().ScreenRect(card) == Near{{1863.75f, 511.875f}, {1920, 568.125f}});
}

TEST_CASE_FIXTURE(Tray, "pages show one page of slots at a time and keep the page in range") {
    layout.cellSize = {100, 100};
    layout.spacing = {10, 0};
    std::vector<UiRect*> cards;
    for (int i = 0; i < 3; ++i) cards.push_back(&AddCard({100, 100}));
    layout.pageSize = 5;
    RunFrames();
    // Everything fits one page: centred as a plain row.
    CHECK(layout.pageCount() == 1);
    CHECK(Close(Offset(*cards[0]), {-110, 0}));

    for (int i = 3; i < 12; ++i) cards.push_back(&AddCard({100, 100}));
    RunFrames();
    // Twelve cards at five a page need two full pages and a short one.
    CHECK(layout.pageCount() == 3);
    CHECK(layout.slotCount() == 12);
    // Page 0: cards 0..4 in a full page's block; the rest neither drawn nor hit.
    CHECK(Close(Offset(*cards[0]), {-220, 0}));
    CHECK(Close(Offset(*cards[4]), {220, 0}));
    for (int i = 0; i < 12; ++i) CHECK(cards[static_cast<std::size_t>(i)]->isPagedOut() == (i >= 5));
    // Kept in screen pixels so that the same spot can be tested again after the page turns.
    const glm::vec2 firstSlot = ui().ScreenRect(*cards[0]).center();
    cards[0]->gameObject().AddComponent<UiImage>();
    cards[10]->gameObject().AddComponent<UiImage>();
    // Cards 0 and 10 share this slot on different pages and both have an image; only the one on
    // the shown page may answer.
    CHECK(ui().HitTest(firstSlot) == cards[0]);

    // The last page, short: its cards take the page's first slots, where page 0's stood.
    layout.page = 2;
    RunFrames();
    CHECK(Close(Offset(*cards[10]), {-220, 0}));
    CHECK(Close(Offset(*cards[11]), {-110, 0}));
    CHECK(cards[0]->isPagedOut());
    CHECK_FALSE(cards[10]->isPagedOut());
    CHECK(ui().HitTest(firstSlot) == cards[10]);

    // Cards go: the page follows the count down; out-of-range pages are brought back.
    for (int i = 11; i >= 5; --i) scene.Destroy(cards[static_cast<std::size_t>(i)]->gameObject());
    RunFrames();
    // Five cards are left, which fit one page, so the layout writes page back from 2 to 0.
    CHECK(layout.pageCount() == 1);
    CHECK(layout.page == 0);
    CHECK_FALSE(cards[4]->isPagedOut());
    layout.page = -3;
    RunFrames();
    CHECK(layout.page == 0);

    // No pages: everything shows.
    layout.pageSize = 0;
    RunFrames();
    for (int i = 0; i < 5; ++i) CHECK_FALSE(cards[static_cast<std::size_t>(i)]->isPagedOut());
}
