// Agents: walking, arriving, stopping, keeping apart, waiting on the search budget, warping,
// and leaving the world.
#include <doctest/doctest.h>

#include "NavTestScene.h"

namespace {

// All three parts are needed. remainingDistance is 0 without a path, so without hasPath an agent
// that was never sent anywhere would count as arrived. While a search is pending, the agent has
// yet to get the way to its new destination.
bool Arrived(const NavAgent& agent) {
    return !agent.pathPending() && agent.hasPath() && agent.remainingDistance() <= agent.stoppingDistance;
}

}  // namespace

TEST_CASE("an agent walks to its destination, stops short by its stopping distance and faces its way") {
    for (const float stopping : {0.0f, 0.5f, 2.0f}) {
        CAPTURE(stopping);
        NavTestScene t;
        // The ground is 20 by 20 around the origin at height 2, so it spans -10 to 10. The walker
        // is made at height 0 and has to be brought up to the surface.
        t.Ground({0, 2, 0}, {20, 20});
        NavAgent& agent = t.Walker({-6, 0, -6});
        agent.stoppingDistance = stopping;
        t.scene.Begin();

        REQUIRE(agent.SetDestination({6, 0, -6}));
        // SetDestination only queues a search; the path itself comes during the next frame.
        CHECK(agent.pathPending());
        // The destination reads back as it was given, with y = 0, and is not lifted to the ground
        // at 2.
        CHECK(agent.destination() == glm::vec3(6, 0, -6));
        t.Frames(1);
        CHECK_FALSE(agent.pathPending());
        CHECK(agent.pathStatus() == NavPathStatus::Complete);
        // Nothing is in the way, so the path is just its start and its end.
        CHECK(agent.corners().size() == 2);
        // It sets off gently: one step of acceleration.
        CHECK(glm::length(agent.velocity()) <= agent.acceleration / 60.0f + 1e-4f);

        float fastest = 0.0f;
        float lastMoving = 0.0f;
        const bool arrived = t.RunUntil([&] {
            const float v = glm::length(agent.velocity());
            fastest = std::max(fastest, v);
            // Keeps the last speed above zero. At the stop itself the speed may read 0, which
            // would say nothing about braking.
            if (v > 0.0f) lastMoving = v;
            return Arrived(agent);
        });
        REQUIRE(arrived);
        const glm::vec3 at = agent.transform().position();
        // doctest widens the tolerance with the value, as 0.01 * (1 + value): about 0.01 for a
        // stopping distance of 0 and 0.03 for 2.
        CHECK(glm::length(Flat(at) - glm::vec2(6, -6)) == doctest::Approx(stopping).epsilon(0.01));
        CHECK(at.y == doctest::Approx(2.0f));
        CHECK(fastest <= agent.speed + 1e-3f);
        // The way is long enough to get near full speed; without this check an agent that crawled
        // all the way would pass the braking check below.
        CHECK(fastest > agent.speed * 0.9f);
        CHECK(lastMoving < agent.speed * 0.25f);  // it braked into the stop
        // From x = -6 to x = 6 the way is +x, so forward must point there within a few degrees.
        CHECK(glm::dot(agent.transform().forward(), glm::vec3(1, 0, 0)) > 0.999f);

        t.Frames(30);  // and it stays there, path kept
        CHECK(glm::length(agent.transform().position() - at) < 1e-5f);
        CHECK(glm::length(agent.velocity()) == 0.0f);
        CHECK(agent.hasPath());
        CHECK(Arrived(agent));
    }
}

