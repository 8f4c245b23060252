#pragma once
// Small views the economy's content needs: a customer's body language, price labels that ride
// on their buildings, and the guidance arrow's picture made of several overlay pieces.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Core.h"
#include "engine/ui/Ui.h"  // UiPixelRect: a complete type for the vector held below

class Animator;
class UiImage;
class UiRect;
class UiSystem;
class UiText;

// CustomerPose — turns a customer's joints to what its Animator says: a bouncy walk while
// "isMoving", hops with both arms up while cheering at a point, a slow sway otherwise.
class CustomerPose : public Component {
public:
    Ref<Animator> animator;
    Ref<GameObject> body;  // torso and head, on the hips: rises and falls
    Ref<GameObject> leftArm;
    Ref<GameObject> rightArm;
    Ref<GameObject> leftLeg;
    Ref<GameObject> rightLeg;
    float phaseOffset = 0.0f;  // so a crowd does not hop in step
    float hipHeight = 0.62f;

    void LateUpdate() override;

private:
    float clock_ = 0.0f;
};

// WorldLabels — keeps overlay elements over points of the world: each label sits at its
// anchor's screen position and shows only while the anchor is active, in front of the camera and
// no further off the screen than the label's own size. A label is always whole and inside the
// HUD's label area (clear of the counters and the lane where popups land, the safe-area insets,
// the screen's sides and open panels): near an edge it slides back in. Labels never touch the
// worker or each other: one that would moves to the nearest clear spot above or below.
class WorldLabels : public Component {
public:
    struct Entry {
        Ref<GameObject> anchor;  // shown while active in the hierarchy
        Ref<UiRect> label;       // placed by its pivot
        glm::vec3 lift{0.0f};    // above the anchor, world units
    };
    std::vector<Entry> labels;

    // How a pill looks: a panel with round ends and a line of text across it.
    struct PillLook {
        const char* name;
        glm::vec2 sizePixels;  // reference pixels
        glm::vec4 color;       // of the panel
        float fontSizePixels;
        glm::vec3 lift{0.0f};  // above the anchor, world units
    };
    // A pill made under this object and kept over anchor (an entry of labels); returns its text.
    UiText& AddPill(GameObject& anchor, const PillLook& look);

    void LateUpdate() override;

    // Puts label's pivot on screenPixels, then slides it so its whole rect lies inside area.
    static void PlaceInside(UiSystem& ui, UiRect& label, glm::vec2 screenPixels, const UiPixelRect& area);
    // Moves a label that touches one of others to the nearest spot above or below (else beside)
    // that touches none and stays inside area; left where it is when there is none.
    static void KeepApart(UiSystem& ui, UiRect& label, const UiPixelRect& area, const std::vector<UiPixelRect>& others);
};
