/*
 * Plays registered sounds through a fixed pool of voices and mixes them into blocks for an
 * optional output. The four play calls meet in Start, which claims a voice through FreeVoiceFor
 * and returns a handle of index and generation; the setters look that handle up again and change
 * what the voice should do, not what is heard at once. Update drives it all: Mix renders the
 * voices towards their target gains, or Advance moves them on when there is no output. Sounds must
 * be added before they can be played.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/audio/detail/AudioParts.h"

namespace {

constexpr int SilentSampleRate = 44100;
constexpr float LimiterReleaseSeconds = 0.12f;
// Keeps the cursor moving forward: at pitch 0 a one-shot would hold its voice and never reach its
// end.
constexpr float MinPitch = 1.0f / 64.0f;

}  // namespace

Audio::Audio(std::unique_ptr<AudioOutput> output, Log& log, int voiceCount)
    : output_(std::move(output)), log_(&log) {
    // Made whole up front: names handed out as views (AudioEvent::sound) must never move.
    sounds_.reserve(MaxSounds);
    // Handles index this pool, and at least one voice means FreeVoiceFor has a candidate to weigh.
    voices_.resize(static_cast<std::size_t>(std::max(voiceCount, 1)));
    block_.resize(BlockSamples);
}

Audio::~Audio() = default;

// ---- sounds ----

SoundId Audio::AddSound(std::string_view name, std::span<const float> samples, int sampleRate, int maxInstances) {
    // A name added twice keeps its first samples, rate and cap; the new ones are ignored.
    if (const SoundId existing = FindSound(name)) return existing;
    // The cap also keeps sounds_ within its reserved room, so adding one does not move the others.
    if (static_cast<int>(sounds_.size()) >= MaxSounds || sampleRate <= 0 || samples.empty()) {
        log_->Error("Audio: the sound " + std::string(name) + " was not added (empty, no sample rate, or too many sounds)");
        return {};
    }
    Sound& sound = sounds_.emplace_back();
    sound.name = name;
    sound.samples.assign(samples.begin(), samples.end());
    sound.sampleRate = sampleRate;
    sound.maxInstances = std::max(maxInstances, 1);
    // Ids are the index plus one, read after the sound is in: the first gets 1, and 0 is left to
    // mean no sound.
    return SoundId{static_cast<std::uint16_t>(sounds_.size())};
}

SoundId Audio::FindSound(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        if (sounds_[i].name == name) return SoundId{static_cast<std::uint16_t>(i + 1)};
    }
    return {};
}

std::string_view Audio::SoundName(SoundId sound) const {
    return sound && sound.value <= sounds_.size() ? std::string_view(sounds_[sound.value - 1].name) : std::string_view();
}

float Audio::SoundSeconds(SoundId sound) const {
    if (!sound || sound.value > sounds_.size()) return 0.0f;
    const Sound& s = sounds_[sound.value - 1];
    return static_cast<float>(s.samples.size()) / static_cast<float>(s.sampleRate);
}

// ---- voices ----

VoiceHandle Audio::Play(SoundId sound, float volume, float pitch) { return Start(sound, volume, pitch, false, false, {}); }
VoiceHandle Audio::PlayAt(SoundId sound, glm::vec3 position, float volume, float pitch) {
    return Start(sound, volume, pitch, false, true, position);
}
VoiceHandle Audio::Loop(SoundId sound, float volume, float pitch) { return Start(sound, volume, pitch, true, false, {}); }
VoiceHandle Audio::LoopAt(SoundId sound, glm::vec3 position, float volume, float pitch) {
    return Start(sound, volume, pitch, true, true, position);
}

VoiceHandle Audio::Start(SoundId sound, float volume, float pitch, bool loop, bool positional, glm::vec3 position) {
    if (!sound || sound.value > sounds_.size()) return {};
    const std::uint16_t soundIndex = sound.value;
    const Sound& data = sounds_[soundIndex - 1];
    volume = std::max(volume, 0.0f);
    // Used to compete for a voice and to report the start; the voice stores volume and position,
    // and TargetGain works the level out anew for each block.
    const float gain = volume * (positional ? DistanceGain(position) : 1.0f);
    // A one-shot started while muted is dropped, but a loop takes its voice now so that it can be
    // heard after unmuting.
    if (muted_ && !loop) {
        ++stats_.refused;
        return {};
    }
    const int index = FreeVoiceFor(data, soundIndex, gain, loop);
    if (index < 0) {
        ++stats_.refused;
        return {};
    }
    Voice& voice = voices_[static_cast<std::size_t>(index)];
    if (voice.sound != 0) {
        ++stats_.taken;
        End(voice);
    }
    voice.sound = soundIndex;
    // Makes handles from the voice's earlier use fail in Find. On wrap-around 0 is skipped.
    if (++voice.generation == 0) voice.generation = 1;
    voice.loop = loop;
    voice.stopping = false;
    voice.positional = positional;
    voice.position = position;
    voice.volume = volume;
    voice.pitch = std::max(pitch, MinPitch);
    voice.cursor = 0.0;
    voice.order = ++startCounter_;
    // A one-shot starts at its level (its own attack shapes it); a loop starts anywhere in its
    // wave, so it glides in over the first block instead of clicking.
    voice.gain = loop ? 0.0f : -1.0f;
    ++stats_.started;
    if (output_) output_->OnStarted({data.name, timeSeconds_, volume, gain, voice.pitch, loop});
    return {static_cast<std::uint16_t>(index), voice.generation};
}

// Returns the voice to use, which may still be playing (Start ends it), or -1 to refuse.
int Audio::FreeVoiceFor(const Sound& sound, std::uint16_t soundIndex, float gain, bool loop) {
    // The sound's own cap first: its oldest instance makes way.
    int instances = 0;
    int oldestInstance = -1;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (v.sound != soundIndex) continue;
        ++instances;
        if (oldestInstance < 0 || v.order < voices_[static_cast<std::size_t>(oldestInstance)].order) oldestInstance = static_cast<int>(i);
    }
    // Applies even when other voices are free, and whatever the loudness. Voices fading out still
    // count as instances.
    if (instances >= sound.maxInstances) return oldestInstance;

    int quietest = -1;
    float quietestGain = 0.0f;
    bool quietestIsLoop = true;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (v.sound == 0 || v.stopping) return static_cast<int>(i);
        // The level the voice is heading for, since its current gain may be mid-glide or still the
        // -1 start mark.
        const float g = TargetGain(v);
        // One-shots go before loops; then the quietest; then the oldest.
        const bool better = quietest < 0 || (quietestIsLoop && !v.loop) ||
                            (quietestIsLoop == v.loop &&
                             (g < quietestGain || (g == quietestGain && v.order < voices_[static_cast<std::size_t>(quietest)].order)));
        if (better) {
            quietest = static_cast<int>(i);
            quietestGain = g;
            quietestIsLoop = v.loop;
        }
    }
    // A loop always gets a place (it would never ask again); a one-shot only when it is at least
    // as loud as what it replaces.
    if (!loop && quietestGain > gain) return -1;
    // With a loop at 0.1 and one-shots at 0.5 and 0.3, the 0.3 one is chosen: a new one-shot at
    // 0.3 replaces it, one at 0.2 is refused.
    return quietest;
}

// Frees the voice but keeps its generation, which Start must count on from.
void Audio::End(Voice& voice) {
    voice.sound = 0;
    voice.loop = false;
    voice.stopping = false;
}

Audio::Voice* Audio::Find(VoiceHandle handle) {
    if (!handle || handle.index >= voices_.size()) return nullptr;
    Voice& v = voices_[handle.index];
    // A voice told to stop is already gone for its handle, though it still sounds for one more
    // block.
    return v.sound != 0 && !v.stopping && v.generation == handle.generation ? &v : nullptr;
}

const Audio::Voice* Audio::Find(VoiceHandle handle) const {
    return const_cast<Audio*>(this)->Find(handle);
}

void Audio::SetVolume(VoiceHandle voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = std::max(volume, 0.0f);
}

void Audio::SetPitch(VoiceHandle voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = std::max(pitch, MinPitch);
}

void Audio::SetPosition(VoiceHandle voice, glm::vec3 position) {
    if (Voice* v = Find(voice)) {
        v->positional = true;
        v->position = position;
    }
}

void Audio::Stop(VoiceHandle voice) {
    // Not cut off: the next block fades it out (a cut mid-wave would click).
    if (Voice* v = Find(voice)) v->stopping = true;
}

void Audio::StopAll() {
    // Unlike Stop, this cuts at once with no fade.
    for (Voice& v : voices_) End(v);
}

bool Audio::IsPlaying(VoiceHandle voice) const { return Find(voice) != nullptr; }

int Audio::PlayingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound != 0 && !v.stopping; }));
}

// ---- distance, volume, mute ----

void Audio::SetDistanceRange(float nearDistance, float farDistance) {
    nearDistance_ = std::max(nearDistance, 0.01f);
    // Far stays beyond near, so the fade in DistanceGain never divides by zero.
    farDistance_ = std::max(farDistance, nearDistance_ * 1.01f);
}

float Audio::DistanceGain(glm::vec3 position) const {
    const float d = glm::length(position - listener_);
    if (d <= nearDistance_) return 1.0f;
    if (d >= farDistance_) return 0.0f;
    // Near over distance, faded to 0 across the last quarter of the range. With near 2 and far 20
    // the fade starts at 15: at 10 the gain is 0.2, at 17.5 it is 2 / 17.5 * 0.5, about 0.057.
    const float fadeStart = std::max(nearDistance_, farDistance_ * 0.75f);
    const float fade = d <= fadeStart ? 1.0f : (farDistance_ - d) / (farDistance_ - fadeStart);
    return nearDistance_ / d * fade;
}

float Audio::TargetGain(const Voice& voice) const {
    if (voice.stopping) return 0.0f;
    return voice.volume * (voice.positional ? DistanceGain(voice.position) : 1.0f);
}

void Audio::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    if (!muted_) return;
    for (Voice& v : voices_) {
        // Update stops moving voices while muted, so one-shots would otherwise resume late; loops
        // keep their cursor.
        if (v.sound != 0 && (!v.loop || v.stopping)) End(v);
        v.gain = 0.0f;  // loops glide back in when unmuted
    }
    limiterEnvelope_ = 0.0f;
}

void Audio::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = std::move(output);
    // The fraction counted without an output means nothing to the new one.
    pendingSamples_ = 0.0;
}

int Audio::sampleRate() const { return output_ ? output_->sampleRate() : SilentSampleRate; }

// ---- running ----

void Audio::Update(double deltaSeconds) {
    // The clock runs on while muted, so start times given to the output stay in step.
    if (deltaSeconds > 0.0) timeSeconds_ += deltaSeconds;
    if (muted_) return;
    if (!output_) {
        // No device: the voices still run on, so one-shots end and loops keep their place.
        pendingSamples_ += std::max(deltaSeconds, 0.0) * SilentSampleRate;
        // Only whole samples are played and the rest is carried: 0.001 s is 44.1 samples, so 44
        // now and 0.1 kept.
        const int whole = static_cast<int>(pendingSamples_);
        pendingSamples_ -= whole;
        Advance(whole);
        return;
    }
    Mix(output_->SamplesWanted(deltaSeconds));
}

void Audio::Advance(int samples) {
    if (samples <= 0) return;
    for (Voice& v : voices_) {
        if (v.sound == 0) continue;
        if (v.stopping) {
            // Nothing is heard here, so a stopped voice needs no fade.
            End(v);
            continue;
        }
        const Sound& s = sounds_[v.sound - 1];
        const double length = static_cast<double>(s.samples.size());
        // In the sound's own samples: 441 silent samples move a 22050 Hz sound at pitch 1 by
        // 220.5.
        v.cursor += static_cast<double>(v.pitch) * s.sampleRate / SilentSampleRate * samples;
        if (v.cursor < length) continue;
        if (v.loop) {
            // One long step may cross several loops: cursor 250 in a sound of 100 samples lands on
            // 50.
            v.cursor = std::fmod(v.cursor, length);
        } else {
            End(v);
        }
    }
}

// Needs an output; Update checks for one before calling.
void Audio::Mix(int samples) {
    const int rate = output_->sampleRate();
    const float release = std::exp(-1.0f / (LimiterReleaseSeconds * static_cast<float>(rate)));
    while (samples > 0) {
        const int n = std::min(samples, BlockSamples);
        samples -= n;
        float* out = block_.data();
        std::fill(out, out + n, 0.0f);
        for (Voice& v : voices_) {
            if (v.sound == 0) continue;
            const Sound& s = sounds_[v.sound - 1];
            const float target = TargetGain(v);
            // A negative gain marks a one-shot not mixed yet: it starts on its target, so the
            // glide is 0.
            if (v.gain < 0.0f) v.gain = target;
            // Spreads a gain change over the block to avoid a click: 0.2 to 1.0 over 400 samples
            // is 0.002 each.
            const float glide = (target - v.gain) / static_cast<float>(n);
            const double step = static_cast<double>(v.pitch) * s.sampleRate / rate;
            const bool goesOn = audio_detail::MixVoice(s.samples, v.loop, step, v.gain, glide, v.cursor, out, n);
            v.gain = target;
            // Ended only after mixing, so a stopped voice has had this block to glide to 0.
            if (!goesOn || v.stopping) End(v);
        }
        // Works on the sum of the voices, and the envelope is kept between blocks so the release
        // carries across their borders.
        audio_detail::Limit(out, n, Headroom * masterVolume_, Ceiling, release, limiterEnvelope_);
        // The span views block_, which the next turn overwrites.
        output_->Write(std::span<const float>(out, static_cast<std::size_t>(n)));
    }
}
