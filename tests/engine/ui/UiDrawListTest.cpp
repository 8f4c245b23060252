// The draw list: back-to-front order, tints, and sizes in screen pixels.
#include <string>
#include <vector>

#include <doctest/doctest.h>
#include <glm/gtc/quaternion.hpp>

#include "UiFixture.h"

namespace {

struct Drawn : UiFixture {
    std::vector<UiDrawItem> items;

    // "Name:image" / "Name:text" for each item, in order.
    std::vector<std::string> Order() {
        ui().CollectDrawList(items);
        std::vector<std::string> order;
        for (const UiDrawItem& item : items) {
            order.push_back(item.object->name() + (item.kind == UiDrawKind::Image ? ":image" : ":text"));
        }
        return order;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_CASE_FIXTURE(Drawn, "items come back to front: image, text, children, later siblings") {
    UiImage& back = MakeImage("Back", {400, 400}, {600, 600});
    back.gameObject().AddComponent<UiText>().text = "Title";
    MakeImage("Child", {100, 100}, {50, 50}, &back.gameObject());
    GameObject& group = scene.CreateObject("Group", &canvas);  // no rect: its children still draw
    MakeImage("Grouped", {700, 700}, {50, 50}, &group);
    UiImage& front = MakeImage("Front", {600, 600}, {100, 100});
    GameObject& popups = scene.CreateObject("Popups");
    popups.AddComponent<UiCanvas>();
    MakeImage("Popup", {500, 500}, {100, 100}, &popups);

    CHECK(Order() == Names{"Back:image", "Back:text", "Child:image", "Grouped:image", "Front:image", "Popup:image"});

    SUBCASE("hidden things are left out") {
        back.SetEnabled(false);  // its text and child stay
        front.gameObject().SetActive(false);
        scene.FindObject("Grouped")->transform().SetLocalScale({0, 1, 1});  // no area
        popups.SetActive(false);
        CHECK(Order() == Names{"Back:text", "Child:image"});
    }
    SUBCASE("invisible items are left out, but still block") {
        front.color.a = 0.0f;
        back.gameObject().GetComponent<UiText>()->text.clear();
        CHECK(Order() == Names{"Back:image", "Child:image", "Grouped:image", "Popup:image"});
        const UiRect* hit = ui().HitTest({600, 600});
        REQUIRE(hit != nullptr);
        CHECK(hit->gameObject().name() == "Front");
    }
    SUBCASE("a disabled rect hides its element and everything below it") {
        back.gameObject().GetComponent<UiRect>()->SetEnabled(false);
        CHECK(Order() == Names{"Grouped:image", "Front:image", "Popup:image"});
    }
}

TEST_CASE_FIXTURE(Drawn, "button tints multiply the image and text on the button's own object") {
    int clicks = 0;
    UiButton& button = MakeButton("Ok", {540, 960}, {300, 120}, clicks);
    button.gameObject().GetComponent<UiImage>()->color = {1.0f, 0.5f, 0.5f, 1.0f};
    button.gameObject().AddComponent<UiText>().color = {0.5f, 1.0f, 1.0f, 1.0f};
    button.gameObject().GetComponent<UiText>()->text = "Ok";
    MakeImage("Icon", {20, 20}, {30, 30}, &button.gameObject());
    button.normalColor = {1.0f, 1.0f, 1.0f, 1.0f};
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    button.disabledColor = {1.0f, 1.0f, 1.0f, 0.25f};

    struct Case {
        const char* state;
        glm::vec4 image, text;
    };
    const Case cases[] = {
        {"idle", {1.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f, 1.0f}},
        {"held", {0.5f, 0.25f, 0.25f, 1.0f}, {0.25f, 0.5f, 0.5f, 1.0f}},
        {"held, pointer off it", {1.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f, 1.0f}},
        {"not interactable", {1.0f, 0.5f, 0.5f, 0.25f}, {0.5f, 1.0f, 1.0f, 0.25f}},
    };
    for (const Case& c : cases) {
        SUBCASE(c.state) {
            const std::string state = c.state;
            if (state != "idle" && state != "not interactable") Press({540, 960});
            if (state == "held, pointer off it") Move({100, 100});
            if (state == "not interactable") button.interactable = false;
            ui().CollectDrawList(items);
            REQUIRE(items.size() == 3);
            CHECK(items[0].color == c.image);
            CHECK(items[1].color == c.text);
            CHECK(items[2].color == glm::vec4(1.0f));  // the icon is not the button's
        }
    }
}

TEST_CASE_FIXTURE(Drawn, "sizes reach the renderer in screen pixels") {
    UiImage& badge = MakeImage("Badge", {200, 200}, {100, 60});
    badge.sprite = "star";
    badge.cornerRadiusPixels = 20.0f;
    UiText& label = badge.gameObject().AddComponent<UiText>();
    label.text = "42";
    label.fontSizePixels = 40.0f;
    label.alignment = UiTextAlignment::Right;
    badge.transform().SetLocalScale({2, 3, 1});
    SetScreen(540, 960);

    ui().CollectDrawList(items);
    REQUIRE(items.size() == 2);
    const UiDrawItem& image = items[0];
    CHECK(image.kind == UiDrawKind::Image);
    CHECK(image.rect == Near{{50, 55}, {150, 145}});
    CHECK(image.sprite == "star");
    CHECK(image.cornerRadiusPixels == doctest::Approx(20.0f));  // 20 x 0.5 x the smaller scale, 2
    const UiDrawItem& text = items[1];
    CHECK(text.kind == UiDrawKind::Text);
    CHECK(text.rect == Near{image.rect.min, image.rect.max});
    CHECK(text.text == "42");
    CHECK(text.fontSizePixels == doctest::Approx(60.0f));  // 40 x 0.5 x the height's scale, 3
    CHECK(text.alignment == UiTextAlignment::Right);
}

TEST_CASE_FIXTURE(Drawn, "a turned element turns about its pivot, with everything below it") {
    // A 200 x 100 bar whose pivot is its left end, at (400, 400) on a 1080 x 1920 screen (scale 1).
    UiRect& bar = MakeRect("Bar", {0.0f, 0.0f}, {200.0f, 100.0f}, {0.0f, 0.5f}, {400.0f, 400.0f});
    bar.gameObject().AddComponent<UiImage>().sprite = "arrow";
    UiImage& tip = MakeImage("Tip", {250.0f, 50.0f}, {20.0f, 20.0f}, &bar.gameObject());  // 250 right of the pivot
    tip.gameObject().AddComponent<UiText>().text = "label";
    GameObject& turned = tip.gameObject();
    turned.transform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 0.0f, 1.0f)));

