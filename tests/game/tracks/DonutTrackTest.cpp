/*
 * Drives a three-cart DonutTrack through launch, parking, swapping, resetting and relaunch, and
 * checks the carts, clones, wheels, save, panel and sound after each step. Own lists the cars at
 * hand, selectedSlot names the cart, and Park moves one of those cars onto it, so the slot has to
 * be set before Park is called. A swap or a reset puts the car back in owned->cars. configure has
 * to be in place before LaunchTrack, because it fills in the track while the scene is built.
 */
#include <memory>

#include "engine/audio/Audio.h"
#include "game/content/GameSounds.h"
#include "game/shell/SoundManager.h"
#include "game/tracks/DonutTrack.h"
#include "tests/game/tracks/TrackWorld.h"

namespace {

struct Arena : TrackWorld<DonutTrack> {
    Arena() {
        configure = [](Scene& s, DonutTrack& t) {
            t.tyreSmokeParticlePrefab = &s.CreateTemplate("TyreSmoke");
            t.exhaustParticlesPrefab = &s.CreateTemplate("Exhaust");
        };
    }
    // Looks at direct children only and compares the full name, so callers include the "(Clone)"
    // suffix. Each comparison adds 0 or 1 to the count.
    int ChildrenNamed(const GameObject& car, const char* name) const {
        int count = 0;
        for (const Transform* child : car.transform().children()) count += child->gameObject().name() == name;
        return count;
    }
};

}  // namespace

TEST_CASE_FIXTURE(Arena, "parking re-spaces every cart, even ones that have driven for minutes") {
    LaunchTrack();
    Own({0, 1});
    Park(0);
    RunSeconds(90.0);
    track->selectedSlot = 1;
    // Drops what the launch and the first parking logged, so the count below belongs to the second
    // parking alone.
    log().Clear();
    Park(1);
    CHECK(log().Count("Dolly") == 1);
    // The third cart is empty and still gets its place: 0, 5 and 10 along the path. No frame runs
    // between Park and this check, as one frame at speed 8 would already move a cart by about
    // 0.13.
    for (int i = 0; i < 3; ++i) {
        CHECK(carts[static_cast<std::size_t>(i)]->position == doctest::Approx(5.0f * static_cast<float>(i)));
        CHECK(carts[static_cast<std::size_t>(i)]->speed == doctest::Approx(8.0f));
    }
}

TEST_CASE_FIXTURE(Arena, "a parked car is dressed for the show") {
    LaunchTrack();
    Own({0});
    track->selectedSlot = 1;
    Park(0);
    GameObject& car = *ParkedObject(1);
    CarData& data = *track->cars[1];
    CHECK(ChildrenNamed(car, "TyreSmoke(Clone)") == 2);
    CHECK(ChildrenNamed(car, "Exhaust(Clone)") == 2);  // the models have two exhaust points
    CHECK(track->frontLeftWheel.Get() == data.wheel_FL.Get());
    CHECK(track->rearRightWheel.Get() == data.wheel_RR.Get());
    CHECK(car.transform().parent() == &carts[1]->transform());
    CHECK(Near(car.transform().localPosition(), {0, 0, 0}));
    // 63.43 degrees to the cart's left.
    const Transform& cart = carts[1]->transform();
    const float turn = YawOf(car.transform().forward()) - YawOf(cart.forward());
    // The remainder folds the difference into -180 to 180, so a raw 296.565 also reads as -63.435.
    CHECK(std::remainder(turn, 360.0f) == doctest::Approx(-63.435f).epsilon(1e-3));
    // Read before any frame runs: once the wheel spins, its Euler angles no longer show the bare
    // 30 degrees of steering.
    CHECK(Near(data.wheel_FL->transform().localEulerAngles(), {0, 30, 0}, 1e-2f));

    // Wheels: a whole turn every 0.5 s about their own x, whatever the cart does.
    auto localUp = [](const Ref<GameObject>& wheel) { return wheel->transform().localRotation() * glm::vec3(0, 1, 0); };
    RunFrames(2);  // under way
    const glm::vec3 up = localUp(data.wheel_RL);
    // 15 frames are 0.25 s, half of the 0.5 s turn, so up points the opposite way.
    RunFrames(15);  // half a turn
    CHECK(Near(localUp(data.wheel_RL), -up, 1e-3f));
    CHECK(Near(data.wheel_RL->transform().localRotation() * glm::vec3(1, 0, 0), {1, 0, 0}, 1e-3f));
    RunFrames(15);  // the whole turn
    CHECK(Near(localUp(data.wheel_RL), up, 1e-3f));
    // The front wheels spin about their own (steered) axle and keep their 30 degrees.
    CHECK(std::abs(glm::dot(data.wheel_FL->transform().localRotation() * glm::vec3(1, 0, 0),
                            glm::vec3(std::cos(glm::radians(30.0f)), 0.0f, -std::sin(glm::radians(30.0f))))) ==
          doctest::Approx(1.0f).epsilon(1e-3));
}

