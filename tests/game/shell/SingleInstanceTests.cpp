// The managers' single instances (the thirteen of the game's design, the sound manager and the
// wallet's Inventory): each answers while its component lives, reads as none
// once the component is destroyed or its scene has ended, and the next scene's manager takes
// over when it wakes. Nothing is reset by hand between the games below.
#include "game/economy/CustomerManager.h"
#include "game/economy/MoneyPool.h"
#include "game/garage/CarInventory.h"
#include "game/garage/CarList.h"
#include "game/player/InputManager.h"
#include "game/player/InteractableDetection.h"
#include "game/player/PlayerController.h"
#include "game/scrapyard/ScrapyardSpawner.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/CameraController.h"
#include "game/shell/Inventory.h"
#include "game/shell/ParticleManager.h"
#include "game/shell/PoolingSystem.h"
#include "game/shell/SoundManager.h"
#include "game/shell/UIManager.h"
#include "tests/game/shell/ShellFixture.h"

TEST_CASE_TEMPLATE("a single instance answers only while its component lives", T, PoolingSystem, UIManager, ParticleManager,
                   CameraController, InputManager, PlayerController, InteractableDetection, ScrapyardSpawner, Stack,
                   CarInventory, CarList, MoneyPool, CustomerManager, SoundManager, Inventory) {
    ShellFixture game;
    T* first = nullptr;
    game.Launch([&](Scene& s) { first = &s.CreateObject("Manager").AddComponent<T>(); });
    CHECK(T::instance.Get() == first);  // from its wake, before any start
    game.RunFrames(2);
    CHECK(T::instance.Get() == first);

    SUBCASE("destroyed: none from the end of that frame on") {
        game.scene().Destroy(*first);
        game.RunFrames(1);
        CHECK(T::instance.Get() == nullptr);
        game.RunFrames(1);  // and nothing of the game follows it into freed memory
    }
    SUBCASE("its scene ended: none, until the next scene's manager wakes") {
        game.runtime.scenes.Unload();
        CHECK(T::instance.Get() == nullptr);
        T* second = nullptr;
        game.Launch([&](Scene& s) { second = &s.CreateObject("Manager").AddComponent<T>(); });
        CHECK(T::instance.Get() == second);
    }
    SUBCASE("a scene without one: none") {
        game.Launch([](Scene& s) { s.CreateObject("Nothing"); });
        CHECK(T::instance.Get() == nullptr);
        game.RunFrames(1);
    }
}