    // The child turns about its own centre; the bar turns it, too, a quarter round the bar's left end.
    bar.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    REQUIRE(Order() == Names{"Bar:image", "Tip:image", "Tip:text"});
    const UiDrawItem& barItem = items[0];
    const UiDrawItem& tipItem = items[1];
    CHECK(barItem.rotationDegrees == doctest::Approx(90.0f));
    CHECK(barItem.rect.center().x == doctest::Approx(400.0f));  // the centre, 100 right of the pivot, now 100 above it
    CHECK(barItem.rect.center().y == doctest::Approx(500.0f));
    CHECK(barItem.rect.size().x == doctest::Approx(200.0f));    // the rect keeps its size: the picture turns
    CHECK(tipItem.rotationDegrees == doctest::Approx(120.0f));  // its own turn on top of the bar's
    CHECK(tipItem.rect.center().x == doctest::Approx(400.0f));  // 250 right of the pivot, now 250 above it
    CHECK(tipItem.rect.center().y == doctest::Approx(650.0f));
    CHECK(items[2].rect.center().y == doctest::Approx(650.0f));  // the text goes along, upright
    CHECK(items[2].rotationDegrees == 0.0f);
    // Turned back the other way about its own centre, the tip still goes round with the bar.
    turned.transform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    ui().CollectDrawList(items);
    CHECK(items[1].rotationDegrees == doctest::Approx(0.0f));
    CHECK(items[1].rect.center().y == doctest::Approx(650.0f));
    // Hit tests keep to the layout.
    const UiRect* hit = ui().HitTest({650.0f, 400.0f});
    REQUIRE(hit != nullptr);
    CHECK(hit->gameObject().name() == "Tip");
}

TEST_CASE_FIXTURE(Drawn, "overlays draw by sort order, then wake order, and the top one is hit first") {
    MakeImage("Base", {500, 500}, {100, 100});
    GameObject& labels = scene.CreateObject("Labels");
    labels.AddComponent<UiCanvas>();
    MakeImage("Label", {500, 500}, {100, 100}, &labels);
    GameObject& popups = scene.CreateObject("Popups");
    popups.AddComponent<UiCanvas>();
    MakeImage("Popup", {500, 500}, {100, 100}, &popups);
    CHECK(Order() == Names{"Base:image", "Label:image", "Popup:image"});

    labels.GetComponent<UiCanvas>()->sortOrder = -1;  // under everything else, made later or not
    CHECK(Order() == Names{"Label:image", "Base:image", "Popup:image"});
    const UiRect* hit = ui().HitTest({500, 500});
    REQUIRE(hit != nullptr);
    CHECK(hit->gameObject().name() == "Popup");
    popups.GetComponent<UiCanvas>()->sortOrder = -2;
    CHECK(Order() == Names{"Popup:image", "Label:image", "Base:image"});
    CHECK(ui().HitTest({500, 500})->gameObject().name() == "Base");
}
