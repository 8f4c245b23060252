// Buttons: what counts as a click, what listeners may do, and what the game reads of a press.
#include <vector>

#include <doctest/doctest.h>

#include "UiFixture.h"

namespace {

// Two buttons side by side and empty screen around them.
//   A: 200..400 x 200..400     B: 600..800 x 200..400
struct TwoButtons : UiFixture {
    // OnA and OnB are the centres of the two squares, and Beside lies in the gap between x 400 and
    // 600.
    static constexpr glm::vec2 OnA{300, 300};
    static constexpr glm::vec2 OnB{700, 300};
    static constexpr glm::vec2 Beside{500, 300};
    // Declared before the buttons, as members are initialised in order of declaration: MakeButton
    // is given the counter by name, and a counter declared later would not be set to 0 yet.
    int clicksA = 0;
    int clicksB = 0;
    UiButton& a = MakeButton("A", OnA, {200, 200}, clicksA);
    UiButton& b = MakeButton("B", OnB, {200, 200}, clicksB);
};

enum class Do {
    Press,
    Move,
    Release,
    Tap,
    ReleaseThenPress,
    ReleaseThenTap
};
struct Step {
    Do what;
    glm::vec2 at{0.0f};
};

// Each step is one frame. `ReleaseThenPress` lifts the finger and puts it down at `at` in the
// same frame; `ReleaseThenTap` lifts it and taps at `at`, all in one frame.
void Play(UiFixture& f, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.what) {
            case Do::Press: f.Press(s.at); break;
            case Do::Move: f.Move(s.at); break;
            case Do::Release: f.Release(); break;
            case Do::Tap: f.Tap(s.at); break;
            case Do::ReleaseThenPress:
                // Both events enter the input before the one RunFrames, so the UI has to tell them
                // apart within a single frame, although the pointer is down at both ends of it.
                f.input.ReleasePointer();
                f.input.PressPointer(s.at);
                f.RunFrames();
                break;
            case Do::ReleaseThenTap:
                f.input.ReleasePointer();
                f.input.PressPointer(s.at);
                f.input.ReleasePointer();
                f.RunFrames();
                break;
        }
    }
}

// Records, in Update, what the game would read about the press.
class PressProbe final : public Component {
public:
    bool began = false;
    bool over = false;
    void Update() override {
        UiSystem& ui = scene().Service<UiSystem>();
        began = ui.pressBeganOnUi();
        over = ui.IsPointerOverUi(scene().input().pointerPixels());
    }
};

}  // namespace

TEST_CASE_FIXTURE(TwoButtons, "a click is a press and a release on the same button, both inside") {
    const glm::vec2 onA = OnA, onB = OnB, beside = Beside;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int clicksA, clicksB;
    };
    // What counts is where the press begins and where it ends: sliding off and back still clicks.
    // In the last row the release ends the held press as one click and the tap adds a second,
    // though both happen in one frame.
    const std::vector<Case> cases = {
        {"tap", {{Do::Tap, onA}}, 1, 0},
        {"press, hold, release", {{Do::Press, onA}, {Do::Move, onA}, {Do::Move, onA}, {Do::Release}}, 1, 0},
        {"two taps", {{Do::Tap, onA}, {Do::Tap, onA}}, 2, 0},
        {"press on A, release on B", {{Do::Press, onA}, {Do::Move, onB}, {Do::Release}}, 0, 0},
        {"press beside, release on A", {{Do::Press, beside}, {Do::Move, onA}, {Do::Release}}, 0, 0},
        {"slide off and release", {{Do::Press, onA}, {Do::Move, beside}, {Do::Release}}, 0, 0},
        {"slide off and back", {{Do::Press, onA}, {Do::Move, beside}, {Do::Move, onA}, {Do::Release}}, 1, 0},
        {"release and a new press in one frame", {{Do::Press, onA}, {Do::ReleaseThenPress, onB}, {Do::Release}}, 0, 1},
        {"release and a whole tap in one frame", {{Do::Press, onA}, {Do::ReleaseThenTap, onA}}, 2, 0},
    };
    for (const Case& c : cases) {
        // doctest enters one of these subcases per run of the test case and builds the fixture
        // afresh, so the counters start at 0. It tells the subcases of this one line apart by
        // name, so the names must differ.
        SUBCASE(c.name) {
            Play(*this, c.steps);
            CHECK(clicksA == c.clicksA);
            CHECK(clicksB == c.clicksB);
            CHECK(ui().pressedButton() == nullptr);
        }
    }
}

