// The game's sound manager on the real runtime: the saved setting and what it switches, the
// pickup streak's climbing ticks and buzzes, loops kept from frame to frame, and the listener on
// what the camera looks at.
#include <cmath>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/content/GameSounds.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "shell/ShellFixture.h"

namespace {

// Sends the game's sounds into a buffer and records haptic pulses, so tests can count what was
// played by name and read each pitch.
struct SoundFixture : ShellFixture {
    // Not owned: the runtime's audio holds the output, and this pointer is good only while that
    // output stays in place.
    BufferOutput* mix = nullptr;
    Ref<UiImage> icon;

    SoundFixture() {
        auto output = std::make_unique<BufferOutput>(11025, 0.0);
        // Taken before the move below, which leaves output empty.
        mix = output.get();
        runtime.audio.SetOutput(std::move(output));
        runtime.haptics.SetRecording(true);
        MakeGameSounds(runtime.audio);
    }
    void LaunchSounds() {
        Launch([this](Scene& s) {
            GameObject& hud = s.CreateObject("HUD");
            hud.AddComponent<UiCanvas>();
            GameObject& button = s.CreateObject("SoundButton", &hud);
            button.AddComponent<UiRect>();
            icon = &button.AddComponent<UiImage>();
            hud.AddComponent<SoundManager>().soundIcon = icon;
        });
        RunFrames();
    }
};

}  // namespace

TEST_CASE_FIXTURE(SoundFixture, "sound manager: one saved setting switches sound and vibration, and a fresh save keeps no key") {
    LaunchSounds();
    SoundManager& sounds = *SoundManager::instance;
    CHECK(sounds.isSoundOn());
    // On is the default and is not written to the save; the key first appears when the player
    // toggles.
    CHECK_FALSE(store().HasKey(SaveKeys::SoundOn));
    CHECK_FALSE(runtime.audio.muted());
    CHECK(icon->sprite == "speaker");

    sounds.ToggleSound();
    // The fallback of -1 tells a missing key apart from a stored 0.
    CHECK(store().GetInt(SaveKeys::SoundOn, -1) == 0);
    CHECK(runtime.audio.muted());
    CHECK_FALSE(runtime.haptics.enabled());
    CHECK(icon->sprite == "speakerOff");
    sound::PlayAt(SoundType::Blow, {0, 0, 0});
    sound::Buzz(0.03f);
    RunFrames();
    CHECK(mix->Count("blow") == 0);
    CHECK(runtime.haptics.pulses().empty());

    Relaunch();
    RunFrames();
    CHECK(runtime.audio.muted());
    // Fetched again through the instance, because the sounds reference belongs to the scene that
    // Relaunch replaced.
    SoundManager::instance->ToggleSound();
    CHECK(store().GetInt(SaveKeys::SoundOn, -1) == 1);
    CHECK_FALSE(runtime.audio.muted());
    CHECK(runtime.haptics.enabled());
}

TEST_CASE_FIXTURE(SoundFixture, "sound manager: quick pickups climb a semitone each up to an octave and buzz; a pause starts again") {
    LaunchSounds();
    // Pickups are 0.3 s, or 18 frames, apart, which is close enough to keep the streak going.
    for (int i = 0; i < 15; ++i) {
        sound::Pickup({0, 0, 0});
        RunSeconds(0.3);
    }
    // Together with the loop's last 0.3 s this leaves 1.3 s before the next pickup, which ends the
    // streak.
    RunSeconds(1.0);
    sound::Pickup({0, 0, 0});
    RunFrames();
    // Guards the indexing below, up to 15, and shows that each pickup played exactly one sound.
    REQUIRE(mix->events().size() == 16);
    const std::vector<AudioEvent>& ticks = mix->events();
    CHECK(ticks[0].pitch == 1.0f);
    // A semitone is a factor of 2^(1/12), about 1.059. Pickup i plays at 2^(i/12), so i = 12
    // reaches 2.0 and later ones stay there.
    CHECK(ticks[1].pitch == doctest::Approx(std::exp2(1.0f / 12.0f)));
    CHECK(ticks[12].pitch == doctest::Approx(2.0f));
    CHECK(ticks[14].pitch == doctest::Approx(2.0f));  // an octave at most
    CHECK(ticks[15].pitch == 1.0f);                   // after the pause
    // The first of a streak ticks only; every later one buzzes too.
    CHECK(runtime.haptics.pulses().size() == 14);
}

TEST_CASE_FIXTURE(SoundFixture, "sound manager: a kept loop follows its track and comes back after a stop; the listener is what the camera looks at") {
    Launch([](Scene& s) {
        // No icon is assigned here, so the manager has to work without one.
        s.CreateObject("Sounds").AddComponent<SoundManager>();
        GameObject& eye = s.CreateObject("Camera");
        eye.AddComponent<Camera>().isMain = true;
        eye.transform().SetPosition({5.0f, 14.0f, -7.0f});
        eye.transform().LookAt({5.0f, 0.0f, 3.0f});
    });
    RunFrames(2);
    // The listener sits at the point looked at, about 17 units from the camera itself.
    CHECK(glm::length(runtime.audio.listener() - glm::vec3(5.0f, 0.0f, 3.0f)) < 0.05f);

    VoiceHandle engine;
    // An empty handle starts a new voice, and the returned handle has to be kept and passed in
    // again on the next call.
    engine = sound::KeepLoop(engine, SoundType::Engine, {5, 0, 3}, 0.4f, 1.0f);
    REQUIRE(runtime.audio.IsPlaying(engine));
    // A handle that is still playing is updated in place; the buffer still counts one start, so
    // the loop did not begin again.
    const VoiceHandle same = sound::KeepLoop(engine, SoundType::Engine, {6, 0, 3}, 0.5f, 1.3f);
    CHECK(same == engine);
    CHECK(mix->Count("engine") == 1);
    // Stopping also clears the caller's handle, so the next KeepLoop starts a second voice instead
    // of addressing the stopped one.
    sound::StopLoop(engine);
    CHECK_FALSE(engine);
    RunFrames();
    engine = sound::KeepLoop(engine, SoundType::Engine, {5, 0, 3}, 0.4f, 1.0f);
    CHECK(runtime.audio.IsPlaying(engine));
    CHECK(mix->Count("engine") == 2);
}

TEST_CASE_FIXTURE(SoundFixture, "sound manager: a saved setting other than 0 or 1 reads as on, and is left as it is") {
    // Stored before launch, so the manager finds it when it reads the setting.
    store().SetInt(SaveKeys::SoundOn, 7);
    LaunchSounds();
    CHECK(SoundManager::instance->isSoundOn());
    CHECK_FALSE(runtime.audio.muted());
    // Reading must not rewrite an unexpected value as 1; only a toggle changes the save.
    CHECK(store().GetInt(SaveKeys::SoundOn) == 7);
}