TEST_CASE("an agent follows its corners round a box and keeps on the ground's height") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    t.Ground({0, 1, 15}, {20, 10});  // a raised strip beyond z = 10
    // Covers x from -1 to 1 and z from -4 to 4, right across the straight line from (-6, 0) to (6,
    // 0), so the path needs at least one extra corner.
    t.Box({0, 0, 0}, {2, 1, 8});
    NavAgent& agent = t.Walker({-6, 0, 0});
    t.scene.Begin();
    REQUIRE(agent.SetDestination({6, 0, 0}));
    t.Frames(1);
    REQUIRE(agent.corners().size() > 2);
    float nearest = 1e9f;
    REQUIRE(t.RunUntil([&] {
        // Keeps the smallest distance to the box over the whole walk. A check at the end alone
        // would miss an agent that cut a corner on the way.
        nearest = std::min(nearest, DistanceOutside(Flat(agent.transform().position()), {0, 0}, {2, 8}, 0));
        return Arrived(agent);
    }));
    CHECK(nearest > 0.3f);

    // Sent from the ground at 0 onto the strip at 1. The destination gives y = 0, so the final
    // height has to come from the ground.
    REQUIRE(agent.SetDestination({0, 0, 15}));
    REQUIRE(t.RunUntil([&] { return Arrived(agent); }));
    CHECK(agent.transform().position().y == doctest::Approx(1.0f));
}

TEST_CASE("isStopped holds an agent in place with its path") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    NavAgent& agent = t.Walker({-6, 0, 0});
    t.scene.Begin();
    agent.SetDestination({6, 0, 0});
    t.Frames(30);
    const glm::vec3 held = agent.transform().position();
    // Makes sure that the agent was under way; holding one that had not set off would prove
    // nothing.
    CHECK(held.x > -6.0f);
    agent.isStopped = true;
    t.Frames(30);
    // Compared exactly: a held agent must not coast to a halt or drift at all.
    CHECK(agent.transform().position() == held);
    CHECK(glm::length(agent.velocity()) == 0.0f);
    CHECK(agent.hasPath());
    // The path is straight, so what remains is the gap in x. Holding changes neither the path nor
    // this distance.
    CHECK(agent.remainingDistance() == doctest::Approx(6.0f - held.x));

    SUBCASE("letting go walks on") {
        agent.isStopped = false;
        REQUIRE(t.RunUntil([&] { return Arrived(agent); }));
        CHECK(agent.transform().position().x == doctest::Approx(6.0f));
    }
    SUBCASE("ResetPath instead forgets the way: letting go then goes nowhere") {
        agent.ResetPath();
        agent.isStopped = false;
        CHECK_FALSE(agent.hasPath());
        // Without a path the distance reads 0, the same as on arrival, so hasPath is needed to
        // tell the two apart.
        CHECK(agent.remainingDistance() == 0.0f);
        t.Frames(30);
        CHECK(agent.transform().position() == held);
    }
}

TEST_CASE("agents sent to the same point end up side by side, not on top of each other") {
    for (const int count : {2, 12}) {
        CAPTURE(count);
        NavTestScene t;
        t.Ground({0, 0, 0}, {20, 20});
        // Fills x from -3 to 3 and z from 2 to 4. The meeting point at z = 1.2 is just in front,
        // so the crowd cannot spread evenly to all sides and is pushed towards the wall.
        t.Box({0, 0, 3}, {6, 1, 2});  // a wall just past the meeting point
        std::vector<NavAgent*> agents;
        for (int i = 0; i < count; ++i) {
            // Spaces the agents evenly on a circle of radius 7 around (0, -2); 6.2832 is a full
            // turn. With 12 agents the fourth starts at (0, 5), behind the wall, and has to walk
            // round it.
            const float angle = static_cast<float>(i) * 6.2832f / static_cast<float>(count);
            agents.push_back(&t.Walker({7 * std::cos(angle), 0, 7 * std::sin(angle) - 2}));
        }
        t.scene.Begin();
        for (NavAgent* agent : agents) REQUIRE(agent->SetDestination({0, 0, 1.2f}));
        // 900 frames are 15 s at 60 a second, which leaves time for the walk and for the crowd to
        // settle.
        t.Frames(900);

        for (std::size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 pi = agents[i]->transform().position();
            CHECK(t.nav().IsWalkable(pi));
            CHECK(glm::length(agents[i]->velocity()) < 0.05f);  // all settled
            // Agents that others keep away from the exact point must count as arrived too.
            // Otherwise they would push for a place they cannot have, and code waiting for them
            // would hang.
            CHECK(Arrived(*agents[i]));
            CHECK(glm::length(Flat(pi) - glm::vec2(0, 1.2f)) < 3.0f);  // round the point
            // Starts at i + 1, so each pair is checked once and no agent is measured against
            // itself.
            for (std::size_t j = i + 1; j < agents.size(); ++j) {
                const float apart = glm::length(Flat(pi) - Flat(agents[j]->transform().position()));
                // Two bodies may overlap by no more than 0.05.
                CHECK(apart > agents[i]->radius + agents[j]->radius - 0.05f);
            }
        }
    }
}

