#pragma once
// Interactable — a breakable scrap pile. Every blow takes health; loose pieces come free as the
// health falls, the last one with the blow that empties it; then the pile bursts into engine
// part pickups, rests 2 s, sinks 4 units in 0.5 s and is destroyed with everything under it.
//
//   pile.AddComponent<Scrap>().totalHealth = 10;
//   scrapInteractable.parts = {piece0Body, piece1Body, piece2Body};   // held kinematic by the scene
//   PlayerController::instance->HitInteractable();                   // the working clip's blow
//
// Loose piece i comes free once health / totalHealth <= i / N (N pieces): the end of the list
// first. Freed pieces are thrown by physics and stay where it leaves them (parent them to the
// pile to have them go with it). Piles are never saved.
#include <vector>

#include "engine/core/Core.h"

class Rigidbody;

class Interactable : public Component {
public:
    float totalHealth = 10.0f;  // health of a fresh pile
private:
    float health = 0.0f;  // remaining health
public:
    bool isDead = false;                // set once, when the pile breaks
    int minPartCount = 4;               // fewest pickups released
    int maxPartCount = 10;              // one more than the most pickups released
    int enginePartCount = 0;            // pickups released at the break; drawn at start
    int suspensionPartCount = 0;        // carried in the data only
    std::vector<Ref<Rigidbody>> parts;  // loose pieces, kinematic until freed

    static constexpr float SinkDelaySeconds = 2.0f;
    static constexpr float SinkSeconds = 0.5f;
    static constexpr float SinkDepth = 4.0f;
    static constexpr float BlowPitchRise = 0.2f;  // the last blow rings this much higher than the first
    static constexpr float BlowBuzzSeconds = 0.025f;

    virtual void Interact();  // does nothing; no caller in the game

    void GetHit(float damage);  // one blow; ignored once dead
    void ManageParts();         // frees the pieces the health has fallen past
    void Die();                 // scatters the pickups and sinks the pile away

    float currentHealth() const { return health; }

    void Awake() override;
    void Start() override;  // full health; draws enginePartCount
};
