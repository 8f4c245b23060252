/*
 * Asks a CameraController for event cameras and checks, frame by frame, which are on, which one
 * the view takes and which flags are stored. A request runs as a sequence on the director: it
 * waits out its delay, switches the camera on, stores its flag, and switches it off 3 s later. The
 * stored flag is what turns later requests away, so repeats made before the delay has passed still
 * get through. Tests launch the director first, because the helpers read pointers that the scene
 * builder fills in.
 */
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "engine/view/View.h"
#include "game/shell/CameraController.h"
#include "tests/game/shell/ShellFixture.h"

namespace {

// A gameplay camera and six event cameras (switched off, above it in priority) on one director.
struct DirectorFixture : ShellFixture {
    static constexpr int CamCount = 6;
    CameraController* director = nullptr;
    VirtualCamera* gameplay = nullptr;

    void LaunchDirector() {
        Launch([this](Scene& s) {
            GameObject& eye = s.CreateObject("MainCamera");
            eye.AddComponent<Camera>().isMain = true;
            gameplay = &s.CreateObject("Gameplay").AddComponent<VirtualCamera>();
            director = &s.CreateObject("Director").AddComponent<CameraController>();
            director->gameplayCam = gameplay;
            for (int i = 0; i < CamCount; ++i) {
                GameObject& shot = s.CreateObject("Cam" + std::to_string(i));
                shot.transform().SetPosition({static_cast<float>(i) * 10.0f, 20.0f, 0.0f});
                shot.AddComponent<VirtualCamera>().priority = 10;
                shot.SetActive(false);
                director->cams.emplace_back(shot.GetComponent<VirtualCamera>());
            }
        });
        RunFrames(1);
    }

    // Reads the camera's own switch, not whether the view uses it; Live() answers that. A
    // destroyed camera counts as off. The index is not checked, so it must lie in 0 to 5.
    bool IsOn(int index) {
        const VirtualCamera* cam = director->cams[index].Get();
        return cam != nullptr && cam->gameObject().activeSelf();
    }
    // Which event cameras are on, as a row of 0 and 1.
    std::string OnRow() {
        std::string row;
        for (int i = 0; i < CamCount; ++i) row += IsOn(i) ? '1' : '0';
        return row;
    }
    // A missing key reads as 0, so 0 here means not shown yet.
    int Flag(int index) { return store().GetInt("Cam" + std::to_string(index) + "Activated", 0); }
    VirtualCamera* Live() { return scene().Service<ViewSystem>().brain().activeCamera(); }
};

}  // namespace

TEST_CASE_FIXTURE(DirectorFixture, "an event camera cuts in the next frame, holds 3 s, hands back and never plays again") {
    LaunchDirector();
    // Even with a delay of 0 the call itself changes nothing; the cut and the flag both come with
    // the next frame.
    director->ActivateCam(4, 0);
    CHECK(OnRow() == "000000");
    CHECK(Flag(4) == 0);

    RunFrames(1);
    CHECK(OnRow() == "000010");
    CHECK(Flag(4) == 1);
    CHECK(director->isCamActivated(4));
    CHECK(Live() == director->cams[4].Get());

    RunSeconds(3.0);
    CHECK(OnRow() == "000000");
    CHECK(Live() == gameplay);

    SUBCASE("asked again, nothing happens") {
        director->ActivateCam(4, 0);
        // The stored flag is checked before a sequence starts, so the refused request leaves
        // nothing running.
        CHECK(scene().sequences().runningCount(*director) == 0);
        RunFrames(2);
        CHECK(OnRow() == "000000");
    }
    SUBCASE("the flag is saved: the next launch does not show it either") {
        RunFrames(1);  // committed
        Relaunch();
        RunFrames(1);
        director->ActivateCam(4, 0);
        RunFrames(2);
        CHECK(OnRow() == "000000");
        CHECK(director->isCamActivated(4));
    }
}

TEST_CASE_FIXTURE(DirectorFixture, "calls during the delay each start a sequence but the view is that of one call") {
    LaunchDirector();
    std::vector<char> onAt;  // camera 1 per frame, from the first call on
    // One call per frame at 60 frames a second: the first call's 1 s delay ends in frame 60, index
    // 59. No flag exists until then, so all 60 calls start a sequence.
    for (int frame = 0; frame < 60; ++frame) {
        director->ActivateCam(1, 1.0f);
        RunFrames(1);
        onAt.push_back(IsOn(1) ? 1 : 0);
    }
    // The first sequence is still holding its camera on while the other 59 wait out their delays.
    CHECK(scene().sequences().runningCount(*director) == 60);
    CHECK(Flag(1) == 1);  // stored by the first sequence, one second after the first call
    CHECK(onAt[58] == 0);
    CHECK(onAt[59] == 1);

    director->ActivateCam(1, 1.0f);  // the flag is stored now: no more sequences
    CHECK(scene().sequences().runningCount(*director) == 60);

    RunSeconds(3.0 - 1.0 / 60.0);  // 3 s after the cut minus the frame already run
    CHECK(IsOn(1));
    RunFrames(1);
    CHECK_FALSE(IsOn(1));  // the first sequence ends it
    // The last call came 59 frames after the first, so 90 more frames are enough for every
    // sequence to finish.
    RunSeconds(1.5);       // the later ones find it off and leave it so
    CHECK(OnRow() == "000000");
    CHECK(scene().sequences().runningCount(*director) == 0);
}

