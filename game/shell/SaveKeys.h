#pragma once
// SaveKeys — every key of the saved game, in one place.
//
//   int gold = store.GetInt(SaveKeys::Gold);                              // "gold"
//   store.SetInt(SaveKeys::ForObject(robot.id(), SaveKeys::CarIndexSuffix), 2);  // "-12carIndex"
//   store.SetInt(SaveKeys::ForSlot(track.id(), 1), 3);                    // "-371"
//   store.GetInt(SaveKeys::CamActivated(4));                              // "Cam4Activated"
//
// The registry (value, default when absent, who writes it):
//   "gold"                          money in the wallet, 0                 Inventory
//   "enginePartCount"               engine parts in the wallet, 0          Inventory
//   "CarCount"                      entries of the owned-car list, 0       the owned-car list
//   "Car" + position                catalogue index at that position;     the owned-car list
//                                   a missing one is no car
//   robot object id + "carIndex"    car under construction, -1 when idle   the car robot
//   robot object id + "enginePartAmount"  parts still needed, 0            the car robot
//   track component id + slot       car parked in the slot, -1 when empty  the tracks
//   stack component id + "moneyCount"     bills on a money stack, 0        the money stacks
//   building object id + "remainingCost"  gold still to pay, its cost      the buildings
//   building object id + "isOpened" 1 once open, 0                         the buildings
//   "Cam" + index + "Activated"     1 once that event camera was shown, 0  CameraController
//   "FirstCarBuilt", "FirstCarPlaced", "FirstMoneyCollected"   tutorial milestones, 0 / 1
//   "SoundOn"                       1 sound and vibration on, 0 off; 1    SoundManager
//
// The save is a file anyone can edit, so every reader gives its key a range and a defined
// outcome outside it (docs/save-format.md, "Values out of range"); values the game writes itself
// always read back unchanged.
//
// Per-object keys are the identifier in decimal (minus sign and all) directly followed by the
// suffix. NOTE: run-time identifiers change between launches; objects whose progress is saved
// get a fixed identity from the content (Object::SetFixedId), so their keys come back.
//
// Every reader and writer reaches the store through its scene (scene().store()); the wallet's
// class-wide values through the scene of the live Inventory (Inventory.h).
#include <cstddef>
#include <string_view>

class KeyValueStore;

class SaveKeys {
public:
    // A built key: a small fixed buffer, so building one in a frame allocates nothing.
    class Key {
    public:
        static constexpr std::size_t Capacity = 64;  // bytes; the longest key of the game is ~30
        std::string_view view() const { return {text_, length_}; }
        operator std::string_view() const { return view(); }  // NOLINT: handed straight to the store

    private:
        friend class SaveKeys;
        void Append(std::string_view part);
        void Append(int number);
        char text_[Capacity] = {};
        std::size_t length_ = 0;
    };

    // Whole keys.
    static constexpr std::string_view Gold = "gold";
    static constexpr std::string_view EnginePartCount = "enginePartCount";
    static constexpr std::string_view CarCount = "CarCount";
    static constexpr std::string_view FirstCarBuilt = "FirstCarBuilt";
    static constexpr std::string_view FirstCarPlaced = "FirstCarPlaced";
    static constexpr std::string_view FirstMoneyCollected = "FirstMoneyCollected";
    static constexpr std::string_view SoundOn = "SoundOn";

    // Suffixes of per-object keys.
    static constexpr std::string_view CarIndexSuffix = "carIndex";
    static constexpr std::string_view EnginePartAmountSuffix = "enginePartAmount";
    static constexpr std::string_view MoneyCountSuffix = "moneyCount";
    static constexpr std::string_view RemainingCostSuffix = "remainingCost";
    static constexpr std::string_view IsOpenedSuffix = "isOpened";

    static Key ForObject(int objectId, std::string_view suffix);  // "-12" + "carIndex"
    static Key ForSlot(int objectId, int slotIndex);              // "-37" + "1" = "-371"
    static Key OwnedCar(int position);                            // "Car0", "Car1", ...
    static Key CamActivated(int cameraIndex);                     // "Cam4Activated", "Cam-1Activated"

    // A saved flag (a milestone, a camera shown, a building open): the game writes 0 and 1 only,
    // and reads any other value as set, so every reader of a flag agrees on an edited save.
    static bool ReadFlag(const KeyValueStore& store, std::string_view key);
};