TEST_CASE("agents put down on one spot against a wall spread apart, never into the wall") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    t.Box({0, 0, 3}, {8, 1, 2});  // its grown edge leaves cells up to z = 1.5 walkable
    std::vector<NavAgent*> agents;
    // All eight share one position, so the gap between any two has length 0 and gives no direction
    // to push in; the separation has to find one by itself. z = 1.45 is just inside the walkable
    // edge at 1.5, so a push towards the wall has almost no room.
    for (int i = 0; i < 8; ++i) agents.push_back(&t.Walker({0, 0, 1.45f}));
    t.scene.Begin();
    int frames = 0, blocked = 0;
    // RunUntil serves as a hook after each frame here. The condition turns true at frame 120, and
    // the result is not needed.
    t.RunUntil([&] {
        // Adds one for each agent standing on blocked ground in each frame, so a brief slip into
        // the wall still counts even if it is corrected later.
        for (NavAgent* agent : agents) blocked += t.nav().IsWalkable(agent->transform().position()) ? 0 : 1;
        return ++frames == 120;
    });
    CHECK(blocked == 0);  // not at the end of any frame
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const glm::vec3 pi = agents[i]->transform().position();
        for (std::size_t j = i + 1; j < agents.size(); ++j) {
            CHECK(glm::length(Flat(pi) - Flat(agents[j]->transform().position())) > 0.75f);
        }
    }
}

TEST_CASE("a search that runs out of budget stays pending and goes on next frame") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    // Covers z from -8 to 8 on ground that ends at 10, so the search has to spread a long way
    // before it finds the gap at either end.
    t.Box({0, 0, 0}, {1, 1, 16});
    NavAgent& first = t.Walker({-6, 0, 0});
    NavAgent& second = t.Walker({-6, 0, 2});
    t.scene.Begin();
    // With a budget of one node per frame the searches must stretch over many frames.
    t.nav().SetSearchNodesPerFrame(1);
    REQUIRE(first.SetDestination({6, 0, 0}));
    REQUIRE(second.SetDestination({6, 0, 2}));
    CHECK(t.nav().pendingSearchCount() == 2);

    int frames = 0;
    // The limit of 1000 turns a search that never ends into a failed check instead of a hang.
    while (first.pathPending() && frames < 1000) {
        t.Frames(1);
        ++frames;
        // Holds even in the frame in which the first search ends, as the check runs after that
        // frame too.
        CHECK(second.pathPending());  // one search at a time, oldest first
    }
    // Shows that the search really was split up; had it finished in one frame, the test would
    // prove nothing about resuming.
    CHECK(frames > 5);
    CHECK(first.pathStatus() == NavPathStatus::Complete);
    std::vector<glm::vec3> unhurried;
    t.nav().FindPath({-6, 0, 0}, {6, 0, 0}, unhurried);
    // FindPath answers at once, whatever the budget per frame is. Pausing and resuming must not
    // change the result, so the corners are compared exactly.
    CHECK(first.corners() == unhurried);
    // It had no path to walk meanwhile: at most the one step since its path came.
    CHECK(glm::length(Flat(first.transform().position()) - glm::vec2(-6, 0)) < 0.01f);

    REQUIRE(t.RunUntil([&] { return !second.pathPending(); }, 1000));
    CHECK(second.pathStatus() == NavPathStatus::Complete);
    CHECK(t.nav().pendingSearchCount() == 0);

    SUBCASE("asked again while searching, the newer destination is searched next") {
        second.SetDestination({6, 0, -2});
        t.Frames(2);
        REQUIRE(second.pathPending());
        // The search for z = -2 is under way at this point. Its result must not be taken for the
        // new request, so the last corner has to lie at z = 4.
        second.SetDestination({6, 0, 4});
        REQUIRE(t.RunUntil([&] { return !second.pathPending(); }, 2000));
        CHECK(glm::length(Flat(second.corners().back()) - glm::vec2(6, 4)) < 1e-4f);
    }
}