TEST_CASE_FIXTURE(Arena, "replacing a car removes its clones; the new one gets fresh ones") {
    LaunchTrack();
    Own({0, 2});
    Park(0);
    // Held as a Ref, which reads as empty once the clone is destroyed; the frame run below lets
    // that destruction finish.
    Ref<GameObject> oldSmoke = &ParkedObject(0)->transform().Find("TyreSmoke(Clone)")->gameObject();
    track->SelectSlot(0);  // chosen by the player: a swap
    Park(2);
    RunFrames(1);
    CHECK_FALSE(oldSmoke);
    CHECK(CarsOnCart(0) == 1);
    CHECK(ChildrenNamed(*ParkedObject(0), "TyreSmoke(Clone)") == 2);
    // Car 2 left the list when it was parked, and car 0 came back to it in the swap.
    CHECK(owned->cars == std::vector<int>{0});
}

TEST_CASE_FIXTURE(Arena, "a restored car is dressed like a new one") {
    LaunchTrack();
    Own({1});
    track->selectedSlot = 2;
    Park(1);
    RunFrames(1);
    RelaunchTrack();
    // Stops the test here if nothing was restored, since the lines below dereference the car.
    REQUIRE(ParkedObject(2) != nullptr);
    CHECK(ChildrenNamed(*ParkedObject(2), "TyreSmoke(Clone)") == 2);
    CHECK(ChildrenNamed(*ParkedObject(2), "Exhaust(Clone)") == 2);
    CHECK(carts[2]->speed == doctest::Approx(8.0f));
}

TEST_CASE_FIXTURE(Arena, "resetting the selected slot hands its car back and keeps the save in step") {
    LaunchTrack();
    Own({0, 1});
    Park(0);
    track->selectedSlot = 1;
    Park(1);
    track->selectedSlot = 0;
    track->ResetMachine();
    RunFrames(1);
    CHECK(owned->cars == std::vector<int>{0});
    // -1 marks an empty slot; slot 1 keeps its car because only the selected slot is reset.
    CHECK(track->carIndexes == std::vector<int>{-1, 1, -1});
    CHECK_FALSE(track->cars[0]);
    CHECK(CarsOnCart(0) == 0);
    CHECK(SavedSlot(0) == -1);
    CHECK(SavedSlot(1) == 1);
    CHECK(stack->moneyMult == 5);
    // The panel agrees: slot 0's card shows an empty slot again, slot 1's still its car.
    const CarUICard& blank = *ui->selectedCardPrefab;
    CHECK(ui->selectedCards[0]->nameText->text == blank.nameText->text);
    CHECK(ui->selectedCards[0]->icon->sprite == blank.icon->sprite);
    CHECK(ui->selectedCards[0]->icon->color == blank.icon->color);
    CHECK(ui->selectedCards[0]->icon->spriteShape == blank.icon->spriteShape);
    CHECK(ui->selectedCards[0]->moneyAmountText->text == blank.moneyAmountText->text);
    CHECK(ui->selectedCards[1]->nameText->text == models[1]->_name);

    // Each subcase reruns the whole test from the top, so it starts with slot 0 just emptied and
    // still selected.
    SUBCASE("an empty slot resets to nothing") {
        track->ResetMachine();
        CHECK(owned->cars == std::vector<int>{0});
    }
    SUBCASE("with the owned-car list full the car stays parked rather than vanish") {
        // Fills the list to its limit with copies of car 0, leaving no room for the car in slot 1
        // to return to.
        owned->cars.assign(CarInventory::MaxCars, 0);
        track->selectedSlot = 1;
        track->ResetMachine();
        RunFrames(1);
        CHECK(track->carIndexes == std::vector<int>{-1, 1, -1});
        CHECK(CarsOnCart(1) == 1);
        CHECK(owned->cars.size() == static_cast<std::size_t>(CarInventory::MaxCars));
    }
    SUBCASE("the next launch agrees") {
        RelaunchTrack();
        CHECK(track->carIndexes == std::vector<int>{-1, 1, -1});
        CHECK(owned->cars == std::vector<int>{0});
    }
}

TEST_CASE_FIXTURE(Arena, "the arena is heard while its cars drift: one engine and one tyre loop, silent once it is empty") {
    // Keeps a copy of the Arena setup, because the new lambda replaces configure and would call
    // itself if it went through the member.
    const auto dressed = configure;
    configure = [dressed](Scene& s, DonutTrack& t) {
        dressed(s, t);
        MakeGameSounds(*s.audio());  // before the sound manager wakes and looks them up
        s.CreateObject("Sounds").AddComponent<SoundManager>();
    };
    LaunchTrack();
    auto output = std::make_unique<BufferOutput>(11025);
    // Taken before the move: ownership passes to the audio, but the object stays at the same
    // address, so the reference still reads its counts.
    const BufferOutput& mix = *output;
    runtime->audio.SetOutput(std::move(output));
    RunFrames(2);
    CHECK(runtime->audio.playingCount() == 0);

    Own({0, 1});
    Park(0);
    track->selectedSlot = 1;
    Park(1);
    RunSeconds(2.0);
    CHECK(mix.Count("engine") == 1);  // one loop for the track, kept, not restarted
    CHECK(mix.Count("tyres") == 1);
    CHECK(runtime->audio.playingCount() == 2);

    // Empties both occupied slots; the loops are shared, so silence is expected only after the
    // last car has gone.
    for (int slot : {0, 1}) {
        track->selectedSlot = slot;
        track->ResetMachine();
    }
    RunFrames(2);
    CHECK(runtime->audio.playingCount() == 0);
}
