#pragma once
// SoundType — the game's sounds, by value, and the names they are made and played under
// (game/content/GameSounds.cpp makes them).
#include <cstdint>
#include <string_view>

enum class SoundType : std::uint8_t {
    Blow,          // the hammer on scrap
    PileBreak,     // a pile giving way
    PartsBurst,    // engine parts thrown out of it
    Pickup,        // one part collected (its pitch rises through a quick streak)
    PartsLeap,     // parts leaping off the column into the robot
    PiecePop,      // a car piece popping in
    CarDone,       // a finished car
    LampBeep,      // the drag strip's count-down
    LampGo,        // ...and its green lamp
    Engine,        // loop: a track's engines, pitched by speed
    Tyres,         // loop: the donut arena's tyres
    Cheer,         // a customer cheering at a viewing point
    BillLand,      // a bill landing on a money stack
    BillsCollect,  // a money stack collected
    PriceTick,     // a building's price counting down
    BuildingOpen,  // a building opening
    PanelOpen,     // a panel popping open
    ButtonTap,     // any button pressed
    Ambience,      // loop: the yard's air under everything (wind, far birds)
};

inline constexpr int SoundTypeCount = 19;

inline constexpr std::string_view SoundNames[SoundTypeCount] = {
    "blow",
    "pileBreak",
    "partsBurst",
    "pickup",
    "partsLeap",
    "piecePop",
    "carDone",
    "lampBeep",
    "lampGo",
    "engine",
    "tyres",
    "cheer",
    "billLand",
    "billsCollect",
    "priceTick",
    "buildingOpen",
    "panelOpen",
    "buttonTap",
    "ambience",
};

inline constexpr std::string_view SoundName(SoundType type) { return SoundNames[static_cast<int>(type)]; }
