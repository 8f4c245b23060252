/*
 * Turns game events into voices on the scene's audio and pulses on its haptics. Awake resolves the
 * sound names to ids, which the play calls index by type; Update makes the remaining sounds and
 * resolves the ids again, and LateUpdate keeps the ambience running and the listener placed. The
 * stored setting alone decides mute, haptics and button icon. Audio and haptics may be absent, so
 * each use checks for them first.
 */
#include "game/shell/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/haptics/Haptics.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Ui.h"
#include "engine/view/View.h"
#include "game/shell/SaveKeys.h"

void SoundManager::Awake() {
    instance = this;
    FindSounds();
    // Pushes the saved value to the audio, the haptics and the icon; as it equals what is stored,
    // nothing is written.
    SetSoundOn(isSoundOn());
}

void SoundManager::FindSounds() {
    if (const Audio* audio = scene().audio()) {
        for (int i = 0; i < SoundTypeCount; ++i) sounds_[i] = audio->FindSound(SoundNames[i]);
    }
}

void SoundManager::Update() {
    // The first frame is the one a player waits for: the rest of the sounds come after it.
    if (firstFrame_) {
        firstFrame_ = false;
        return;
    }
    Audio* audio = scene().audio();
    if (makeNextSound == nullptr || audio == nullptr) return;
    if (!makeNextSound(*audio)) makeNextSound = nullptr;
    // Awake looked before this sound was made, so its id has to be looked up now.
    FindSounds();
}

void SoundManager::OnDestroy() {
    if (Audio* audio = scene().audio()) audio->StopAll();
}

bool SoundManager::isSoundOn() const { return scene().store().GetInt(SaveKeys::SoundOn, 1) != 0; }

void SoundManager::SetSoundOn(bool on) {
    // NOTE: written only when it changes, so a fresh save stays without the key until the player
    // touches the button.
    if (on != isSoundOn()) scene().store().SetInt(SaveKeys::SoundOn, on ? 1 : 0);
    if (Audio* audio = scene().audio()) audio->SetMuted(!on);
    if (Haptics* haptics = scene().haptics()) haptics->SetEnabled(on);
    ShowSetting();
}

void SoundManager::ToggleSound() { SetSoundOn(!isSoundOn()); }

void SoundManager::ShowSetting() {
    UiImage* icon = soundIcon.Get();
    if (icon == nullptr) return;
    const bool on = isSoundOn();
    icon->sprite = on ? "speaker" : "speakerOff";
}

VoiceHandle SoundManager::Play(SoundType type, float volume, float pitch) {
    Audio* audio = scene().audio();
    return audio != nullptr ? audio->Play(sounds_[static_cast<int>(type)], volume, pitch) : VoiceHandle{};
}

VoiceHandle SoundManager::PlayAt(SoundType type, glm::vec3 position, float volume, float pitch) {
    Audio* audio = scene().audio();
    if (type == SoundType::BillLand && audio != nullptr) {
        const double now = scene().time().timeAsDouble();
        // A dropped bill leaves lastTickSeconds_ alone, so a steady stream still ticks: bills at
        // 0.00, 0.05 and 0.10 s sound at 0.00 and 0.10. A negative time means no bill has ticked
        // yet.
        if (lastTickSeconds_ >= 0.0 && now - lastTickSeconds_ < TickGapSeconds) return {};
        lastTickSeconds_ = now;
        // A xorshift step: from a non-zero seed it never reaches zero, where it would stick.
        // Remainders 0 to 999 give pitch factors from 0.94 to just under 1.06, and 500 leaves the
        // pitch as it was.
        tickNoise_ ^= tickNoise_ << 13;
        tickNoise_ ^= tickNoise_ >> 17;
        tickNoise_ ^= tickNoise_ << 5;
        pitch *= 0.94f + 0.12f * static_cast<float>(tickNoise_ % 1000u) / 1000.0f;  // +-6 %
    }
    return audio != nullptr ? audio->PlayAt(sounds_[static_cast<int>(type)], position, volume, pitch) : VoiceHandle{};
}

