#pragma once
// GuideTrail — a faint line of dots on the ground that shows the way from the worker to
// whatever the guidance arrow points at, while the arrow shows, and afterwards to the quiet
// guide's goal (Guide). The arrow itself points
// straight at its target (through the yard's fence, say); the trail follows the ground a person
// can walk: out through the yard's opening, then round the buildings and the shows.
//
//   trail.arrow = &arrow;  trail.worker = &worker;
//   trail.dots = {...};                    // flat discs made by the content, off until used
//   trail.yardMin / yardMax, doorInside / doorOutside   // the fenced yard and its way out
//
// The way is searched on the scene's navigation area (the customers' walkable lot, which
// leaves out the yard) every RefreshSeconds and whenever the target changes; inside the yard,
// where that area does not reach, the way runs straight to the opening. The dots drift slowly
// towards the target and taper at both ends. Nothing is drawn while the arrow is hidden, and no
// dot lies closer than StartGap to the worker (it would hide under his feet).
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Core.h"

class Arrow;
class Guide;

class GuideTrail : public Component {
public:
    static constexpr float DotSpacing = 1.2f;       // world units between dots along the way
    static constexpr float FlowSpeed = 0.9f;        // world units a second the dots drift forward
    static constexpr float StartGap = 1.0f;         // first dot this far along the way
    static constexpr float EndGap = 1.2f;           // last dot this far before the target
    static constexpr float TaperLength = 2.5f;      // dots grow over this much at each end
    static constexpr float RefreshSeconds = 0.25f;  // how often the way is searched again
    static constexpr float Height = 0.07f;          // above the ground, over dirt and paint

    Ref<Arrow> arrow;
    Ref<Guide> guide;  // once the arrow has gone: the quiet guide's goal
    Ref<GameObject> worker;
    std::vector<Ref<GameObject>> dots;  // the pool of dots, in order along the way
    glm::vec2 yardMin{0.0f};            // the yard's box on the ground (x, z)
    glm::vec2 yardMax{0.0f};
    glm::vec3 doorInside{0.0f};     // just inside the yard's opening
    glm::vec3 doorOutside{0.0f};    // just outside it, on the walkable lot
    float doorwayHalfWidth = 2.0f;  // half the opening's width

    const std::vector<glm::vec3>& way() const { return way_; }  // corners of the last way found
    int shownDots() const { return shown_; }                    // dots placed this frame

    // The way from `from` to `to` as corners, through the yard's opening when one end is in
    // the yard and the other is not.
    void FindWay(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners);

    void LateUpdate() override;

private:
    bool InYard(glm::vec3 point) const;
    bool InDoorway(glm::vec3 point) const;
    void AppendLotPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners);
    void PlaceDots(float flowOffset);
    void HideFrom(int first);

    std::vector<glm::vec3> way_;
    std::vector<glm::vec3> search_;  // reused for each search
    Ref<GameObject> lastTarget_;
    float refreshIn_ = 0.0f;
    float flow_ = 0.0f;
    int shown_ = 0;
};
