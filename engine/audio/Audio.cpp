/*
 * Keeps a fixed pool of voice places, chooses which of them are heard, and sums those into mono
 * blocks for the output. The four play calls go through Start, which fills a free place and may
 * end or park another voice. Update then runs Assign, which gives voices to waiting loops, and
 * after it Mix, or Advance when there is no output. MixBlock adds the voices and the short fading
 * tails, then applies the limiter. Sound numbers start at 1, so a voice or tail whose sound is 0
 * is free.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/detail/AudioParts.h"
#include "engine/core/Log.h"

namespace {

// Stands in for the output's rate when there is none, both in sampleRate() and when Advance moves
// the voices on.
constexpr int SilentSampleRate = 44100;
constexpr float LimiterReleaseSeconds = 0.12f;
// Keeps a voice's step through its sound above zero, so a pitch of 0 or below cannot hold it still
// or run it backwards.
constexpr float MinPitch = 1.0f / 64.0f;
// Sizes upsampled_, so it must be at least the largest value MixFactor returns.
constexpr int MaxMixFactor = 2;
// Undoes the factor of 32767 that AddSound stores samples with.
constexpr float SampleScale = 1.0f / 32767.0f;

// Voices are summed at the output's rate, or at half of it from 32 kHz up (see Audio.h).
int MixFactor(int outputRate) { return outputRate >= 32000 ? 2 : 1; }

// Rounds to the nearest sample and gives at least 1, because callers divide by the result. 0.002 s
// at 22050 per second is 44.1, so 44.
int Samples(float seconds, double rate) { return std::max(1, static_cast<int>(seconds * rate + 0.5)); }

}  // namespace

// The log is kept as a pointer and must outlive this object.
Audio::Audio(std::unique_ptr<AudioOutput> output, Log& log, int voiceCount)
    : output_(std::move(output)), log_(&log) {
    // Made whole up front: names handed out as views (AudioEvent::sound) must never move.
    sounds_.reserve(MaxSounds);
    // At least one voice, so the pool below has places to search.
    voiceCount_ = std::max(voiceCount, 1);
    // Four places a voice: the heard ones, and room for the loops parked beside them.
    voices_.resize(static_cast<std::size_t>(voiceCount_) * 4);
    // Silence takes the first tail without checking, so this must not be empty.
    tails_.resize(TailCount);
    block_.resize(BlockSamples);
    upsampled_.resize(BlockSamples * MaxMixFactor);
}

// Defined here because the header only declares Sound, Voice and Tail, and the vectors need the
// complete types to destroy their elements.
Audio::~Audio() = default;

// ---- sounds ----

SoundId Audio::AddSound(std::string_view name, std::span<const float> samples, int sampleRate, int maxInstances, int priority) {
    // Comes before the checks: for a known name the new samples, rate, cap and priority are
    // ignored.
    if (const SoundId existing = FindSound(name)) return existing;
    if (static_cast<int>(sounds_.size()) >= MaxSounds || sampleRate <= 0 || samples.empty()) {
        log_->Error("Audio: the sound " + std::string(name) + " was not added (empty, no sample rate, or too many sounds)");
        return {};
    }
    // Stays within the capacity reserved in the constructor, since the count was checked above;
    // growing would move the names.
    Sound& sound = sounds_.emplace_back();
    sound.name = name;
    sound.length = samples.size();
    // One place more than length, which counts the real samples only.
    sound.samples.resize(samples.size() + 1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping first keeps the product within 16 bits: -1 becomes -32767, and 0.5 gives
        // 16383.5, stored as 16384.
        sound.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    sound.samples[samples.size()] = sound.samples[0];  // the guard: the start again
    sound.sampleRate = sampleRate;
    // Start relies on this: with a cap of 0 it would look for an oldest instance where none is
    // heard.
    sound.maxInstances = std::max(maxInstances, 1);
    sound.priority = priority;
    // The size after adding is the index plus one, so the first sound gets 1 and 0 stays the empty
    // id.
    return SoundId{static_cast<std::uint16_t>(sounds_.size())};
}

SoundId Audio::FindSound(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i) {
        if (sounds_[i].name == name) return SoundId{static_cast<std::uint16_t>(i + 1)};
    }
    return {};
}

// The view points into the stored sound; an empty or unknown id gives an empty view.
std::string_view Audio::SoundName(SoundId sound) const {
    return sound && sound.value <= sounds_.size() ? std::string_view(sounds_[sound.value - 1].name) : std::string_view();
}

float Audio::SoundSeconds(SoundId sound) const {
    if (!sound || sound.value > sounds_.size()) return 0.0f;
    const Sound& s = sounds_[sound.value - 1];
    return static_cast<float>(s.length) / static_cast<float>(s.sampleRate);
}

// Counts reserved capacity, guard samples included, not just the samples in use.
std::size_t Audio::soundBytes() const {
    std::size_t bytes = 0;
    for (const Sound& s : sounds_) bytes += s.samples.capacity() * sizeof(std::int16_t);
    return bytes;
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

// Finds a free place, applies the sound's own cap, then the budget, and fills the place last.
// Making way for the cap lowers the heard count below the budget, so one start displaces at most
// one voice.
VoiceHandle Audio::Start(SoundId sound, float volume, float pitch, bool loop, bool positional, glm::vec3 position) {
    if (!sound || sound.value > sounds_.size()) return {};
    const std::uint16_t soundIndex = sound.value;
    const Sound& data = sounds_[soundIndex - 1];
    volume = std::max(volume, 0.0f);
    // The gain the voice is heading for, used to rank it against others and reported in the event;
    // the voice itself starts at 0.
    const float gain = volume * (positional ? DistanceGain(position) : 1.0f);
    // A loop goes on even when muted, so that it is there to be heard after unmuting.
    if (muted_ && !loop) {
        ++stats_.refused;
        return {};
    }
    Voice* place = nullptr;
    int heard = 0;
    int instances = 0;        // of this sound, heard
    Voice* oldest = nullptr;  // ...the oldest of them
    Voice* quietest = nullptr;
    for (Voice& v : voices_) {
        if (v.sound == 0) {
            if (place == nullptr) place = &v;
            continue;
        }
        // Parked and stopping voices count against neither the cap nor the budget.
        if (!v.audible || v.stopping) continue;
        ++heard;
        if (v.sound != soundIndex) continue;
        ++instances;
        if (oldest == nullptr || v.order < oldest->order) oldest = &v;
        if (quietest == nullptr || TargetGain(v) < TargetGain(*quietest)) quietest = &v;
    }
    // Checked before another voice is touched: the newcomer needs a free place of its own, even
    // when it takes over someone's turn to be heard.
    if (place == nullptr) {  // every place holds a voice or a parked loop
        ++stats_.refused;
        return {};
    }
    // Lets Outranks compare the newcomer before it has a place.
    Voice probe;
    probe.sound = soundIndex;
    probe.loop = loop;
    bool audible = true;
    // The sound's own cap first: a one-shot's oldest instance makes way; a loop takes a quieter
    // instance's voice, or waits parked.
    if (instances >= data.maxInstances) {
        if (!loop) {
            ++stats_.taken;
            // Silence must come before End, which clears the sound and the audible flag it reads.
            Silence(*oldest);
            End(*oldest);
            // Both are the same sound, so priorities tie and gain decides. At equal gain the new
            // loop waits.
            --heard;
        } else if (Outranks(probe, gain, *quietest, TargetGain(*quietest))) {
            Park(*quietest);
            --heard;
        } else {
            audible = false;
        }
    }
    if (audible && heard >= voiceCount_) {
        // The budget: one-shots make way before loops; then the quietest, then the oldest.
        Voice* victim = nullptr;
        float victimGain = 0.0f;
        for (Voice& v : voices_) {
            if (v.sound == 0 || !v.audible || v.stopping) continue;
            if (loop && !v.loop) continue;  // a loop never cuts a one-shot short: it waits
            const float g = TargetGain(v);
            // A one-shot beats a loop as victim whatever their gains: with a loop at 0.1 and a
            // one-shot at 0.5, the one-shot goes. Within a kind the lower gain goes, then the
            // earlier start.
            const bool better = victim == nullptr || (victim->loop && !v.loop) ||
                                (victim->loop == v.loop && (g < victimGain || (g == victimGain && v.order < victim->order)));
            if (better) {
                victim = &v;
                victimGain = g;
            }
        }
        // A one-shot may displace a voice of equal gain; a loop has to be strictly louder or of
        // higher priority.
        const bool takes = victim != nullptr && sounds_[victim->sound - 1].priority <= data.priority &&
                           (loop ? Outranks(probe, gain, *victim, victimGain) : victimGain <= gain);
        // No voice has been changed by this point, so a refusal leaves the others as they were.
        if (!takes && !loop) {
            ++stats_.refused;
            return {};
        }
        if (!takes) {
            audible = false;
        } else if (victim->loop) {
            Park(*victim);
        } else {
            ++stats_.taken;
            Silence(*victim);
            End(*victim);
        }
    }
    Voice& voice = *place;
    voice.sound = soundIndex;
    // A new generation makes old handles to this place stale. After 65535 it wraps to 0, which
    // marks the empty handle, so 0 is skipped.
    if (++voice.generation == 0) voice.generation = 1;
    voice.loop = loop;
    voice.stopping = false;
    voice.audible = audible;
    voice.positional = positional;
    voice.position = position;
    voice.volume = volume;
    voice.pitch = std::max(pitch, MinPitch);
    voice.cursor = 0.0;
    voice.order = ++startCounter_;
    // Everything starts from silence: a one-shot rises over its attack, a loop (which starts
    // anywhere in its wave) glides in over the first step.
    voice.gain = 0.0f;
    const int rate = sampleRate();
    // Counted in mix samples, not output samples: at 44100 the mix runs at 22050, giving 44.
    voice.attack = loop ? 0 : Samples(AttackSeconds, static_cast<double>(rate) / MixFactor(rate));
    ++stats_.started;
    if (!audible) ++stats_.parked;
    // Also reported for a loop that starts parked; its gain is the one it would have if heard.
    if (output_) output_->OnStarted({data.name, timeSeconds_, volume, gain, voice.pitch, loop});
    return {static_cast<std::uint16_t>(&voice - voices_.data()), voice.generation};
}

// Strict on ties: with equal priority and gain neither outranks the other, so the voice already in
// place keeps it.
bool Audio::Outranks(const Voice& a, float gainA, const Voice& b, float gainB) const {
    const int pa = sounds_[a.sound - 1].priority;
    const int pb = sounds_[b.sound - 1].priority;
    if (pa != pb) return pa > pb;
    return gainA > gainB;
}

// Frees the place at once, without a fade. The generation stays, as Find already rejects a voice
// without a sound.
void Audio::End(Voice& voice) {
    voice.sound = 0;
    voice.loop = false;
    voice.stopping = false;
    voice.audible = false;
}

// Copies what the fade needs into a tail and leaves the voice unchanged, so the caller must End or
// Park it next. A voice at gain 0 has nothing to fade.
void Audio::Silence(Voice& voice) {
    if (!voice.audible || voice.gain <= 0.0f || muted_) return;
    // The oldest tail (the nearest its end) makes way when every one is fading.
    Tail* tail = &tails_[0];
    for (Tail& t : tails_) {
        if (t.sound == 0) {
            tail = &t;
            break;
        }
        if (t.left < tail->left) tail = &t;
    }
    const int rate = sampleRate();
    const double mixRate = static_cast<double>(rate) / MixFactor(rate);
    const Sound& s = sounds_[voice.sound - 1];
    tail->sound = voice.sound;
    tail->loop = voice.loop;
    tail->gain = voice.gain;
    tail->left = Samples(TailSeconds, mixRate);
    // A straight line to zero: at a mix rate of 22050 a tail lasts 88 samples, so a gain of 0.44
    // drops by 0.005 a sample.
    tail->step = -voice.gain / static_cast<float>(tail->left);
    tail->cursor = voice.cursor;
    // Sound samples passed per mix sample: a 44100 sound at pitch 1 in a 22050 mix moves by 2.
    tail->rate = static_cast<double>(voice.pitch) * s.sampleRate / mixRate;
}

// Silence reads the audible flag and the gain, so both are cleared after it. The cursor is kept,
// and the zero gain makes the voice glide in when it returns.
void Audio::Park(Voice& voice) {
    Silence(voice);
    voice.audible = false;
    voice.gain = 0.0f;
    ++stats_.parked;
}

// A stopping voice is not found, which is why a handle goes stale as soon as Stop is called, while
// the sound still fades.
Audio::Voice* Audio::Find(VoiceHandle handle) {
    if (!handle || handle.index >= voices_.size()) return nullptr;
    Voice& v = voices_[handle.index];
    return v.sound != 0 && !v.stopping && v.generation == handle.generation ? &v : nullptr;
}

const Audio::Voice* Audio::Find(VoiceHandle handle) const {
    // The cast is harmless because the lookup changes nothing.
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

// Samples already carried over for the output are not dropped here.
void Audio::StopAll() {
    for (Voice& v : voices_) End(v);
    for (Tail& t : tails_) t.sound = 0;
}

bool Audio::IsPlaying(VoiceHandle voice) const { return Find(voice) != nullptr; }

bool Audio::IsHeard(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v != nullptr && v->audible;
}

int Audio::playingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound != 0 && !v.stopping; }));
}

// Unlike playingCount, includes stopping voices, so Assign does not give away a voice that is
// still fading.
int Audio::audibleCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sound != 0 && v.audible; }));
}

// ---- distance, volume, mute ----

void Audio::SetDistanceRange(float nearDistance, float farDistance) {
    nearDistance_ = std::max(nearDistance, 0.01f);
    // Keeps far beyond near, so the fade in DistanceGain has a width to divide by: near 100 and
    // far 50 give far 101.
    farDistance_ = std::max(farDistance, nearDistance_ * 1.01f);
}

// With 8 and 70, distance 16 gives 0.5. The fade starts at 52.5, so at 61.25 it is half done and
// the gain is 8 / 61.25 * 0.5, about 0.065.
float Audio::DistanceGain(glm::vec3 position) const {
    const float d = glm::length(position - listener_);
    if (d <= nearDistance_) return 1.0f;
    if (d >= farDistance_) return 0.0f;
    const float fadeStart = std::max(nearDistance_, farDistance_ * 0.75f);
    const float fade = d <= fadeStart ? 1.0f : (farDistance_ - d) / (farDistance_ - fadeStart);
    return nearDistance_ / d * fade;
}

float Audio::TargetGain(const Voice& voice) const {
    // A target of zero is what makes MixBlock glide a stopped voice out.
    if (voice.stopping) return 0.0f;
    return voice.volume * (voice.positional ? DistanceGain(voice.position) : 1.0f);
}

void Audio::SetMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    if (!muted_) return;
    for (Voice& v : voices_) {
        // Stopping loops end here too, as no block will be mixed to finish their fade.
        if (v.sound != 0 && (!v.loop || v.stopping)) End(v);
        v.gain = 0.0f;  // loops glide back in when unmuted
    }
    for (Tail& t : tails_) t.sound = 0;
    // Drops what is left of the old mix, so unmuting does not begin with stale samples or an old
    // limiter level.
    limiterEnvelope_ = 0.0f;
    carriedCount_ = 0;
    previous_ = 0.0f;
}

void Audio::SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = std::move(output);
    // Fractions and leftover samples belong to the previous output and its rate.
    pendingSamples_ = 0.0;
    carriedCount_ = 0;
    previous_ = 0.0f;
}

int Audio::sampleRate() const { return output_ ? output_->sampleRate() : SilentSampleRate; }

// ---- running ----

void Audio::Update(double deltaSeconds) {
    // The clock runs on while muted, but the voices do not move, so a loop resumes where it stood.
    if (deltaSeconds > 0.0) timeSeconds_ += deltaSeconds;
    if (muted_) return;
    // Before mixing, so a loop that gains a voice is heard in this same frame.
    Assign();
    if (!output_) {
        // No device: the voices still run on, so one-shots end and loops keep their place.
        pendingSamples_ += std::max(deltaSeconds, 0.0) * SilentSampleRate;
        // The fraction is kept for the next frame: 1/64 s is 689.0625 samples, so 689 are used and
        // 0.0625 stays owed.
        const int whole = static_cast<int>(pendingSamples_);
        pendingSamples_ -= whole;
        Advance(whole);
        return;
    }
    Mix(output_->SamplesWanted(deltaSeconds));
}

void Audio::Assign() {
    int heard = audibleCount();
    // Free voices go to the parked loops, the highest priority and the loudest first.
    for (;;) {
        // Each pass picks the best waiting voice and either makes it heard and looks again, or
        // returns, so the loop ends.
        Voice* best = nullptr;
        Voice* swap = nullptr;  // a heard loop the best may take the voice of
        float bestGain = 0.0f;
        for (Voice& v : voices_) {
            if (v.sound == 0 || v.audible || v.stopping) continue;
            const float g = TargetGain(v);
            // Too quiet to be heard, so it would waste a voice.
            if (g < SilentGain) continue;
            if (best == nullptr || Outranks(v, g, *best, bestGain)) {
                best = &v;
                bestGain = g;
            }
        }
        if (best == nullptr) return;
        int instances = 0;
        Voice* weakest = nullptr;  // the heard loop that gives way most easily
        float weakestGain = 0.0f;
        // Also leaves the count of heard instances in the variable outside the lambda.
        const bool atCap = [&] {
            for (const Voice& v : voices_) {
                if (v.sound == best->sound && v.audible && !v.stopping) ++instances;
            }
            return instances >= sounds_[best->sound - 1].maxInstances;
        }();
        for (Voice& v : voices_) {
            if (v.sound == 0 || !v.audible || v.stopping || !v.loop) continue;
            // At the sound's cap, parking another sound would not help, so the search stays within
            // this one.
            if (atCap && v.sound != best->sound) continue;
            const float g = TargetGain(v);
            // The arguments are reversed on purpose: the candidate replaces the weakest when the
            // weakest outranks it.
            if (weakest == nullptr || Outranks(*weakest, weakestGain, v, g)) {
                weakest = &v;
                weakestGain = g;
            }
        }
        if (!atCap && heard < voiceCount_) {
            best->audible = true;
            best->gain = 0.0f;
            ++heard;
            continue;
        }
        // Full: a swap only for a clear gain (silent, lower priority, or under half), so two
        // loops of about the same loudness never trade places back and forth.
        const int pb = sounds_[best->sound - 1].priority;
        if (weakest != nullptr) {
            const int pw = sounds_[weakest->sound - 1].priority;
            // At equal priority a waiting gain of 0.5 displaces 0.2, since 0.4 is below it, but
            // not 0.3.
            if (weakestGain < SilentGain || pw < pb || (pw == pb && weakestGain * 2.0f < bestGain)) swap = weakest;
        }
        if (swap == nullptr) return;
        Park(*swap);
        best->audible = true;
        best->gain = 0.0f;
        return;  // at most one trade a frame
    }
}

void Audio::Advance(int samples) {
    if (samples <= 0) return;
    // Nothing is heard without an output, so fades are dropped and stopping voices end at once.
    for (Tail& t : tails_) t.sound = 0;
    for (Voice& v : voices_) {
        if (v.sound == 0) continue;
        if (v.stopping) {
            End(v);
            continue;
        }
        const Sound& s = sounds_[v.sound - 1];
        const double step = static_cast<double>(v.pitch) * s.sampleRate / SilentSampleRate;
        // A false result means the sound has run out, which frees the place.
        if (!audio_detail::SkipVoice(s.length, v.loop, step, v.cursor, samples)) End(v);
    }
}

// Writes the carried samples first, then mixes in blocks until the request is met. A request of
// zero or less writes nothing.
void Audio::Mix(int samples) {
    const int rate = output_->sampleRate();
    const int factor = MixFactor(rate);
    const double mixRate = static_cast<double>(rate) / factor;
    // What the last call upsampled beyond what the output wanted goes first.
    const int carried = std::min(carriedCount_, samples);
    if (carried > 0) {
        output_->Write(std::span<const float>(carried_, static_cast<std::size_t>(carried)));
        // Moves what is still unwanted to the front for the next call.
        for (int i = carried; i < carriedCount_; ++i) carried_[i - carried] = carried_[i];
        carriedCount_ -= carried;
        samples -= carried;
    }
    while (samples > 0) {
        const int wanted = std::min(samples, BlockSamples * factor);
        // Rounded up so the block covers the request: at factor 2, 735 wanted samples need 368
        // mixed ones, which make 736 and carry 1 over.
        const int n = (wanted + factor - 1) / factor;
        samples -= wanted;
        float* out = block_.data();
        MixBlock(out, n, mixRate);
        if (factor == 1) {
            output_->Write(std::span<const float>(out, static_cast<std::size_t>(n)));
            continue;
        }
        // The last mixed sample of the previous block goes in, so the line between blocks has no
        // break.
        audio_detail::Upsample(out, n, factor, previous_, upsampled_.data());
        output_->Write(std::span<const float>(upsampled_.data(), static_cast<std::size_t>(wanted)));
        // A full block of 1024 leaves nothing over, so only the last round can carry a sample, and
        // by then the earlier carry has been written.
        carriedCount_ = n * factor - wanted;
        for (int i = 0; i < carriedCount_; ++i) carried_[i] = upsampled_[static_cast<std::size_t>(wanted + i)];
    }
}

// Adds n samples of each heard voice and tail to out at the mix rate, moving cursors and gains on,
// and ends voices that finish.
void Audio::MixBlock(float* out, int n, double mixRate) {
    // The release time as a factor per sample: 0.12 s at 22050 is 2646 samples, giving about
    // 0.99962.
    const float release = std::exp(-1.0f / (LimiterReleaseSeconds * static_cast<float>(mixRate)));
    const int minGlide = Samples(MinGlideSeconds, mixRate);
    std::fill(out, out + n, 0.0f);
    for (Voice& v : voices_) {
        if (v.sound == 0) continue;
        const Sound& s = sounds_[v.sound - 1];
        const double step = static_cast<double>(v.pitch) * s.sampleRate / mixRate;
        const std::span<const std::int16_t> samples(s.samples);
        if (!v.audible) {
            // Already unheard, so there is nothing to fade and it ends at once.
            if (v.stopping) {
                End(v);
                continue;
            }
            audio_detail::SkipVoice(s.length, v.loop, step, v.cursor, n);  // parked: moves on unheard
            continue;
        }
        float target = TargetGain(v);
        // Exactly zero, so the voice can settle at silence and take the cheaper skip below.
        if (target < SilentGain) target = 0.0f;
        float glide = 0.0f;
        int glideCount = 0;
        if (v.attack > 0) {
            glideCount = std::min(v.attack, n);
            // Divides by the attack left, not the block length, so a rise split over blocks still
            // arrives on time, even if the target moves.
            glide = (target - v.gain) / static_cast<float>(v.attack);
            v.attack -= glideCount;
        } else if (v.gain != target) {
            // With a floor of 88 samples, a block of 512 closes the whole gap while a block of 44
            // closes half of what remains.
            glide = (target - v.gain) / static_cast<float>(std::max(n, minGlide));
            glideCount = n;
        }
        bool goesOn = true;
        if (v.gain == 0.0f && target == 0.0f) {
            goesOn = audio_detail::SkipVoice(s.length, v.loop, step, v.cursor, n);  // silent or too far to hear
        } else {
            goesOn = audio_detail::MixVoice(samples, s.length, v.loop, step, SampleScale, v.gain, glide, glideCount, v.cursor, out, n);
            // Removes rounding left by the glide; otherwise the exact comparisons above would keep
            // gliding or mixing a voice that has arrived.
            if (v.attack == 0 && std::fabs(v.gain - target) < 1e-6f) v.gain = target;
        }
        // Ends a one-shot that ran out, or a stopped voice once its gain has reached zero.
        if (!goesOn || (v.stopping && v.gain <= 0.0f)) End(v);
    }
    for (Tail& t : tails_) {
        if (t.sound == 0) continue;
        const Sound& s = sounds_[t.sound - 1];
        // A tail can span blocks: with 88 left and a block of 50, it mixes 50 now and 38 in the
        // next.
        const int count = std::min(t.left, n);
        const bool goesOn = audio_detail::MixVoice(std::span<const std::int16_t>(s.samples), s.length, t.loop, t.rate, SampleScale,
                                                   t.gain, t.step, count, t.cursor, out, count);
        t.left -= count;
        if (!goesOn || t.left <= 0) t.sound = 0;
    }
    // Master volume is applied here, to the whole sum. The envelope lives in the object, so the
    // release continues from one block to the next.
    audio_detail::Limit(out, n, Headroom * masterVolume_, Ceiling, release, limiterEnvelope_);
}
