#pragma once
// SoundManager — the game's sounds and vibrations: plays them for the game's moments, keeps the
// listener on what the camera looks at, and holds the player's sound setting (the HUD's sound
// button).
//
//   sound::PlayAt(SoundType::Blow, pile.position());    // a one-shot where it happens
//   sound::Play(SoundType::PanelOpen);                  // an interface sound, same everywhere
//   sound::Pickup(worker.position());                   // a tick, higher through a quick streak
//   engine = sound::KeepLoop(engine, SoundType::Engine, centre, 0.4f, 1.2f);  // every frame
//   sound::StopLoop(engine);
//   sound::Buzz(0.03f);                                 // a short vibration
//
// The sound::… calls go to the live manager and do nothing without one (tests of a single
// subsystem) or without the runner's audio. The sounds themselves are made by the content
// (MakeGameSounds) before the scene starts; the manager finds them by name when it wakes.
//
// The setting. "SoundOn" (1 on, 0 off; on when absent) is read from the store on every call and
// written at once by the button. It switches both sound and vibration: off, the audio is muted
// (nothing is mixed at all) and the haptics disabled.
//
// The listener is the ground point at the middle of the main camera's view, so the worker's
// surroundings are loud and far tracks quieter, and an event camera's cut brings its sounds up.
//
// Streaks: a pickup within StreakGapSeconds of the previous one is a step up the streak (one
// semitone each, at most an octave); from its second step on each pickup also buzzes.
//
// Money ticks: bills landing closer than TickGapSeconds after the last one fold into it, and each
// lands a little higher or lower, so a stack filling fast is a shower, not a rattle.
//
// The yard's air (ambience, set by the game's content): a quiet loop under everything, from the
// first frame. The sounds not made before the scene starts (makeNextSound, set by the content)
// are made one a frame from the second frame on.
#include <glm/vec3.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "game/shell/SingleInstance.h"
#include "game/shell/SoundType.h"

class UiImage;

class SoundManager : public Component {
public:
    static constexpr float StreakGapSeconds = 0.6f;
    static constexpr int StreakSteps = 12;  // semitones up at most
    static constexpr float StreakBuzzSeconds = 0.015f;
    static constexpr float TickGapSeconds = 0.09f;
    static constexpr float AmbienceVolume = 1.0f;

    static inline SingleInstance<SoundManager> instance;

    Ref<UiImage> soundIcon;                   // the button's picture: its sprite shows the setting
    bool ambience = false;                    // plays the yard's air
    bool (*makeNextSound)(Audio&) = nullptr;  // makes one more sound; false when all are made

    bool isSoundOn() const;    // the saved setting
    void SetSoundOn(bool on);  // saves it and applies it to the audio and the haptics
    void ToggleSound();        // the button

    VoiceHandle Play(SoundType type, float volume = 1.0f, float pitch = 1.0f);
    VoiceHandle PlayAt(SoundType type, glm::vec3 position, float volume = 1.0f, float pitch = 1.0f);
    VoiceHandle KeepLoop(VoiceHandle loop, SoundType type, glm::vec3 position, float volume, float pitch);
    void StopLoop(VoiceHandle loop);
    void Pickup(glm::vec3 position);
    void Buzz(float seconds);

    void Awake() override;       // registers the instance, finds the sounds, applies the setting
    void Update() override;      // the sounds still to make, one a frame
    void LateUpdate() override;  // the listener, the yard's air
    void OnDestroy() override;   // the scene's loops end with it

private:
    void ShowSetting();
    void FindSounds();

    SoundId sounds_[SoundTypeCount] = {};
    double lastPickupSeconds_ = -1.0;
    int streak_ = 0;
    double lastTickSeconds_ = -1.0;
    std::uint32_t tickNoise_ = 0x9e3779b9u;  // its own, so the game's random numbers stay the game's
    VoiceHandle ambienceVoice_;
    bool firstFrame_ = true;
};

// The game's calls (see above); each does nothing without a live manager.
namespace sound {
void Play(SoundType type, float volume = 1.0f, float pitch = 1.0f);
void PlayAt(SoundType type, glm::vec3 position, float volume = 1.0f, float pitch = 1.0f);
VoiceHandle KeepLoop(VoiceHandle loop, SoundType type, glm::vec3 position, float volume, float pitch);
void StopLoop(VoiceHandle& loop);  // and forgets it
void Pickup(glm::vec3 position);
void Buzz(float seconds);
}  // namespace sound
