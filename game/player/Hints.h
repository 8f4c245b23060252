#pragma once
// Hints — quiet cues that tell the player what has become possible, once the guided start is
// over (the first car built and parked) and the guidance arrow has gone for good:
//   - a closed building whose remaining price the wallet now covers bounces its price label and
//     tints it gold;
//   - while an owned car waits to be parked, each open track with an empty slot glows round its
//     pad, and a sign over the robot's pad says to park it (this one from the first car on: it
//     sits beside the arrow's lead to the track);
//   - a money stack that is full (it takes no more bills until it is collected) shows a FULL sign.
// Everything here only reads the game's state; nothing reacts to it.
//
// Scene data: one entry per building, track and money stack, each with the objects it switches
// (the content makes them, off); the glow material that pulses.
#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Core.h"

class Building;
class Material;
class MoneySpawner;
class TrackBase;
class UiImage;

class Hints : public Component {
public:
    static constexpr float BounceHertz = 1.4f;   // price label bounces a second
    static constexpr float BounceScale = 0.12f;  // how much bigger at the top of a bounce
    static constexpr float GlowHertz = 1.0f;     // lane glow pulses a second
    static constexpr float GlowAlphaLow = 0.18f;
    static constexpr float GlowAlphaHigh = 0.55f;

    struct PriceHint {
        Ref<Building> building;
        Ref<GameObject> label;  // the price label's root element: it bounces
        Ref<UiImage> panel;     // its background: tinted while affordable
        glm::vec4 restColor{0.0f};
    };
    struct LaneHint {
        Ref<TrackBase> track;
        Ref<GameObject> glow;  // round the track's pad
    };
    struct StackHint {
        Ref<MoneySpawner> stack;
        Ref<GameObject> sign;  // the anchor of its FULL label
    };

    std::vector<PriceHint> prices;
    std::vector<LaneHint> lanes;
    std::vector<StackHint> stacks;
    Ref<GameObject> parkSign;  // the anchor of the robot's "Park it!" label
    std::shared_ptr<Material> glowMaterial;
    glm::vec4 affordableColor{0.96f, 0.66f, 0.10f, 0.92f};

    bool GuidedStartOver() const;                      // "FirstCarBuilt" and "FirstCarPlaced" set
    static bool CarWaiting();                          // an owned car not parked
    static bool HasEmptySlot(const TrackBase& track);  // open, with a slot that holds no car
    bool Affordable(const Building& building) const;   // closed, and the gold covers the rest

    void LateUpdate() override;

private:
    float clock_ = 0.0f;
};
