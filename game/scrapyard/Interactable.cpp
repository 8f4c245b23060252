#include "game/scrapyard/Interactable.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/scrapyard/Stack.h"
#include "game/shell/SoundManager.h"

void Interactable::Interact() {}

void Interactable::Awake() {
    // Start sets it again; this only keeps a pile that is hit before its start from breaking
    // at once.
    health = totalHealth;
}

void Interactable::Start() {
    health = totalHealth;
    enginePartCount = scene().random().Range(minPartCount, maxPartCount);
}

void Interactable::GetHit(float damage) {
    if (isDead) return;
    health -= damage;
    // Each blow rings a little higher as the pile gives (never the game's random numbers: a
    // sound must not change what happens).
    const float worn = totalHealth > 0.0f ? std::clamp(1.0f - health / totalHealth, 0.0f, 1.0f) : 1.0f;
    sound::PlayAt(SoundType::Blow, transform().position(), 1.0f, 1.0f + BlowPitchRise * worn);
    sound::Buzz(BlowBuzzSeconds);
    ManageParts();
    if (health <= 0.0f) Die();
}

void Interactable::ManageParts() {
    const std::size_t count = parts.size();
    const float fraction = health / totalHealth;
    for (std::size_t i = 0; i < count; ++i) {
        Rigidbody* part = parts[i].Get();
        if (part == nullptr || !part->isKinematic) continue;
        if (fraction > static_cast<float>(i) / static_cast<float>(count)) continue;
        part->isKinematic = false;
        part->WakeUp();
        part->AddExplosionForce(10.0f, transform().position(), 10.0f, 0.0f, ForceMode::Force);
    }
}

void Interactable::Die() {
    if (isDead) return;
    isDead = true;

    const glm::vec3 position = transform().position();
    sound::PlayAt(SoundType::PileBreak, position);
    // The column on the worker's back is the one Stack of the game.
    if (Stack* column = Stack::instance) column->SpawnItem(position, enginePartCount);

    GameObject* pile = &gameObject();
    // The pile is the tween's target: the callback runs only while it exists.
    scene().tweens().MoveY(*pile, position.y - SinkDepth, SinkSeconds).SetDelay(SinkDelaySeconds).OnComplete([pile] { pile->scene().Destroy(*pile); });
}