TEST_CASE("an agent put down off the walkable area steps onto it") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    t.Box({0, 0, 0}, {4, 1, 4});
    // 15 beyond the edge of the ground at z = 10.
    NavAgent& outside = t.Walker({3, 0, 25});
    // Inside the box, which covers -2 to 2 both ways. It is slightly off the middle, so one side
    // is the nearest.
    NavAgent& inside = t.Walker({0.5f, 0, 0.2f});
    t.scene.Begin();
    // One frame is enough, and no destination is needed: an agent is put right even when it is
    // standing idle.
    t.Frames(1);
    CHECK(t.nav().IsWalkable(outside.transform().position()));
    // 0.25 in from the edge at z = 10.
    CHECK(outside.transform().position().z == doctest::Approx(9.75f));
    CHECK(t.nav().IsWalkable(inside.transform().position()));
    CHECK(DistanceOutside(Flat(inside.transform().position()), {0, 0}, {4, 4}, 0) < 1.0f);
    // And walks from there.
    REQUIRE(outside.SetDestination({-8, 0, -8}));
    t.Frames(1);
    CHECK(outside.pathStatus() == NavPathStatus::Complete);
}

TEST_CASE("Warp moves an agent at once and drops its path") {
    NavTestScene t;
    t.Ground({0, 0.5f, 0}, {20, 20});
    t.Box({0, 0, 0}, {4, 1, 4});
    NavAgent& agent = t.Walker({-6, 0, -6});
    t.scene.Begin();
    agent.SetDestination({6, 0, 6});
    t.Frames(10);
    REQUIRE(agent.hasPath());

    // Shared by the subcases and called after Warp. The ten frames show that no remembered path or
    // late search result makes the agent walk off again.
    auto checkDropped = [&] {
        CHECK_FALSE(agent.hasPath());
        CHECK_FALSE(agent.pathPending());
        CHECK(agent.pathStatus() == NavPathStatus::Invalid);
        const glm::vec3 placed = agent.transform().position();
        t.Frames(10);
        CHECK(agent.transform().position() == placed);
    };
    SUBCASE("onto walkable ground: exactly there") {
        CHECK(agent.Warp({5, 3, -5}));
        // Height 3 was asked for, but the agent lands on the ground at 0.5; x and z are kept
        // exactly.
        CHECK(agent.transform().position() == glm::vec3(5, 0.5f, -5));
        checkDropped();
    }
    SUBCASE("into a box: just outside it") {
        CHECK(agent.Warp({0.5f, 0, 0}));
        CHECK(t.nav().IsWalkable(agent.transform().position()));
        // The box ends at x = 2 and the nearest walkable spot is 0.75 beyond it. From x = 0.5 the
        // +x side is closer than the others.
        CHECK(agent.transform().position().x == doctest::Approx(2.75f));
        checkDropped();
    }
    SUBCASE("while a search is pending: it is dropped") {
        agent.SetDestination({-6, 0, 6});
        // No frame has run since the request, so the search has not started. Warp has to take it
        // out of the queue as well as drop the path.
        REQUIRE(t.nav().pendingSearchCount() == 1);
        agent.Warp({6, 0, -6});
        CHECK(t.nav().pendingSearchCount() == 0);
        checkDropped();
    }
}

