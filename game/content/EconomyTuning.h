#pragma once
// The economy's numbers: prices, bill values, the saved identities of what the economy places,
// and where the gate and the buildings stand. docs/tuning.md ("Customers, shops and buildings")
// says why; change both together.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/content/Layout.h"
#include "game/content/ShowTuning.h"

namespace economy {

// Prices in gold. The shops are the first goals (a few minutes of the drag strip's takings),
// the donut arena the second and the circuit the third.
inline constexpr int SnackBarCost = 300;
inline constexpr int SouvenirsCost = 450;
inline constexpr int DonutArenaCost = 2500;
inline constexpr int CircuitCost = 6000;

// Gold per bill on a shop's stack (no track feeds them, so this stays).
inline constexpr int SnackBarBill = 3;
inline constexpr int SouvenirsBill = 4;
inline constexpr int ShopPoints = 3;  // viewing points in front of each counter

// Saved identities (the 3000s belong to the economy): buildings on their objects, money stacks
// on their MoneySpawner components. NOTE: never reuse or renumber one; a save keys on them.
inline constexpr int SnackBarId = 3001;
inline constexpr int SouvenirsId = 3002;
inline constexpr int DonutArenaId = 3003;
inline constexpr int CircuitId = 3004;
inline constexpr int SnackBarStackId = 3101;
inline constexpr int SouvenirsStackId = 3102;

// The customers.
inline constexpr int CustomerTemplates = 8;
inline constexpr float CustomerSpeedMin = 2.6f;  // world units per second, per template
inline constexpr float CustomerSpeedMax = 3.4f;

// Where things stand.
inline constexpr glm::vec3 Entry = layout::Gate + glm::vec3(0.0f, 0.0f, 0.8f);  // just inside the arch
inline constexpr glm::vec3 Exit = layout::Gate + glm::vec3(0.0f, 0.0f, -1.2f);  // just outside it
inline constexpr glm::vec2 ShopPlot{5.4f, 4.4f};                                // the pad, and the paying volume over it
inline constexpr float ShopStackSide = 4.4f;                                    // the stack beside the kiosk, towards the lot
// A show's plot lies where its own pad comes up once bought: pay here, then park here.
inline constexpr glm::vec2 TrackPlot{5.0f, 4.0f};
inline constexpr glm::vec3 DonutArenaPlot = layout::DonutArena + show::DonutPadOffset;
inline constexpr glm::vec3 CircuitPlot = layout::Circuit + show::CircuitPadOffset;

}  // namespace economy
