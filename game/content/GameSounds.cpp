// The recipes. Levels are set by each sound's peak (Finish), and they make the mix: the rewards
// (a car done, a stack collected, a building opening) are the loudest moments, the money's ticks
// next, the work (blows, a pile breaking, pickups) and the interface lower, the engines a murmur,
// the yard's air quietest of all. docs/audio.md has the measured levels.
#include "game/content/GameSounds.h"

#include "engine/audio/Audio.h"
#include "game/content/SoundSynth.h"
#include "game/shell/SoundType.h"

namespace {

using synth::Envelope;
using synth::Sound;
using synth::Wave;

Sound Blow() {
    Sound s(0.35f);
    synth::Tone(s, {.fromHz = 150, .toHz = 70, .level = 0.6f}, {.length = 0.2f, .attack = 0.001f, .decay = 0.04f});
    synth::Ring(s, 610, 0.5f, 0.05f);
    synth::Ring(s, 1470, 0.3f, 0.035f);
    synth::Ring(s, 2330, 0.15f, 0.02f);
    synth::Noise(s, {.lowHz = 800, .highHz = 6000, .level = 0.5f, .seed = 11}, {.attack = 0.001f, .decay = 0.012f});
    synth::Finish(s, 0.3f);
    return s;
}

Sound PileBreak() {
    Sound s(0.8f);
    synth::Noise(s, {.lowHz = 100, .highHz = 2500, .level = 0.8f, .seed = 21}, {.attack = 0.002f, .decay = 0.14f});
    synth::Tone(s, {.fromHz = 120, .toHz = 45, .level = 0.8f}, {.length = 0.4f, .attack = 0.002f, .decay = 0.12f});
    for (int k = 0; k < 8; ++k) {
        synth::Ring(s, 700.0f + 330.0f * static_cast<float>(k % 5), 0.22f, 0.03f, 0.04f + 0.07f * static_cast<float>(k));
    }
    synth::Finish(s, 0.3f);
    return s;
}

Sound PartsBurst() {
    Sound s(0.4f);
    synth::Noise(s, {.lowHz = 1500, .highHz = 8000, .level = 0.4f, .seed = 31}, {.attack = 0.01f, .decay = 0.08f});
    synth::Tone(s, {.fromHz = 300, .toHz = 900, .level = 0.3f, .wave = Wave::Triangle}, {.length = 0.25f, .attack = 0.005f, .decay = 0.1f});
    synth::Finish(s, 0.18f);
    return s;
}

Sound Pickup() {
    Sound s(0.09f);
    synth::Tone(s, {.fromHz = 1320, .toHz = 1320, .level = 0.5f}, {.attack = 0.001f, .decay = 0.025f});
    synth::Tone(s, {.fromHz = 2640, .toHz = 2640, .level = 0.2f}, {.attack = 0.001f, .decay = 0.012f});
    synth::Finish(s, 0.22f);
    return s;
}

Sound PartsLeap() {
    Sound s(0.6f);
    for (int k = 0; k < 8; ++k) {
        const float start = 0.06f * static_cast<float>(k);
        synth::Tone(s, {.fromHz = 500, .toHz = 1000, .level = 0.4f, .wave = Wave::Triangle},
                    {.start = start, .length = 0.06f, .attack = 0.002f, .decay = 0.03f});
    }
    synth::Finish(s, 0.3f);
    return s;
}

Sound PiecePop() {
    Sound s(0.14f);
    synth::Tone(s, {.fromHz = 900, .toHz = 350, .level = 0.6f}, {.length = 0.1f, .attack = 0.001f, .decay = 0.04f});
    synth::Noise(s, {.lowHz = 2000, .highHz = 8000, .level = 0.2f, .seed = 41}, {.attack = 0.001f, .decay = 0.005f});
    synth::Finish(s, 0.3f);
    return s;
}

Sound CarDone() {
    Sound s(1.2f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int k = 0; k < 4; ++k) {
        const float start = 0.1f * static_cast<float>(k);
        const float decay = k == 3 ? 0.45f : 0.2f;
        synth::Tone(s, {.fromHz = notes[k], .toHz = notes[k], .level = 0.4f, .wave = Wave::Triangle}, {.start = start, .decay = decay});
        synth::Tone(s, {.fromHz = notes[k] * 2, .toHz = notes[k] * 2, .level = 0.12f}, {.start = start, .decay = decay * 0.6f});
    }
    synth::Noise(s, {.lowHz = 5000, .highHz = 12000, .level = 0.1f, .seed = 51}, {.start = 0.3f, .attack = 0.02f, .decay = 0.3f});
    synth::Finish(s, 0.9f);
    return s;
}

Sound LampBeep() {
    Sound s(0.22f);
    synth::Tone(s, {.fromHz = 880, .toHz = 880, .level = 0.5f}, {.length = 0.2f, .attack = 0.005f, .hold = 0.12f, .decay = 0.03f});
    synth::Finish(s, 0.3f);
    return s;
}

Sound LampGo() {
    Sound s(0.6f);
    synth::Tone(s, {.fromHz = 1760, .toHz = 1760, .level = 0.4f}, {.length = 0.58f, .attack = 0.005f, .hold = 0.35f, .decay = 0.1f});
    synth::Tone(s, {.fromHz = 880, .toHz = 880, .level = 0.3f, .wave = Wave::Triangle},
                {.length = 0.58f, .attack = 0.005f, .hold = 0.35f, .decay = 0.1f});
    synth::Finish(s, 0.35f);
    return s;
}

// Loops hold their level throughout (no attack, no decay, no release) and are seamed by MakeLoop.
constexpr Envelope Steady{.attack = 0.0f, .decay = 0.0f, .release = 0.0f};

Sound Engine() {
    Sound s(1.05f);
    for (int n = 1; n <= 6; ++n) {
        const float hz = 60.0f * static_cast<float>(n);
        synth::Tone(s, {.fromHz = hz, .toHz = hz, .level = 0.3f / static_cast<float>(n)}, Steady);
    }
    synth::Noise(s, {.lowHz = 60, .highHz = 400, .level = 0.35f, .seed = 61, .wobbleHz = 30, .wobbleDepth = 0.6f}, Steady);
    synth::MakeLoop(s, 0.05f);
    synth::FinishLoop(s, 0.35f);
    return s;
}

Sound Tyres() {
    Sound s(1.25f);
    synth::Noise(s, {.lowHz = 1800, .highHz = 4000, .level = 0.5f, .seed = 71, .wobbleHz = 3.2f, .wobbleDepth = 0.6f}, Steady);
    synth::Tone(s, {.fromHz = 2600, .toHz = 2600, .level = 0.06f, .vibratoHz = 7, .vibratoDepth = 0.03f}, Steady);
    synth::MakeLoop(s, 0.25f);
    synth::FinishLoop(s, 0.25f);
    return s;
}

Sound Cheer() {
    Sound s(1.8f);
    synth::Noise(s, {.lowHz = 300, .highHz = 2500, .level = 0.5f, .seed = 81, .wobbleHz = 5, .wobbleDepth = 0.4f},
                 {.attack = 0.15f, .hold = 0.6f, .decay = 0.35f});
    const float voices[] = {420.0f, 530.0f, 610.0f};
    for (int k = 0; k < 3; ++k) {
        const float hz = voices[k];
        synth::Tone(s, {.fromHz = hz, .toHz = hz * 1.5f, .level = 0.1f, .wave = Wave::Triangle, .vibratoHz = 6, .vibratoDepth = 0.02f},
                    {.start = 0.05f + 0.12f * static_cast<float>(k), .length = 0.8f, .attack = 0.08f, .decay = 0.3f});
    }
    for (int k = 0; k < 12; ++k) {
        const float start = 0.1f + 0.11f * static_cast<float>(k) + 0.03f * static_cast<float>(k % 3);
        synth::Noise(s, {.lowHz = 1000, .highHz = 5000, .level = 0.3f, .seed = 90u + static_cast<unsigned>(k)},
                     {.start = start, .length = 0.06f, .attack = 0.001f, .decay = 0.01f});
    }
    synth::Finish(s, 0.25f);
    return s;
}

Sound BillLand() {
    Sound s(0.1f);
    synth::Noise(s, {.lowHz = 1500, .highHz = 7000, .level = 0.6f, .seed = 101}, {.attack = 0.002f, .decay = 0.02f});
    synth::Tone(s, {.fromHz = 220, .toHz = 160, .level = 0.2f}, {.attack = 0.002f, .decay = 0.02f});
    synth::Finish(s, 0.4f);
    return s;
}

// A shower, not a rattle: the bills' ticks fall at uneven gaps of 55 to 110 ms (about eleven a
// second), each a little different in pitch and brightness, then the chime of the collected pay.
Sound BillsCollect() {
    Sound s(1.0f);
    constexpr float Gaps[] = {0.07f, 0.095f, 0.06f, 0.11f, 0.075f, 0.1f, 0.055f, 0.09f};
    float at = 0.0f;
    for (int k = 0; k < 9; ++k) {
        const float bright = 1.0f + 0.08f * static_cast<float>((k * 5) % 7 - 3);
        synth::Noise(s, {.lowHz = 1400 * bright, .highHz = 6500 * bright, .level = 0.3f - 0.015f * static_cast<float>(k), .seed = 110u + static_cast<unsigned>(k)},
                     {.start = at, .length = 0.06f, .attack = 0.002f, .decay = 0.014f});
        synth::Ring(s, 2600.0f * bright, 0.08f, 0.02f, at);
        if (k < 8) at += Gaps[k];
    }
    synth::Ring(s, 1568, 0.4f, 0.25f, 0.3f);
    synth::Ring(s, 2093, 0.3f, 0.3f, 0.38f);
    synth::Ring(s, 3136, 0.1f, 0.2f, 0.38f);
    synth::Finish(s, 0.9f);
    return s;
}

// The price counting down: six ticks at uneven gaps (about twelve a second), falling in pitch.
Sound PriceTick() {
    Sound s(0.5f);
    constexpr float Starts[] = {0.0f, 0.075f, 0.165f, 0.235f, 0.33f, 0.405f};
    for (int k = 0; k < 6; ++k) {
        const float hz = 1800.0f - 90.0f * static_cast<float>(k);
        synth::Tone(s, {.fromHz = hz, .toHz = hz, .level = 0.4f}, {.start = Starts[k], .length = 0.04f, .attack = 0.002f, .decay = 0.01f});
    }
    synth::Finish(s, 0.35f);
    return s;
}

Sound BuildingOpen() {
    Sound s(1.5f);
    synth::Noise(s, {.lowHz = 400, .highHz = 6000, .level = 0.3f, .seed = 121}, {.length = 0.6f, .attack = 0.2f, .decay = 0.2f});
    const float chord[] = {392.0f, 493.88f, 587.33f, 783.99f};
    for (int k = 0; k < 4; ++k) {
        synth::Tone(s, {.fromHz = chord[k], .toHz = chord[k], .level = 0.25f, .wave = Wave::Triangle},
                    {.start = 0.2f + 0.04f * static_cast<float>(k), .attack = 0.01f, .hold = 0.2f, .decay = 0.45f});
    }
    for (int k = 0; k < 6; ++k) synth::Ring(s, 2400.0f + 400.0f * static_cast<float>(k), 0.12f, 0.08f, 0.3f + 0.1f * static_cast<float>(k));
    synth::Finish(s, 0.9f);
    return s;
}

Sound PanelOpen() {
    Sound s(0.16f);
    synth::Tone(s, {.fromHz = 400, .toHz = 800, .level = 0.4f}, {.length = 0.14f, .attack = 0.004f, .decay = 0.05f});
    synth::Noise(s, {.lowHz = 2000, .highHz = 6000, .level = 0.1f, .seed = 131}, {.attack = 0.004f, .decay = 0.03f});
    synth::Finish(s, 0.25f);
    return s;
}

Sound ButtonTap() {
    Sound s(0.06f);
    synth::Tone(s, {.fromHz = 1500, .toHz = 1200, .level = 0.5f}, {.attack = 0.001f, .decay = 0.012f});
    synth::Noise(s, {.lowHz = 3000, .highHz = 9000, .level = 0.2f, .seed = 141}, {.attack = 0.001f, .decay = 0.003f});
    synth::Finish(s, 0.25f);
    return s;
}

// The yard's air: a soft wind that swells and falls, and now and then a far bird, under
// everything from the first frame. Made at 22 kHz and kept at half that (nothing in it is high),
// four seconds long, seamed into a loop.
constexpr int AmbienceRate = synth::SampleRate / 2;

Sound Ambience() {
    Sound s(4.0f);
    synth::Noise(s, {.lowHz = 80, .highHz = 1400, .level = 0.5f, .seed = 151, .wobbleHz = 0.25f, .wobbleDepth = 0.45f}, Steady);
    constexpr float Chirps[] = {0.6f, 0.72f, 2.3f, 2.38f, 2.46f, 3.4f};
    for (int k = 0; k < 6; ++k) {
        const float hz = 3000.0f + 250.0f * static_cast<float>(k % 3);
        synth::Tone(s, {.fromHz = hz, .toHz = hz * 1.25f, .level = 0.05f}, {.start = Chirps[k], .length = 0.06f, .attack = 0.01f, .decay = 0.02f});
    }
    synth::MakeLoop(s, 0.4f);
    synth::FinishLoop(s, 0.05f);
    // Every second sample, each the mean of a pair: half the memory, and what it holds is below
    // the halved rate's top.
    std::vector<float>& x = s.samples;
    for (std::size_t i = 0; i + 1 < x.size(); i += 2) x[i / 2] = 0.5f * (x[i] + x[i + 1]);
    x.resize(x.size() / 2);
    x.shrink_to_fit();
    return s;
}

struct Recipe {
    SoundType type;
    Sound (*make)();
    int maxInstances;
    int rate = synth::SampleRate;
    int priority = 0;
};

// In the order they are made: the short ones a player can hear in the first second first (a tap,
// a blow and its pickups, a bill landing on a full stack in a late game), then the rest one a
// frame from the second frame on (see MakeNextGameSound), the yard's air (a loop, asked for every
// frame, so it starts the moment it is made) leading them.
constexpr Recipe Recipes[] = {
    {SoundType::ButtonTap, ButtonTap, 2},
    {SoundType::PanelOpen, PanelOpen, 2},
    {SoundType::Blow, Blow, 3},
    {SoundType::Pickup, Pickup, 4},
    {SoundType::BillLand, BillLand, 3},
    // ...after the first frame:
    {SoundType::Ambience, Ambience, 1, AmbienceRate, 1},
    {SoundType::PileBreak, PileBreak, 2},
    {SoundType::PartsBurst, PartsBurst, 2},
    {SoundType::BillsCollect, BillsCollect, 1},
    {SoundType::Engine, Engine, 3},
    {SoundType::Cheer, Cheer, 3},
    {SoundType::Tyres, Tyres, 1},
    {SoundType::PartsLeap, PartsLeap, 2},
    {SoundType::PiecePop, PiecePop, 4},
    {SoundType::CarDone, CarDone, 1},
    {SoundType::LampBeep, LampBeep, 2},
    {SoundType::LampGo, LampGo, 2},
    {SoundType::PriceTick, PriceTick, 2},
    {SoundType::BuildingOpen, BuildingOpen, 1},
};
static_assert(sizeof Recipes / sizeof Recipes[0] == SoundTypeCount, "a recipe for every sound");
constexpr int FirstRecipes = 5;

// Makes the first recipe not yet in this Audio; false when there was none left.
bool MakeOne(Audio& audio, int from) {
    for (int i = from; i < SoundTypeCount; ++i) {
        const Recipe& recipe = Recipes[i];
        const std::string_view name = SoundName(recipe.type);
        if (audio.FindSound(name)) continue;
        const Sound sound = recipe.make();
        audio.AddSound(name, sound.samples, recipe.rate, recipe.maxInstances, recipe.priority);
        return true;
    }
    return false;
}

}  // namespace

void MakeGameSounds(Audio& audio) {
    while (MakeOne(audio, 0)) {
    }
}

void MakeFirstGameSounds(Audio& audio) {
    for (int i = 0; i < FirstRecipes; ++i) MakeOne(audio, i);
}

bool MakeNextGameSound(Audio& audio) { return MakeOne(audio, FirstRecipes); }