TEST_CASE("disabling, deactivating or removing an agent stops it and drops its search") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    t.Box({0, 0, 0}, {1, 1, 16});
    NavAgent& agent = t.Walker({-6, 0, 0});
    NavAgent& other = t.Walker({-6, 0, 4});
    t.scene.Begin();
    agent.SetDestination({6, 0, 6});
    t.Frames(20);
    REQUIRE(agent.hasPath());
    // So small a budget keeps the search round the long box unfinished after one frame, so the
    // agent is switched off in the middle of it.
    t.nav().SetSearchNodesPerFrame(4);
    agent.SetDestination({6, 0, -6});  // pending, and the search under way
    other.SetDestination({6, 0, 4});   // queued behind it
    t.Frames(1);
    REQUIRE(agent.pathPending());
    const glm::vec3 left = agent.transform().position();

    SUBCASE("disabled") { agent.SetEnabled(false); }
    SUBCASE("its object deactivated") { agent.gameObject().SetActive(false); }
    SUBCASE("its object destroyed") {
        // A frame runs after Destroy before anything is counted. The agent reference must not be
        // used from here on, which is why this subcase does its own checks and returns before the
        // shared ones.
        t.scene.Destroy(agent.gameObject());
        t.Frames(1);
        CHECK(t.nav().agentCount() == 1);
        CHECK(t.nav().pendingSearchCount() == 1);
        REQUIRE(t.RunUntil([&] { return !other.pathPending(); }, 2000));
        return;
    }
    CHECK_FALSE(agent.pathPending());
    CHECK_FALSE(agent.hasPath());
    // Just the other agent is left, with its own search still in the queue.
    CHECK(t.nav().agentCount() == 1);
    CHECK(t.nav().pendingSearchCount() == 1);
    // An agent that is switched off refuses a destination outright instead of keeping it for
    // later.
    CHECK_FALSE(agent.SetDestination({0, 0, 8}));
    t.Frames(10);
    CHECK(agent.transform().position() == left);
    REQUIRE(t.RunUntil([&] { return !other.pathPending(); }, 2000));  // the queue moved on

    // Back again: it stands where it was and takes a destination anew.
    agent.SetEnabled(true);
    // Each subcase switched off one of the two; turning both on suits either, since the other is
    // on already.
    agent.gameObject().SetActive(true);
    CHECK(t.nav().agentCount() == 2);
    REQUIRE(agent.SetDestination({-6, 0, -6}));
    // The budget is still 4 nodes per frame, so the search takes many frames before the walk
    // begins, hence the higher limit.
    REQUIRE(t.RunUntil([&] { return Arrived(agent); }, 2000));
}

TEST_CASE("a cloned agent takes its template's settings and starts without a path") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    GameObject& walkerTemplate = t.scene.CreateTemplate("Walker");
    NavAgent& original = walkerTemplate.AddComponent<NavAgent>();
    // Values set on the template, so that the checks on the clone can tell a copied setting from a
    // default.
    original.speed = 1.5f;
    original.stoppingDistance = 0.25f;
    original.radius = 0.3f;
    t.scene.Begin();
    CHECK_FALSE(original.SetDestination({1, 0, 1}));  // a template never walks
    // glm takes w first, so (1, 0, 0, 0) is no rotation.
    GameObject& copy = t.scene.Clone(walkerTemplate, {-3, 0, 0}, glm::quat(1, 0, 0, 0));
    NavAgent* agent = copy.GetComponent<NavAgent>();
    REQUIRE(agent != nullptr);
    CHECK(agent->speed == 1.5f);
    CHECK(agent->stoppingDistance == 0.25f);
    CHECK(agent->radius == 0.3f);
    CHECK_FALSE(agent->hasPath());
    // The template is not counted among the agents; its clone is.
    CHECK(t.nav().agentCount() == 1);
    REQUIRE(agent->SetDestination({3, 0, 0}));
    REQUIRE(t.RunUntil([&] { return Arrived(*agent); }));
    // The clone stops its copied stopping distance short: 3 - 0.25 = 2.75.
    CHECK(agent->transform().position().x == doctest::Approx(2.75f).epsilon(0.001));
}

