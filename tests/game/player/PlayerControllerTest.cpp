// The worker: the carried stack rebuilt after start, walking with the steering vector, turning
// to and working on the detection's target, and the detection's choice of target.
#include <cmath>

#include "WorkerFixture.h"
#include "engine/store/KeyValueStore.h"
#include "game/shell/SaveKeys.h"
#include "game/shell/Worker.h"

namespace {

constexpr glm::vec2 Middle{540.0f, 960.0f};

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST_CASE("the carried stack shows the saved parts from 0.15 s after start") {
    struct Row {
        int saved;
        int shown;
    };
    for (const Row row : {Row{30, 30}, Row{80, 50}, Row{0, 0}, Row{-5, 0}}) {
        CAPTURE(row.saved);
        WorkerFixture yard;  // a fresh scene for each row
        Inventory::SetEnginePartCount(row.saved);
        yard.Frames(8);  // 0.133 s: still waiting
        CHECK(yard.stack->ItemCount() == 0);
        yard.Frames(3);  // 0.183 s
        CHECK(yard.stack->ItemCount() == row.shown);
        CHECK(yard.log().Count("Spawn") == row.shown);
        for (int i = 0; i < yard.stack->ItemCount(); ++i) {
            const GameObject* item = yard.stack->ItemAt(i);
            REQUIRE(item != nullptr);
            CHECK(item->activeInHierarchy());
            CHECK(item->transform().parent() == &yard.carrier->transform());
            CHECK(Near(item->transform().localPosition(), {0.0f, 0.3f * static_cast<float>(i), 0.0f}));
        }
        CHECK(yard.runtime.store->GetInt(SaveKeys::EnginePartCount) == row.saved);  // the wallet is only read
    }
}

TEST_CASE_FIXTURE(WorkerFixture, "steering sets the body's velocity on the ground and faces it") {
    struct Row {
        glm::vec2 offsetPixels;
        glm::vec3 velocity;
    };
    const Row rows[] = {
        {{1080.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},    // full right
        {{324.0f, 768.0f}, {1.5f, 0.0f, 2.0f}},   // (0.3, 0.4)
        {{-540.0f, 0.0f}, {-2.5f, 0.0f, 0.0f}},   // half left
        {{0.0f, -3840.0f}, {0.0f, 0.0f, -5.0f}},  // past full speed towards the camera: clamped
    };
    Frames(2);
    for (const Row& row : rows) {
        CAPTURE(row.velocity.x);
        CAPTURE(row.velocity.z);
        Press(Middle);
        Frames(1);
        Move(Middle + row.offsetPixels);
        Frames(1);
        CHECK(Near(body->velocity, row.velocity));
        CHECK(Near(worker->transform().forward(), glm::normalize(row.velocity)));
        CHECK(animator->GetBool("isMoving"));
        CHECK_FALSE(animator->GetBool("isWorking"));

        const glm::vec3 before = worker->transform().position();
        Frames(30);
        const glm::vec3 walked = worker->transform().position() - before;
        CHECK(glm::dot(glm::normalize(walked), glm::normalize(row.velocity)) > 0.999f);
        // The body's damping takes its share of each step before the next write.
        CHECK(glm::length(walked) > 0.8f * glm::length(row.velocity) * 0.5f);
        CHECK(glm::length(walked) <= glm::length(row.velocity) * 0.5f);

        Release();
        Frames(60);  // standing: the velocity is left to the body's damping
        CHECK_FALSE(animator->GetBool("isMoving"));
        CHECK(glm::length(body->velocity) < 0.01f);
        CHECK(Near(worker->transform().forward(), glm::normalize(row.velocity)));  // keeps facing
    }
}

TEST_CASE_FIXTURE(WorkerFixture, "the worker steers in the frame of the move even when the steering was made after it") {
    // A steering made after the worker: its Update still runs first, by its class's place.
    scene->Destroy(*input);
    Frames(1);
    input = &systems->AddComponent<InputManager>();
    Frames(2);
    REQUIRE(InputManager::instance == input);
    Press(Middle);
    Frames(1);
    Move(Middle + glm::vec2(1080.0f, 0.0f));
    Frames(1);
    CHECK(Near(body->velocity, {5.0f, 0.0f, 0.0f}));
}

TEST_CASE_FIXTURE(WorkerFixture, "steering that yields no velocity keeps the facing") {
    worker->transform().SetForward({1.0f, 0.0f, 0.0f});
    SUBCASE("a speed of 0") { player->speed = 0.0f; }
    SUBCASE("swipe mode writes delta but no clamped offset") { input->controlMode = InputManager::ControlMode::Swipe; }
    Frames(2);
    Press(Middle);
    Frames(1);
    Move(Middle + glm::vec2(0.0f, 300.0f));
    Frames(3);
    CHECK(IsFinite(worker->transform().forward()));
    CHECK(Near(worker->transform().forward(), {1.0f, 0.0f, 0.0f}));
    Release();
    Frames(1);
}

TEST_CASE_FIXTURE(WorkerFixture, "standing next to a live pile turns the worker to it and works") {
    Scrap& pile = AddPile({1.2f, 0.5f, 0.0f}, 1000.0f);
    Frames(3);
    REQUIRE(detection->currentInteractable == &pile);
    CHECK_FALSE(animator->GetBool("isMoving"));
    CHECK(animator->GetBool("isWorking"));

    // Each frame of 0.02 s closes 16% of the way from the facing to the flattened direction.
    glm::vec3 toPile = glm::normalize(pile.transform().position() - worker->transform().position());
    toPile.y = 0.0f;  // (0.923, 0, 0): flattened, not normalised again
    for (int frame = 0; frame < 4; ++frame) {
        const glm::vec3 facing = worker->transform().forward();
        Frames(1, 0.02);
        const glm::vec3 expected = glm::normalize(facing + (toPile - facing) * 0.16f);
        CHECK(Near(worker->transform().forward(), expected, 1e-4f));
    }
    Frames(120);
    CHECK(Near(worker->transform().forward(), {1.0f, 0.0f, 0.0f}, 1e-3f));  // faces the pile
    CHECK(pile.currentHealth() < 1000.0f);                                  // the clip strikes
    CHECK(std::abs(worker->transform().forward().y) < 1e-6f);               // upright
}

TEST_CASE_FIXTURE(WorkerFixture, "blows come from the working clip, one per loop") {
    Scrap& pile = AddPile({0.0f, 0.5f, 1.2f}, 100.0f);
    Frames(3);
    REQUIRE(animator->GetBool("isWorking"));
    const float before = pile.currentHealth();
    Seconds(2.0);  // four loops of the 0.5 s clip
    CHECK(before - pile.currentHealth() == doctest::Approx(4.0f * player->hitDamage));
    player->hitDamage = 3.0f;
    const float later = pile.currentHealth();
    player->HitInteractable();
    CHECK(later - pile.currentHealth() == doctest::Approx(3.0f));
}

TEST_CASE_FIXTURE(WorkerFixture, "two piles in reach: the first in is worked on, then, once it is gone, the other") {
    Scrap& first = AddPile({1.2f, 0.5f, 0.0f}, 2.0f);
    Frames(2);
    Scrap& second = AddPile({-1.2f, 0.5f, 0.0f}, 2.0f);
    Frames(2);
    REQUIRE(detection->interactableCount() == 2);
    CHECK(detection->currentInteractable == &first);  // the earliest in, not the nearest

    int frames = 0;
    while (!first.isDead && frames < 120) {
        Frames(1);
        ++frames;
    }
    REQUIRE(first.isDead);
    CHECK(second.currentHealth() == doctest::Approx(2.0f));

    // Broken, it stays the target while it rests: the worker stands idle.
    const Ref<GameObject> broken = &first.gameObject();
    for (int check = 0; check < 6; ++check) {
        Seconds(0.3);
        CHECK(detection->currentInteractable == &first);
        CHECK_FALSE(animator->GetBool("isWorking"));
        CHECK_FALSE(animator->GetBool("isMoving"));
    }
    Seconds(0.8);  // 2.6 s after the break: sunk away and destroyed
    CHECK_FALSE(broken);
    CHECK(detection->currentInteractable == &second);
    CHECK(animator->GetBool("isWorking"));
    Seconds(1.0);
    CHECK(second.currentHealth() < 2.0f);
}

TEST_CASE_FIXTURE(WorkerFixture, "a dead pile never joins, and with no target the worker idles") {
    Scrap& pile = AddPile({1.2f, 0.5f, 0.0f});
    pile.isDead = true;  // before the next physics step sees it
    Frames(10);
    CHECK(detection->interactableCount() == 0);
    CHECK_FALSE(detection->currentInteractable);
    CHECK_FALSE(animator->GetBool("isWorking"));
    CHECK_FALSE(animator->GetBool("isMoving"));
    player->HitInteractable();  // no target: nothing happens
    CHECK(pile.currentHealth() == doctest::Approx(10.0f));
}

TEST_CASE_FIXTURE(WorkerFixture, "a pile leaves the list when it leaves the volume, not when a piece does") {
    Scrap& pile = AddPile({1.2f, 0.5f, 0.0f}, 1000.0f, 3);
    Frames(3);
    REQUIRE(detection->currentInteractable == &pile);

    // A loose piece is its own body: its overlap ending says nothing about the pile.
    detection->OnTriggerExit(*pile.parts[0]->gameObject().GetComponent<Collider>());
    Frames(1);
    CHECK(detection->currentInteractable == &pile);

    pile.transform().SetPosition({10.0f, 0.5f, 0.0f});
    for (const Ref<Rigidbody>& part : pile.parts) part->WakeUp();
    Frames(3);
    CHECK(detection->interactableCount() == 0);
    CHECK_FALSE(detection->currentInteractable);
    CHECK_FALSE(animator->GetBool("isWorking"));

    pile.transform().SetPosition({0.0f, 0.5f, -1.2f});
    Frames(3);
    CHECK(detection->currentInteractable == &pile);
}

TEST_CASE_FIXTURE(WorkerFixture, "a target right on the worker does not spin it") {
    Scrap& pile = AddPile(worker->transform().position(), 1000.0f);
    pile.gameObject().GetComponent<BoxCollider>()->isTrigger = true;  // overlapping the worker without a push
    Frames(5);
    REQUIRE(detection->currentInteractable == &pile);
    CHECK(animator->GetBool("isWorking"));
    CHECK(IsFinite(worker->transform().forward()));
    CHECK(Near(worker->transform().forward(), {0.0f, 0.0f, 1.0f}));
}

TEST_CASE_FIXTURE(WorkerFixture, "triggers recognise the worker by its body, never by its reach") {
    CHECK(Worker::FromCollider(*worker->GetComponent<CapsuleCollider>()) == &player->gameObject());
    CHECK(Worker::FromCollider(*detection->gameObject().GetComponent<SphereCollider>()) == nullptr);
    Scrap& pile = AddPile({5.0f, 0.5f, 0.0f});
    CHECK(Worker::FromCollider(*pile.gameObject().GetComponent<BoxCollider>()) == nullptr);
    CHECK(PlayerController::instance == player);
    CHECK(InteractableDetection::instance == detection);
}