VoiceHandle SoundManager::KeepLoop(VoiceHandle loop, SoundType type, glm::vec3 position, float volume, float pitch) {
    Audio* audio = scene().audio();
    if (audio == nullptr) return {};
    // A handle that isn't playing starts a new loop, so the caller must store the returned handle
    // and pass it back, or each call would start another voice.
    if (!audio->IsPlaying(loop)) return audio->LoopAt(sounds_[static_cast<int>(type)], position, volume, pitch);
    audio->SetPosition(loop, position);
    audio->SetVolume(loop, volume);
    audio->SetPitch(loop, pitch);
    return loop;
}

void SoundManager::StopLoop(VoiceHandle loop) {
    if (Audio* audio = scene().audio()) audio->Stop(loop);
}

void SoundManager::Pickup(glm::vec3 position) {
    const double now = scene().time().timeAsDouble();
    // Pickups at 0.0, 0.5, 1.0 and 2.0 s give steps 0, 1, 2 and 0, since the last gap is over 0.6
    // s. The pitch is 2^(step/12): about 1.06 at step 1, and exactly 2 at the cap of 12.
    const bool streaking = lastPickupSeconds_ >= 0.0 && now - lastPickupSeconds_ <= StreakGapSeconds;
    streak_ = streaking ? std::min(streak_ + 1, StreakSteps) : 0;
    lastPickupSeconds_ = now;
    PlayAt(SoundType::Pickup, position, 1.0f, std::exp2(static_cast<float>(streak_) / 12.0f));
    if (streak_ >= 1) Buzz(StreakBuzzSeconds);
}

void SoundManager::Buzz(float seconds) {
    if (Haptics* haptics = scene().haptics()) haptics->Pulse(seconds);
}

void SoundManager::LateUpdate() {
    Audio* audio = scene().audio();
    if (ambience && audio != nullptr && !audio->IsPlaying(ambienceVoice_)) {
        ambienceVoice_ = audio->Loop(sounds_[static_cast<int>(SoundType::Ambience)], AmbienceVolume);
    }
    const ViewSystem* view = scene().FindService<ViewSystem>();
    const Camera* camera = view != nullptr ? view->mainCamera() : nullptr;
    if (audio == nullptr || camera == nullptr) return;
    // The middle of the screen the camera projects onto (its viewport, not the window's).
    const glm::vec2 middle = view->screenSizePixels() * 0.5f;
    if (const auto ground = camera->ScreenPointToGround(middle, 0.0f)) {
        audio->SetListener(*ground);
    } else {
        // The ray through the middle of the screen may miss the ground; the camera's own place
        // then serves as the listener.
        audio->SetListener(camera->transform().position());
    }
}

namespace sound {

void Play(SoundType type, float volume, float pitch) {
    if (SoundManager* sounds = SoundManager::instance) sounds->Play(type, volume, pitch);
}

void PlayAt(SoundType type, glm::vec3 position, float volume, float pitch) {
    if (SoundManager* sounds = SoundManager::instance) sounds->PlayAt(type, position, volume, pitch);
}

VoiceHandle KeepLoop(VoiceHandle loop, SoundType type, glm::vec3 position, float volume, float pitch) {
    SoundManager* sounds = SoundManager::instance;
    return sounds != nullptr ? sounds->KeepLoop(loop, type, position, volume, pitch) : VoiceHandle{};
}

void StopLoop(VoiceHandle& loop) {
    if (!loop) return;
    if (SoundManager* sounds = SoundManager::instance) sounds->StopLoop(loop);
    // Cleared even without a live manager, so the caller never keeps a stale handle.
    loop = {};
}

void Pickup(glm::vec3 position) {
    if (SoundManager* sounds = SoundManager::instance) sounds->Pickup(position);
}

void Buzz(float seconds) {
    if (SoundManager* sounds = SoundManager::instance) sounds->Buzz(seconds);
}

}  // namespace sound