TEST_CASE("an agent re-plans round an obstacle added across its way") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {20, 20});
    NavAgent& agent = t.Walker({-8, 0, 0});
    t.scene.Begin();
    agent.SetDestination({8, 0, 0});
    t.Frames(10);
    // The way is straight before the wall exists, which makes the extra corners below the wall's
    // doing.
    REQUIRE(agent.corners().size() == 2);
    GameObject& wall = t.scene.CreateObject("Wall");
    // The obstacle is 1 wide and 8 long and stands at the origin, across the line from (-8, 0) to
    // (8, 0).
    wall.AddComponent<NavObstacle>().size = {1, 1, 8};
    // A single frame has to be enough to notice the obstacle and plan again, with no new
    // SetDestination call.
    t.Frames(1);
    CHECK(agent.corners().size() > 2);
    float nearest = 1e9f;
    REQUIRE(t.RunUntil([&] {
        nearest = std::min(nearest, DistanceOutside(Flat(agent.transform().position()), {0, 0}, {1, 8}, 0));
        return Arrived(agent);
    }));
    CHECK(nearest > 0.3f);
    CHECK(agent.pathStatus() == NavPathStatus::Complete);
}

TEST_CASE("SetDestination refuses when there is nowhere to walk") {
    NavTestScene t;
    NavAgent& agent = t.Walker({0, 0, 0});
    t.scene.Begin();
    // Refused at once and with nothing left pending, so a caller that waits on pathPending does
    // not wait in vain.
    CHECK_FALSE(agent.SetDestination({1, 0, 1}));
    CHECK_FALSE(agent.pathPending());
    // Ground added after the scene has begun counts immediately: the next request is accepted
    // without a frame in between.
    t.Ground({0, 0, 0}, {10, 10});
    CHECK(agent.SetDestination({1, 0, 1}));
}

TEST_CASE("walkers meeting head on in a lane along a wall get by each other") {
    // Both paths run along the cells next to the wall, so the two meet on one line; pushed apart
    // only along it they would press on each other for ever.
    NavTestScene t;
    t.Ground({0, 0, 0}, {8, 30});
    // Covers x from -4 to 0 and z from -10 to 10. The ground ends at x = 4, so the lane beside it
    // is the one way between the two ends.
    t.Box({-2, 0, 0}, {4, 1, 20});  // the wall: its grown edge is at x = 0.4
    NavAgent& north = t.Walker({3, 0, -13});
    NavAgent& south = t.Walker({3, 0, 13});
    t.scene.Begin();
    // Both targets lie at x = -3, behind the ends of the wall, which draws both paths in close
    // along its face.
    REQUIRE(north.SetDestination({-3, 0, 13}));
    REQUIRE(south.SetDestination({-3, 0, -13}));
    // A standoff would run into the 900-frame limit, where RunUntil gives up and the check fails.
    CHECK(t.RunUntil([&] { return Arrived(north) && Arrived(south); }, 900));
    CHECK(glm::length(Flat(north.transform().position()) - glm::vec2(-3, 13)) < 0.2f);
    CHECK(glm::length(Flat(south.transform().position()) - glm::vec2(-3, -13)) < 0.2f);
}

