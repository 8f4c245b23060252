// The game heard and felt, end to end through the finger: the real game mixes into the buffer
// output while the scripted player breaks piles, picks up their parts and has the robot build
// the first car. What started, in what order, how it sounds (never silent, never clipped), what buzzed,
// and that the sound button silences everything and is saved.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/scrapworks/Bot.h"
#include "engine/audio/Audio.h"
#include "engine/haptics/Haptics.h"
#include "engine/store/KeyValueStore.h"
#include "game/content/ShowTuning.h"
#include "game/garage/CarRobot.h"
#include "game/garage/CarRobotUI.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/SoundManager.h"
#include "tests/e2e/GameDriver.h"

namespace {

constexpr int Rate = 22050;

std::vector<const AudioEvent*> Events(const BufferOutput& mix, std::string_view sound) {
    std::vector<const AudioEvent*> found;
    for (const AudioEvent& e : mix.events()) {
        if (e.sound == sound) found.push_back(&e);
    }
    return found;
}

double First(const BufferOutput& mix, std::string_view sound) {
    const std::vector<const AudioEvent*> found = Events(mix, sound);
    return found.empty() ? 1e9 : found.front()->timeSeconds;
}

struct Levels {
    float peak = 0.0f;
    float rms = 0.0f;
};

Levels Measure(const BufferOutput& mix, double from, double to) {
    const std::vector<float>& s = mix.samples();
    const auto begin = std::min(s.size(), static_cast<std::size_t>(std::max(from, 0.0) * Rate));
    const auto end = std::min(s.size(), static_cast<std::size_t>(to * Rate));
    Levels l;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        l.peak = std::max(l.peak, std::fabs(s[i]));
        sum += static_cast<double>(s[i]) * s[i];
    }
    if (end > begin) l.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
    return l;
}

}  // namespace

TEST_CASE("sound: the first car's way is heard and felt, never clipped, and the sound button silences it all") {
    TempDir dir;
    {
        GameDriver game(dir.File("save.db"));
        auto output = std::make_unique<BufferOutput>(Rate, 150.0);
        const BufferOutput& mix = *output;
        game.runtime.audio.SetOutput(std::move(output));
        game.runtime.haptics.SetRecording(true);
        game.Launch();
        game.Seconds(0.5);
        Scene& scene = game.runtime.scene();
        CarRobot& robot = *scene.FindComponent<CarRobot>();

        // The scripted player plays as a new player would: blows, breaks and pickups in the
        // yard, then the robot builds the first car. A second more, and the fanfare is over.
        Bot bot;
        int parts = 0;   // in the wallet when the robot took them
        int pieces = 0;  // of the car on the robot
        for (double end = game.Clock() + 90.0; game.Clock() < end && mix.Count("carDone") == 0;) {
            bot.Update(game.runtime);
            game.Frames(1);
            if (mix.Count("partsLeap") == 0) parts = Inventory::enginePartCount();
            pieces = std::max(pieces, static_cast<int>(robot.carParts.size()));
        }
        REQUIRE(mix.Count("carDone") == 1);
        game.Seconds(1.0);
        REQUIRE(pieces > 0);

        // What started, and in the order it happened.
        const std::vector<const AudioEvent*> blows = Events(mix, "blow");
        const std::vector<const AudioEvent*> pickups = Events(mix, "pickup");
        CHECK(blows.size() >= 3);
        CHECK(mix.Count("pileBreak") >= 1);
        CHECK(mix.Count("partsBurst") == mix.Count("pileBreak"));
        CHECK(static_cast<int>(pickups.size()) == parts / 2);  // one tick a part
        CHECK(mix.Count("panelOpen") >= 1);
        CHECK(mix.Count("buttonTap") >= 1);
        CHECK(mix.Count("partsLeap") == 1);
        CHECK(mix.Count("piecePop") == pieces);
        CHECK(mix.Count("carDone") == 1);
        CHECK(First(mix, "blow") < First(mix, "pileBreak"));
        CHECK(First(mix, "pileBreak") < First(mix, "pickup"));
        CHECK(First(mix, "pickup") < First(mix, "partsLeap"));
        CHECK(First(mix, "partsLeap") < First(mix, "carDone"));
        // A pile wears: its blows ring higher. A quick run over its parts: the ticks climb.
        CHECK(std::any_of(blows.begin(), blows.end(), [](const AudioEvent* e) { return e->pitch > 1.0f; }));
        CHECK(std::any_of(pickups.begin(), pickups.end(), [](const AudioEvent* e) { return e->pitch > 1.05f; }));
        // Sounds of the worker's own doing are close to the listener: nearly full volume. The
        // customers' first cheers come from the tracks' viewing points, far from the yard.
        CHECK(blows.front()->gain > 0.5f);
        const std::vector<const AudioEvent*> cheers = Events(mix, "cheer");
        REQUIRE_FALSE(cheers.empty());
        CHECK(cheers.front()->timeSeconds < First(mix, "partsLeap"));
        CHECK(cheers.front()->gain < 0.5f * cheers.front()->volume);

        // Heard: each moment sounds, the whole run stays under the ceiling.
        for (const char* moment : {"blow", "pileBreak", "pickup", "carDone"}) {
            CAPTURE(moment);
            const double at = First(mix, moment);
            CHECK(Measure(mix, at, at + 0.1).peak > 0.05f);
        }
        const Levels whole = Measure(mix, 0.0, game.Clock());
        CHECK(whole.peak <= Audio::Ceiling + 1e-4f);
        CHECK(whole.rms > 0.005f);

        // Felt: a buzz for the first blow, and one for the finished car.
        const std::vector<HapticPulse>& pulses = game.runtime.haptics.pulses();
        const auto buzzedNear = [&](double at) {
            return std::any_of(pulses.begin(), pulses.end(), [at](const HapticPulse& p) { return std::abs(p.timeSeconds - at) < 0.05; });
        };
        CHECK(buzzedNear(blows.front()->timeSeconds));
        CHECK(buzzedNear(First(mix, "carDone")));

        // The sound button: off is saved, nothing more is mixed or buzzed; on again brings it back.
        SoundManager& sounds = *SoundManager::instance;
        REQUIRE(sounds.soundIcon);
        Tap(game, sounds.soundIcon->gameObject().transform().parent()->gameObject());
        CHECK(game.runtime.store->GetInt(SaveKeys::SoundOn, -1) == 0);
        CHECK(game.runtime.audio.muted());
        CHECK_FALSE(game.runtime.haptics.enabled());
        const int taps = mix.Count("buttonTap");
        const long long written = mix.samplesWritten();
        const std::size_t started = mix.events().size();
        game.Seconds(1.0);
        CHECK(mix.samplesWritten() == written);
        CHECK(mix.events().size() == started);
        Tap(game, sounds.soundIcon->gameObject().transform().parent()->gameObject());
        CHECK(game.runtime.store->GetInt(SaveKeys::SoundOn, -1) == 1);
        CHECK(mix.Count("buttonTap") == taps + 1);  // the tap that turned it back on is heard
        game.Seconds(0.5);
        CHECK(mix.samplesWritten() > written);
        Tap(game, sounds.soundIcon->gameObject().transform().parent()->gameObject());  // off for the next launch
    }

    // The next launch starts silent, and the button shows it.
    GameDriver again(dir.File("save.db"));
    again.Launch();
    CHECK(again.runtime.audio.muted());
    CHECK_FALSE(again.runtime.haptics.enabled());
    REQUIRE(SoundManager::instance->soundIcon);
    CHECK(SoundManager::instance->soundIcon->sprite == "speakerOff");
}
