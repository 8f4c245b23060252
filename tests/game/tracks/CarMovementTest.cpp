#include <cmath>

#include "game/tracks/CarMovement.h"
#include "tests/game/tracks/TracksFixture.h"

namespace {

// One car clone riding a cart, with CarMovement attached as a track attaches it.
struct DriveFixture : TracksFixture {
    DollyCart* cart = nullptr;
    CarData* car = nullptr;

    void LaunchOn(std::function<Path&(Scene&)> makePath, float speed) {
        Launch([this, makePath, speed](Scene& s) {
            CarData& model = MakeCarTemplate(s, "Rusty");
            Path& path = makePath(s);
            cart = &MakeCart(s, "Cart", path);
            cart->speed = speed;
            Transform& t = cart->transform();
            GameObject& clone = s.Clone(model.gameObject(), t.position(), t.rotation(), &cart->gameObject());
            car = clone.GetComponent<CarData>();
            clone.AddComponent<CarMovement>().dolly = cart;
        });
    }
    GameObject& Named(const char* name) const {
        Transform* found = car->transform().Find(name);
        REQUIRE(found != nullptr);
        return found->gameObject();
    }
};

Path& Straight(Scene& s) { return TracksFixture::MakeStraightPath(s, "Strip", {0, 0, 0}, {0, 0, 100}); }

}  // namespace

TEST_CASE_FIXTURE(DriveFixture, "start puts steering pivots above the front wheels and targets under the car") {
    LaunchOn(Straight, 0.0f);
    const glm::vec3 wheelBefore = car->wheel_FL->transform().position();
    RunFrames(1);

    GameObject& flTarget = Named("FLTarget");
    GameObject& frTarget = Named("FRTarget");
    GameObject& flPivot = Named("FLParent");
    GameObject& frPivot = Named("FRParent");
    CHECK(&flTarget != &frTarget);
    CHECK(car->wheel_FL->transform().parent() == &flPivot.transform());
    CHECK(car->wheel_FR->transform().parent() == &frPivot.transform());
    // The pivot took the wheel's place: the wheel sits where it sat, at the pivot's origin.
    CHECK(Near(car->wheel_FL->transform().position(), wheelBefore));
    CHECK(Near(car->wheel_FL->transform().localPosition(), {0, 0, 0}));
    CHECK(Near(flPivot.transform().localPosition(), {-0.8f, 0.4f, 1.2f}));
    CHECK(Near(frPivot.transform().localPosition(), {0.8f, 0.4f, 1.2f}));
    // Rear wheels are not steered.
    CHECK(car->wheel_RL->transform().parent() == &car->transform());

    RunFrames(30);  // created once, not every frame
    std::size_t targets = 0;
    for (const Transform* child : car->transform().children()) {
        if (child->gameObject().name() == "FLTarget") ++targets;
    }
    CHECK(targets == 1);
}

TEST_CASE_FIXTURE(DriveFixture, "a standing cart steers but does not spin the wheels") {
    LaunchOn(Straight, 0.0f);
    RunFrames(20);
    // Straight path, car aligned with it, wheels' first parent at the car origin: straight ahead.
    CHECK(YawOf(Named("FLParent").transform().forward()) == doctest::Approx(0.0f).epsilon(1e-3));
    CHECK(YawOf(Named("FRParent").transform().forward()) == doctest::Approx(0.0f).epsilon(1e-3));
    // Targets: 1.5 ahead of the cart, shifted by each pivot's local x and z.
    CHECK(Near(Named("FLTarget").transform().position(), {-0.8f, 0.0f, 1.5f + 1.2f}));
    CHECK(Near(Named("FRTarget").transform().position(), {0.8f, 0.0f, 1.5f + 1.2f}));
    for (const Ref<GameObject>* wheel : {&car->wheel_FL, &car->wheel_FR, &car->wheel_RL, &car->wheel_RR}) {
        CHECK(Near((*wheel)->transform().up(), {0, 1, 0}));
    }
}

TEST_CASE_FIXTURE(DriveFixture, "wheels turn once a second at speed 1, about their own x axis") {
    LaunchOn(Straight, 1.0f);
    RunFrames(1);  // CarMovement starts, then spins by one frame's share
    const glm::vec3 upBefore = car->wheel_RL->transform().up();
    RunFrames(15);  // a quarter of a turn
    const glm::vec3 up = car->wheel_RL->transform().up();
    const float turned = glm::degrees(std::acos(glm::clamp(glm::dot(upBefore, up), -1.0f, 1.0f)));
    CHECK(turned == doctest::Approx(90.0f).epsilon(1e-3));
    // About x: the axle stays put.
    CHECK(Near(car->wheel_RL->transform().right(), {1, 0, 0}));
    CHECK(Near(car->wheel_FR->transform().right(), {1, 0, 0}));
    RunFrames(45);  // the rest of the second: a whole turn
    CHECK(Near(car->wheel_RR->transform().up(), upBefore, 1e-3f));
}

TEST_CASE_FIXTURE(DriveFixture, "front wheels turn into a bend") {
    // A looped ring: along +x, then along +z at waypoint 1, a bend towards lower yaw (90 to 0).
    LaunchOn([](Scene& s) -> Path& { return TracksFixture::MakeRing(s, "Ring", 10.0f); }, 0.0f);
    cart->position = cart->path->ToDistance(0.9f);  // just before the corner at waypoint 1
    RunFrames(2);
    const float carYaw = YawOf(car->transform().forward());
    const float wheelYaw = YawOf(Named("FLParent").transform().forward());
    CHECK(wheelYaw < carYaw - 1.0f);
    // Each front wheel faces its own target, about world up only.
    for (const char* pair : {"FL", "FR"}) {
        GameObject& pivot = Named((std::string(pair) + "Parent").c_str());
        GameObject& target = Named((std::string(pair) + "Target").c_str());
        const glm::vec3 to = target.transform().position() - pivot.transform().position();
        CHECK(YawOf(pivot.transform().forward()) == doctest::Approx(YawOf(to)).epsilon(1e-3));
        CHECK(Near(pivot.transform().up(), {0, 1, 0}));
    }
}