TEST_CASE("walled-off islands too small to leave are no ground; sampled and random points stay reachable") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {30, 30});
    // Two hollow squares of walls: a tiny room (too small to be worth standing in) and a big one.
    auto room = [&](glm::vec2 centre, float inner) {
        // inner is the clear width between the walls. They are 0.4 thick, so their middles sit 0.2
        // further out, and a length of inner + 0.8 closes the corners. For inner = 5 the walls
        // fill 2.5 to 2.9 from the centre.
        const float half = inner * 0.5f + 0.2f;
        t.Box({centre.x, 0, centre.y + half}, {inner + 0.8f, 1, 0.4f});
        t.Box({centre.x, 0, centre.y - half}, {inner + 0.8f, 1, 0.4f});
        t.Box({centre.x + half, 0, centre.y}, {0.4f, 1, inner + 0.8f});
        t.Box({centre.x - half, 0, centre.y}, {0.4f, 1, inner + 0.8f});
    };
    room({-8, 0}, 1.7f);
    room({7, 0}, 5.0f);
    t.scene.Begin();
    NavWorld& nav = t.nav();

    CHECK_FALSE(nav.IsWalkable({-8, 0, 0}));  // the tiny room's middle is dropped...
    CHECK(nav.IsWalkable({7, 0, 0}));         // ...the big room's is kept
    glm::vec3 near;
    // The starting point is no ground, so sampling must look elsewhere and still succeed.
    REQUIRE(nav.SamplePosition({-8, 0, 0}, near));
    CHECK(glm::length(Flat(near) - glm::vec2(-8, 0)) > 0.9f);  // outside the tiny room's walls

    // A walker put down in the tiny room is moved out, and goes where it is sent.
    NavAgent& walker = t.Walker({-8, 0, 0});
    t.Frames(1);
    REQUIRE(walker.SetDestination({-8, 0, -10}));
    // Waits for the exact point, within 0.01, and ignores the stopping distance.
    CHECK(t.RunUntil([&] { return !walker.pathPending() && walker.remainingDistance() <= 0.01f; }, 900));
    CHECK(walker.pathStatus() == NavPathStatus::Complete);

    // Points for a walker come from where it can go.
    Random random;
    // A fixed seed gives the same 200 points in each run, so a failure can be repeated.
    random.Seed(3);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 inside, outside;
        REQUIRE(nav.RandomReachablePoint({7, 0, 0}, random, inside));
        REQUIRE(nav.RandomReachablePoint({-12, 0, -12}, random, outside));
        // The larger of the two offsets measures distance in squares around the room's centre at
        // (7, 0). Below 2.5 is inside the walls and above 2.9 is beyond them, so a point on the
        // wrong side or in a wall fails.
        CHECK(std::max(std::abs(inside.x - 7), std::abs(inside.z)) < 2.5f);
        CHECK(std::max(std::abs(outside.x - 7), std::abs(outside.z)) > 2.9f);
        CHECK(nav.IsWalkable(inside));
        CHECK(nav.IsWalkable(outside));
    }
    // The walker starts in the big room and wants a point outside it. It gets a spot in the room,
    // not the walkable ground right at the target.
    REQUIRE(nav.SampleReachable({7, 0, 0}, {-12, 0, -12}, near));
    CHECK(std::max(std::abs(near.x - 7), std::abs(near.z)) < 2.5f);  // the nearest it can reach
}

TEST_CASE("a walker held against an obstacle finds a way round it") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {24, 24});
    // A cup open towards -z; the walker is dropped inside it while its path leads past the cup's
    // far side, so heading for the next turn only presses it into the cup's wall.
    t.Box({0, 0, 2}, {4.4f, 1, 0.4f});
    // The sides run from z = -1.6 to 2.2 and meet the back wall, which leaves -z as the way out.
    t.Box({2, 0, 0.3f}, {0.4f, 1, 3.8f});
    t.Box({-2, 0, 0.3f}, {0.4f, 1, 3.8f});
    NavAgent& walker = t.Walker({-6, 0, 6});
    t.scene.Begin();
    t.Frames(1);
    REQUIRE(walker.SetDestination({6, 0, 6}));
    // Lets the path from (-6, 6) to (6, 6) arrive before the walker is moved. It passes behind the
    // cup, at z = 6.
    t.Frames(2);
    REQUIRE(walker.hasPath());
    // Set on the transform directly, because Warp would drop the path. The walker keeps a path
    // that was planned from elsewhere and must first move in -z, away from its goal, to get out.
    walker.transform().SetPosition({0, 0, 0.8f});
    CHECK(t.RunUntil([&] { return !walker.pathPending() && walker.remainingDistance() <= 0.01f; }, 1200));
    CHECK(glm::length(Flat(walker.transform().position()) - glm::vec2(6, 6)) < 0.05f);
}
