// Hit tests: the topmost element that blocks the pointer, and what never counts.
#include <functional>
#include <string>

#include <doctest/doctest.h>

#include "UiFixture.h"

namespace {

// Three overlapping elements, drawn Back, then Child (inside Back), then Front:
//
//   Back  (100..700 x 100..700)       image
//   Child (200..400 x 200..400)       button, child of Back
//   Front (300..900 x 300..900)       image, a later sibling of Back
struct Stack : UiFixture {
    int clicks = 0;
    UiImage& back = MakeImage("Back", {400, 400}, {600, 600});
    UiButton& child = MakeButton("Child", {200, 200}, {200, 200}, clicks, &back.gameObject());
    UiImage& front = MakeImage("Front", {600, 600}, {600, 600});

    std::string HitName(glm::vec2 point) {
        const UiRect* hit = ui().HitTest(point);
        return hit != nullptr ? hit->gameObject().name() : "none";
    }
};

}  // namespace

TEST_CASE_FIXTURE(Stack, "the hit is the topmost blocking element") {
    CHECK(HitName({350, 350}) == "Front");  // all three: the last drawn wins
    CHECK(HitName({250, 250}) == "Child");  // a child is above its parent
    CHECK(HitName({150, 650}) == "Back");
    CHECK(HitName({50, 50}) == "none");
    CHECK(ui().IsPointerOverUi({150, 650}));
    CHECK_FALSE(ui().IsPointerOverUi({1000, 100}));
    // Only a button takes a press; a background blocks without one, and one drawn over the
    // button hides it.
    CHECK(ui().IsPointerOverButton({250, 250}));
    CHECK_FALSE(ui().IsPointerOverButton({150, 650}));
    CHECK_FALSE(ui().IsPointerOverButton({350, 350}));
    // Left and bottom edges count, right and top do not: neighbours never share a point.
    CHECK(HitName({100, 100}) == "Back");
    CHECK(HitName({700, 150}) == "none");
}

TEST_CASE_FIXTURE(Stack, "what does not block: hidden, see-through, text-only and squashed elements") {
    struct Case {
        const char* change;
        std::function<void(Stack&)> apply;
        glm::vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {"inactive front", [](Stack& s) { s.front.gameObject().SetActive(false); }, {350, 350}, "Child"},
        {"front lets presses through", [](Stack& s) { s.front.gameObject().GetComponent<UiRect>()->blocksPointer = false; }, {350, 350}, "Child"},
        {"front's image disabled", [](Stack& s) { s.front.SetEnabled(false); }, {350, 350}, "Child"},
        {"front's rect disabled", [](Stack& s) { s.front.gameObject().GetComponent<UiRect>()->SetEnabled(false); }, {350, 350}, "Child"},
        {"front destroyed this frame", [](Stack& s) { s.scene.Destroy(s.front.gameObject()); }, {350, 350}, "Child"},
        {"front scaled to nothing", [](Stack& s) { s.front.transform().SetLocalScale({0, 0, 1}); }, {800, 800}, "none"},
        {"back scaled to nothing takes its child along",
         [](Stack& s) { s.back.transform().SetLocalScale({0, 1, 1}); },
         {250, 250},
         "none"},
        {"inactive back hides its child", [](Stack& s) { s.back.gameObject().SetActive(false); }, {250, 250}, "none"},
        {"a text on top does not block",
         [](Stack& s) {
             UiRect& label = s.MakeRect("Label", {0, 0}, {1000, 1000}, {0, 0});
             label.gameObject().AddComponent<UiText>().text = "Hello";
         },
         {250, 250},
         "Child"},
        {"a transparent image blocks",
         [](Stack& s) { s.MakeImage("Shield", {250, 250}, {20, 20}).color = {0, 0, 0, 0}; },
         {250, 250},
         "Shield"},
        {"a bare rect does not block", [](Stack& s) { s.MakeRect("Frame", {0, 0}, {2000, 2000}, {0, 0}); }, {250, 250}, "Child"},
        {"inactive canvas", [](Stack& s) { s.canvas.SetActive(false); }, {150, 650}, "none"},
        {"a later canvas is above",
         [](Stack& s) {
             GameObject& popups = s.scene.CreateObject("Popups");
             popups.AddComponent<UiCanvas>();
             s.MakeImage("Popup", {150, 650}, {10, 10}, &popups);
         },
         {150, 650},
         "Popup"},
        {"an element outside every canvas never counts",
         [](Stack& s) {
             GameObject& loose = s.scene.CreateObject("Loose");
             loose.AddComponent<UiRect>().size = {4000, 4000};
             loose.AddComponent<UiImage>();
         },
         {50, 50},
         "none"},
    };
    for (const Case& c : cases) {
        SUBCASE(c.change) {
            c.apply(*this);
            CHECK(HitName(c.point) == c.expected);
        }
    }
}

TEST_CASE_FIXTURE(UiFixture, "elements in groups and scaled parents are hit where they are drawn") {
    UiRect& panel = MakeRect("Panel", {0.5f, 0.5f}, {400, 400});
    panel.transform().SetLocalScale({2, 2, 1});  // 140..940 x 560..1360
    GameObject& group = scene.CreateObject("Group", &panel.gameObject());
    MakeImage("Tile", {50, 50}, {100, 100}, &group);  // 140..340 x 560..760
    SetScreen(540, 960);                              // and all of it halved
    const UiRect* hit = ui().HitTest({120, 330});
    REQUIRE(hit != nullptr);
    CHECK(hit->gameObject().name() == "Tile");
    CHECK(ui().HitTest({175, 330}) == nullptr);
}
