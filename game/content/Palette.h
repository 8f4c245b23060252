#pragma once
// The colours of the world and the HUD, in display (sRGB) space. A bright toy world: light sky,
// warm grey asphalt, brown yard dirt, rusty scrap, a gold pile that glows, a worker in blue
// overalls and a yellow hard hat.
#include <glm/vec4.hpp>

namespace palette {

// Ground and yard.
inline constexpr glm::vec4 Asphalt{0.60f, 0.58f, 0.56f, 1.0f};
inline constexpr glm::vec4 AsphaltPaint{0.97f, 0.94f, 0.82f, 1.0f};
inline constexpr glm::vec4 Meadow{0.64f, 0.76f, 0.54f, 1.0f};
inline constexpr glm::vec4 Kerb{0.80f, 0.78f, 0.74f, 1.0f};
inline constexpr glm::vec4 Paving{0.76f, 0.73f, 0.68f, 1.0f};
inline constexpr glm::vec4 PavingJoint{0.64f, 0.62f, 0.58f, 1.0f};
inline constexpr glm::vec4 Bush{0.36f, 0.72f, 0.32f, 1.0f};
inline constexpr glm::vec4 BushLight{0.52f, 0.82f, 0.36f, 1.0f};
inline constexpr glm::vec4 Dirt{0.66f, 0.48f, 0.31f, 1.0f};
inline constexpr glm::vec4 DirtPatch{0.58f, 0.41f, 0.26f, 1.0f};
inline constexpr glm::vec4 FenceRail{0.93f, 0.76f, 0.50f, 1.0f};
inline constexpr glm::vec4 FencePost{0.74f, 0.54f, 0.34f, 1.0f};
inline constexpr glm::vec4 BarrelRed{0.90f, 0.30f, 0.26f, 1.0f};
inline constexpr glm::vec4 BarrelBlue{0.28f, 0.52f, 0.86f, 1.0f};
inline constexpr glm::vec4 BarrelRim{0.85f, 0.85f, 0.86f, 1.0f};

// Scrap.
inline constexpr glm::vec4 Rust{0.78f, 0.42f, 0.22f, 1.0f};
inline constexpr glm::vec4 RustDark{0.56f, 0.30f, 0.18f, 1.0f};
inline constexpr glm::vec4 ScrapSteel{0.62f, 0.66f, 0.70f, 1.0f};
inline constexpr glm::vec4 ScrapTeal{0.38f, 0.70f, 0.70f, 1.0f};
inline constexpr glm::vec4 ScrapCream{0.93f, 0.86f, 0.66f, 1.0f};
inline constexpr glm::vec4 Tyre{0.20f, 0.20f, 0.23f, 1.0f};
inline constexpr glm::vec4 Rim{0.82f, 0.84f, 0.87f, 1.0f};
inline constexpr glm::vec4 Gold{1.0f, 0.80f, 0.24f, 1.0f};
inline constexpr glm::vec4 GoldDeep{0.96f, 0.62f, 0.14f, 1.0f};
inline constexpr glm::vec4 GoldGlow{0.30f, 0.20f, 0.02f, 1.0f};  // emission of the gold pile
inline constexpr glm::vec4 GoldSpark{1.0f, 0.93f, 0.55f, 1.0f};
inline constexpr glm::vec4 Dust{0.78f, 0.66f, 0.52f, 0.85f};

// Engine parts.
inline constexpr glm::vec4 GearSteel{0.55f, 0.85f, 1.0f, 1.0f};
inline constexpr glm::vec4 GearHub{0.28f, 0.42f, 0.62f, 1.0f};

// The worker.
inline constexpr glm::vec4 Skin{1.0f, 0.80f, 0.63f, 1.0f};
inline constexpr glm::vec4 Overalls{0.20f, 0.46f, 0.92f, 1.0f};
inline constexpr glm::vec4 Shirt{1.0f, 0.56f, 0.18f, 1.0f};
inline constexpr glm::vec4 HardHat{1.0f, 0.85f, 0.10f, 1.0f};
inline constexpr glm::vec4 Boots{0.40f, 0.26f, 0.16f, 1.0f};
inline constexpr glm::vec4 Eyes{0.10f, 0.10f, 0.13f, 1.0f};
inline constexpr glm::vec4 Cheeks{1.0f, 0.62f, 0.55f, 1.0f};
inline constexpr glm::vec4 HammerHandle{0.66f, 0.44f, 0.24f, 1.0f};
inline constexpr glm::vec4 HammerHead{0.42f, 0.45f, 0.52f, 1.0f};
inline constexpr glm::vec4 Backpack{0.30f, 0.66f, 0.38f, 1.0f};
inline constexpr glm::vec4 BackpackTray{0.22f, 0.50f, 0.30f, 1.0f};

// The HUD.
inline constexpr glm::vec4 CounterPanel{0.08f, 0.12f, 0.24f, 0.86f};  // dark enough to read over snow
inline constexpr glm::vec4 CounterText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 CoinIcon{1.0f, 0.80f, 0.20f, 1.0f};
inline constexpr glm::vec4 GearIcon{0.55f, 0.85f, 1.0f, 1.0f};
inline constexpr glm::vec4 PartPopupText{0.80f, 0.95f, 1.0f, 1.0f};
inline constexpr glm::vec4 MoneyPopupText{0.62f, 1.0f, 0.45f, 1.0f};
inline constexpr glm::vec4 BannerPanel{0.98f, 0.76f, 0.18f, 0.97f};  // a building opens
inline constexpr glm::vec4 BannerText{0.18f, 0.10f, 0.02f, 1.0f};
inline constexpr glm::vec4 NotePanel{0.30f, 0.08f, 0.10f, 0.94f};     // a refused press
inline constexpr glm::vec4 StickRing{0.05f, 0.07f, 0.14f, 0.30f};     // the floating stick: a dark see-through disc...
inline constexpr glm::vec4 StickRim{1.0f, 1.0f, 1.0f, 0.80f};         // ...in a white rim
inline constexpr glm::vec4 StickKnob{1.0f, 1.0f, 1.0f, 0.92f};        // the knob: white...
inline constexpr glm::vec4 StickKnobRim{0.05f, 0.07f, 0.14f, 0.70f};  // ...ringed dark

// Emote faces.
inline constexpr glm::vec4 EmoteYellow{1.0f, 0.86f, 0.25f, 1.0f};
inline constexpr glm::vec4 EmoteOrange{1.0f, 0.66f, 0.25f, 1.0f};
inline constexpr glm::vec4 EmotePink{1.0f, 0.58f, 0.78f, 1.0f};
inline constexpr glm::vec4 EmoteSky{0.55f, 0.82f, 1.0f, 1.0f};
inline constexpr glm::vec4 EmoteLime{0.70f, 0.95f, 0.40f, 1.0f};

// The sky and the light.
inline constexpr glm::vec4 Sky{0.58f, 0.82f, 0.98f, 1.0f};

}  // namespace palette