TEST_CASE_FIXTURE(TwoButtons, "no click without an interactable, live button under the whole press") {
    SUBCASE("not interactable") {
        a.interactable = false;
        Play(*this, {{Do::Tap, OnA}, {Do::Press, OnA}, {Do::Release}});
        // Click called by code is refused as well, not just a tap.
        a.Click();
    }
    SUBCASE("made not interactable while held") {
        Play(*this, {{Do::Press, OnA}});
        a.interactable = false;
        CHECK_FALSE(a.isPressed());
        Play(*this, {{Do::Release}});
    }
    SUBCASE("deactivated and back while held") {
        Play(*this, {{Do::Press, OnA}});
        // No frame sees the button inactive, yet the press is lost for good: being active again at
        // the release is not enough.
        a.gameObject().SetActive(false);
        a.gameObject().SetActive(true);
        Play(*this, {{Do::Release}});
    }
    SUBCASE("covered by a panel") {
        // The cover spans 100 to 500 both ways, so it hides A and stops short of B. Made later, it
        // lies above the button and takes the pointer.
        MakeImage("Cover", {300, 300}, {400, 400});
        Play(*this, {{Do::Tap, OnA}});
    }
    SUBCASE("disabled button component") {
        a.SetEnabled(false);
        Play(*this, {{Do::Tap, OnA}});
    }
    CHECK(clicksA == 0);
}

TEST_CASE_FIXTURE(TwoButtons, "a press on a button that takes no clicks is reported as refused, once, only when released on it") {
    std::vector<const UiButton*> refused;
    ui().SetRefusedPressHandler([&refused](UiButton& button) { refused.push_back(&button); });
    a.interactable = false;
    const glm::vec2 onA = OnA, onB = OnB, beside = Beside;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::size_t refusals;
    };
    const std::vector<Case> cases = {
        {"tap on the greyed button", {{Do::Tap, onA}}, 1},
        {"press, hold, release on it", {{Do::Press, onA}, {Do::Move, onA}, {Do::Release}}, 1},
        {"slid off before the release", {{Do::Press, onA}, {Do::Move, beside}, {Do::Release}}, 0},
        {"pressed beside, released on it", {{Do::Press, beside}, {Do::Move, onA}, {Do::Release}}, 0},
        {"a tap on the pressable one", {{Do::Tap, onB}}, 0},
        {"two taps", {{Do::Tap, onA}, {Do::Tap, onA}}, 2},
    };
    for (const Case& c : cases) {
        SUBCASE(c.name) {
            Play(*this, c.steps);
            CHECK(refused.size() == c.refusals);
            for (const UiButton* button : refused) CHECK(button == &a);
            CHECK(clicksA == 0);
        }
    }
    SUBCASE("made pressable while held: neither a click nor a refusal") {
        Play(*this, {{Do::Press, OnA}});
        // The button has to be in the same state at the press and at the release: refused at both
        // ends is a refusal, pressable at both is a click, and this mix is neither.
        a.interactable = true;
        Play(*this, {{Do::Release}});
        CHECK(refused.empty());
        CHECK(clicksA == 0);
    }
}

TEST_CASE_FIXTURE(TwoButtons, "an icon on a button presses the button; a text on it lets the press through") {
    // The image takes the pointer but has no button of its own, so the press goes up to its
    // parent. The text covers the whole of B and would block it if texts caught presses.
    MakeImage("Icon", {100, 100}, {80, 80}, &a.gameObject());
    UiRect& label = MakeRect("Label", {0.5f, 0.5f}, {200, 200}, {0.5f, 0.5f}, {0, 0}, &b.gameObject());
    label.gameObject().AddComponent<UiText>().text = "Go";
    Play(*this, {{Do::Tap, OnA}, {Do::Tap, OnB}});
    CHECK(clicksA == 1);
    CHECK(clicksB == 1);
}

TEST_CASE_FIXTURE(TwoButtons, "isPressed while held with the pointer on it") {
    Play(*this, {{Do::Press, OnA}});
    CHECK(a.isPressed());
    CHECK(ui().pressedButton() == &a);
    CHECK_FALSE(b.isPressed());
    // Two things are kept apart: pressedButton is who owns the press until the release, while
    // isPressed also needs the pointer to be on the button now.
    Play(*this, {{Do::Move, Beside}});
    CHECK_FALSE(a.isPressed());
    CHECK(ui().pressedButton() == &a);  // the press still belongs to it
    Play(*this, {{Do::Move, OnA}});
    CHECK(a.isPressed());
    Play(*this, {{Do::Release}});
    CHECK_FALSE(a.isPressed());
    CHECK(clicksA == 1);
}

