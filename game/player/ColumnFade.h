#pragma once
// ColumnFade — keeps the worker in sight behind his own load: when the carried column is tall
// and he walks away from the camera (the column then stands between the camera and him), the
// column's parts turn see-through, and they come back solid as soon as he turns or the column
// is short again.
//
// The parts on the column share their materials with every other part; while faded, each of
// them draws with a see-through copy of its material instead (made once per material), and
// gets its own back the moment it leaves the column (to the robot, say) or the fade ends. The
// column only grows and shrinks at its top, so a faded frame compares the column with what it
// faded, item by item, and touches only what changed above the first difference.
//
// Scene data: stack (the carried column), worker (whose facing counts).
#include <memory>
#include <vector>

#include "engine/core/Core.h"

class Material;
class MeshRenderer;
class Stack;

class ColumnFade : public Component {
public:
    static constexpr int TallItems = 10;       // parts on the column from which it can hide him
    static constexpr float AwayFacing = 0.3f;  // cosine between his facing and the camera's
    static constexpr float FadedAlpha = 0.3f;
    static constexpr float FadeSeconds = 0.2f;  // from solid to faded, and back

    Ref<Stack> stack;
    Ref<GameObject> worker;

    float alpha() const { return alpha_; }  // 1 solid, FadedAlpha faded
    bool ShouldFade() const;                // tall column, worker facing away from the camera

    void LateUpdate() override;

private:
    struct Swap {
        Ref<MeshRenderer> renderer;
        std::size_t index;  // of the column item it belongs to
        std::shared_ptr<Material> original;
    };
    struct Copy {
        std::shared_ptr<Material> original;
        std::shared_ptr<Material> faded;
    };
    std::shared_ptr<Material> FadedCopy(const std::shared_ptr<Material>& original);
    void FadeItem(GameObject& item, std::size_t index);
    void RestoreFrom(std::size_t index);  // the items faded at index and above get their own back

    float alpha_ = 1.0f;
    std::vector<Ref<GameObject>> faded_;  // column item i, as it stood when it was faded
    std::vector<Swap> swaps_;
    std::vector<Copy> copies_;
    std::vector<MeshRenderer*> found_;  // reused
};
