// A steady frame of walking, searching and keeping apart must not allocate; this file counts
// every allocation in the test binary.
#include <doctest/doctest.h>

#include "NavTestScene.h"
#include "tests/support/AllocationCounter.h"

TEST_CASE("steady frames of agents walking between random points do not allocate") {
    NavTestScene t;
    t.Ground({0, 0, 0}, {30, 30});
    t.Box({-6, 0, -4}, {3, 1, 6});
    t.Box({5, 0, 5}, {6, 1, 2}, 30.0f);
    t.Box({0, 0, -9}, {10, 1, 1});
    t.Box({8, 0, -6}, {2, 1, 2});
    std::vector<NavAgent*> agents;
    Random& random = t.context.random;
    auto somewhere = [&] { return glm::vec3(random.Range(-14.0f, 14.0f), 0, random.Range(-14.0f, 14.0f)); };
    for (int i = 0; i < 40; ++i) agents.push_back(&t.Walker(somewhere()));
    t.scene.Begin();
    t.nav().SetSearchNodesPerFrame(2000);  // so some searches span frames

    int arrivals = 0;
    auto frames = [&](int count) {
        for (int f = 0; f < count; ++f) {
            for (NavAgent* agent : agents) {
                if (agent->pathPending()) continue;
                if (!agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance) {
                    agent->SetDestination(somewhere());
                    ++arrivals;
                }
            }
            t.Frames(1);
        }
    };
    frames(900);  // every buffer at its working size
    const int arrivalsBefore = arrivals;
    const std::int64_t before = AllocationsSoFar();
    frames(600);
    const std::int64_t allocated = AllocationsSoFar() - before;
    CHECK(allocated == 0);
    CHECK(arrivals - arrivalsBefore > 20);  // and it really was walking and searching
}
