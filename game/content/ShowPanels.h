#pragma once
// The overlay pieces the robot's and the tracks' panels share: soft white cards on a deep blue
// tray at the bottom of the screen, kept below the middle so a drag that starts mid-screen
// always steers instead of landing on a panel.
#include <glm/glm.hpp>

class CarUICard;
class GameObject;
class Scene;
class UiImage;
class UiText;

namespace panels {

inline constexpr glm::vec4 Tray{0.10f, 0.16f, 0.34f, 0.82f};
inline constexpr glm::vec4 Card{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 CardText{0.16f, 0.18f, 0.30f, 1.0f};
inline constexpr glm::vec4 Money{0.22f, 0.62f, 0.24f, 1.0f};
inline constexpr glm::vec4 Parts{0.20f, 0.46f, 0.86f, 1.0f};
inline constexpr glm::vec4 PartsText{0.10f, 0.30f, 0.66f, 1.0f};     // a price in parts, as text on a card
inline constexpr glm::vec4 DisabledCard{0.80f, 0.82f, 0.86f, 1.0f};  // the tint of a greyed-out card: opaque
inline constexpr glm::vec4 Highlight{1.0f, 0.80f, 0.16f, 1.0f};
inline constexpr glm::vec4 TitleText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 HintText{0.86f, 0.90f, 1.0f, 1.0f};
inline constexpr glm::vec4 CoverTrack{0.16f, 0.18f, 0.30f, 0.16f};
inline constexpr glm::vec4 EmptyIcon{0.80f, 0.82f, 0.88f, 1.0f};  // the picture of an empty slot
inline constexpr glm::vec2 CardSize{180.0f, 230.0f};
inline constexpr glm::vec2 IconSize{156.0f, 88.0f};  // a model's picture on a card or a button
inline constexpr float BottomInset = 40.0f;          // the trays' gap to the screen's bottom edge

// An element of the overlay under parent, placed as UiRect says (anchor, pivot, offset).
GameObject& Element(Scene& scene, const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 size,
                    glm::vec2 offset);
UiImage& Fill(GameObject& element, glm::vec4 color, float cornerRadius);
UiText& Label(Scene& scene, GameObject& parent, const char* text, glm::vec2 size, glm::vec2 offset, float fontPixels,
              glm::vec4 color);

// A panel's tray: hung in the safe area, and kept clear of by the arrow and the price labels
// while it is shown.
void KeepClear(Scene& scene, GameObject& tray);

// A car card template (CarUICard with its button, name, icon and "+N" label); highlighted: with
// the selection frame the slot cards show.
CarUICard& CardTemplate(Scene& scene, const char* name, bool highlighted);

}  // namespace panels