TEST_CASE_FIXTURE(DirectorFixture, "a cut while another event camera is on switches that one off at once") {
    LaunchDirector();
    director->ActivateCam(2, 0);
    RunFrames(30);
    CHECK(OnRow() == "001000");
    director->ActivateCam(3, 0);
    RunFrames(1);
    CHECK(OnRow() == "000100");
    CHECK(Live() == director->cams[3].Get());
    // Camera 2 cut in at frame 1 and ends at frame 181; camera 3 cut in at frame 31 and ends at
    // 211. These 150 frames reach 181, and the next 36 reach 217.
    RunSeconds(2.5);  // camera 2's sequence ends first; 3 is left alone
    CHECK(OnRow() == "000100");
    RunSeconds(0.6);
    CHECK(OnRow() == "000000");
}

TEST_CASE_FIXTURE(DirectorFixture, "the flag is written only when the delay has passed") {
    LaunchDirector();
    CHECK_FALSE(director->isCamActivated(2));
    director->ActivateCam(2, 1.0f);
    // 0.95 s is 57 frames, short of the 60 the delay takes; the later 0.1 s brings it to 63.
    RunSeconds(0.95);
    CHECK_FALSE(director->isCamActivated(2));
    CHECK(OnRow() == "000000");
    RunSeconds(0.1);
    CHECK(director->isCamActivated(2));
    CHECK(OnRow() == "001000");

    SUBCASE("a flag with another value (an edited save) counts as shown") {
        store().SetInt("Cam5Activated", 2);
        CHECK(director->isCamActivated(5));
        director->ActivateCam(5, 0);
        RunFrames(1);
        CHECK_FALSE(IsOn(5));
    }
}

TEST_CASE_FIXTURE(DirectorFixture, "the top-row digit keys ask for cameras 0 to 4") {
    LaunchDirector();
    SUBCASE("one key") {
        PressKey(Key::Alpha3);  // asks in Update; the cut comes a frame later
        CHECK(OnRow() == "000000");
        RunFrames(1);
        CHECK(OnRow() == "001000");
    }
    SUBCASE("two keys in one frame: in key order, so the last one asked is on") {
        // Both keys go straight to the input, because the fixture's PressKey runs a frame of its
        // own. Alpha5 is pressed first, yet camera 4 wins, since the keys are read in digit order.
        // Camera 0 is replaced in the same frame but its flag is stored too.
        runtime.input.PressKey(Key::Alpha5);
        runtime.input.PressKey(Key::Alpha1);
        RunFrames(2);
        CHECK(OnRow() == "000010");
        CHECK(Flag(0) == 1);
        CHECK(Flag(4) == 1);
    }
}

TEST_CASE_FIXTURE(DirectorFixture, "requests that name no camera change nothing but the odd flag") {
    LaunchDirector();
    SUBCASE("an index beyond the list") {
        director->ActivateCam(6, 0);
        director->ActivateCam(-1, 0);
        RunFrames(2);
        CHECK(scene().sequences().runningCount(*director) == 0);
        CHECK(OnRow() == "000000");
    }
    SUBCASE("a camera destroyed during the delay is neither shown nor stored") {
        // The camera goes while the sequence is waiting, so it has to be looked at again after the
        // delay, before anything is stored.
        director->ActivateCam(0, 0.5f);
        scene().Destroy(director->cams[0]->gameObject());
        RunSeconds(1.0);
        CHECK(Flag(0) == 0);
        CHECK(OnRow() == "000000");
    }
    SUBCASE("a camera outside the list is shown and stored under index -1") {
        GameObject& extra = scene().CreateObject("Extra");
        VirtualCamera& cam = extra.AddComponent<VirtualCamera>();
        cam.priority = 10;
        // Camera 2 is switched on first to show that a cut to a camera outside the list still
        // switches off the listed one.
        director->ActivateCam(2, 0);
        RunFrames(1);
        director->ActivateCam(cam, 0);
        RunFrames(1);
        CHECK(store().GetInt("Cam-1Activated") == 1);
        CHECK(OnRow() == "000000");
        CHECK(extra.activeSelf());
        RunSeconds(3.0);
        CHECK_FALSE(extra.activeSelf());
    }
}