TEST_CASE_FIXTURE(TwoButtons, "listeners may deactivate or destroy their own button") {
    SUBCASE("deactivate") {
        // The counting listener came first and has counted when this one hides the button; the
        // second tap finds nothing to press, so the count stays at 1.
        a.AddListener([this] { a.gameObject().SetActive(false); });
        Play(*this, {{Do::Tap, OnA}, {Do::Tap, OnA}});
        CHECK_FALSE(a.gameObject().activeSelf());
    }
    SUBCASE("destroy") {
        a.AddListener([this] { scene.Destroy(a.gameObject()); });
        Play(*this, {{Do::Tap, OnA}, {Do::Tap, OnA}});
        CHECK(scene.FindObject("A") == nullptr);
    }
    CHECK(clicksA == 1);
    Play(*this, {{Do::Tap, OnB}});  // the other button is untouched
    CHECK(clicksB == 1);
}

TEST_CASE_FIXTURE(TwoButtons, "listeners added or removed during a click") {
    std::vector<int> ran;
    // Takes off the counting listener from the fixture, so ran and listenerCount speak of this
    // test's listeners alone.
    a.RemoveAllListeners();
    a.AddListener([&] {
        ran.push_back(1);
        a.AddListener([&] { ran.push_back(4); });
    });
    SUBCASE("added ones run from the next click, after the others") {
        a.AddListener([&] { ran.push_back(2); });
        a.Click();
        CHECK(ran == std::vector<int>{1, 2});
        // Two from the test and the one added during the click. The second click runs that one and
        // adds a fourth, which stays out of ran.
        CHECK(a.listenerCount() == 3);
        ran.clear();
        a.Click();
        CHECK(ran == std::vector<int>{1, 2, 4});
    }
    SUBCASE("removing all stops the rest of this click") {
        a.AddListener([&] {
            ran.push_back(2);
            // Drops the pending listener 4 and this very listener too. Its body goes on and uses
            // its captures, so the function must stay alive until it returns.
            a.RemoveAllListeners();
            a.AddListener([&] { ran.push_back(5); });
        });
        a.AddListener([&] { ran.push_back(3); });
        Play(*this, {{Do::Tap, OnA}});
        CHECK(ran == std::vector<int>{1, 2});
        CHECK(a.listenerCount() == 1);
        ran.clear();
        Play(*this, {{Do::Tap, OnA}});
        CHECK(ran == std::vector<int>{5});
    }
}

TEST_CASE_FIXTURE(TwoButtons, "clones keep their listeners and never a press") {
    Play(*this, {{Do::Press, OnA}});
    // Without a press on the original the check on the copy would prove nothing, so the test stops
    // here.
    REQUIRE(a.isPressed());
    GameObject& copy = scene.Clone(a.gameObject(), &canvas);
    // Moved off A; on the same spot the copy would lie over it and could take the release meant
    // for A.
    copy.transform().SetLocalPosition({300, 700, 0});
    UiButton& copied = *copy.GetComponent<UiButton>();
    CHECK_FALSE(copied.isPressed());
    CHECK(copied.listenerCount() == 1);
    Play(*this, {{Do::Release}, {Do::Tap, {300, 700}}});
    CHECK(clicksA == 2);  // once for A, once for the copy's copied listener
}

TEST_CASE_FIXTURE(TwoButtons, "pressBeganOnUi holds through the press, even when the click hides the panel") {
    PressProbe& probe = scene.CreateObject("Probe").AddComponent<PressProbe>();
    a.AddListener([this] { a.gameObject().SetActive(false); });

    Play(*this, {{Do::Tap, OnA}});
    CHECK(probe.began);
    CHECK_FALSE(probe.over);  // the button is gone by Update: IsPointerOverUi would miss it
    // A frame without a press: the answer from the tap must not linger.
    Play(*this, {{Do::Move, OnA}});
    CHECK_FALSE(probe.began);

    Play(*this, {{Do::Press, OnB}});
    CHECK(probe.began);
    Play(*this, {{Do::Move, Beside}});
    CHECK(probe.began);  // a drag that began on the overlay stays the overlay's
    Play(*this, {{Do::Release}});
    // The frame of the release still belongs to the press, so the game can ignore that release;
    // the next press decides afresh.
    CHECK(probe.began);
    Play(*this, {{Do::Press, Beside}});
    CHECK_FALSE(probe.began);
}
