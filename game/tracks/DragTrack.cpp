#include "game/tracks/DragTrack.h"

#include <algorithm>

#include "engine/render/Render.h"
#include "engine/tween/Tween.h"
#include "engine/view/View.h"
#include "game/garage/CarData.h"
#include "game/shell/SoundManager.h"
#include "game/tracks/CarMovement.h"

namespace {

constexpr float CountdownSeconds = 3.0f;  // then 1 s more before red
constexpr float LampStepSeconds = 1.0f;
constexpr float FirstCheckSeconds = 2.0f;  // after the launch
constexpr float PauseSeconds = 2.0f;       // after both carts stand still
constexpr int FramesBetweenChecks = 4;     // end-of-frame waits between two looks
constexpr float TiltBackSeconds = 0.5f;
constexpr float LevelDelaySeconds = 0.5f;
constexpr float FinishTiltDegrees = 4.0f;
constexpr float StopMarginMetres = 1.0f;  // kept free before a lane's end
constexpr int EaseSamples = 32;

// The share of speed x time a brake to 0 covers under the game's default ease: the integral of
// 1 - ease over the tween (a third for OutQuad, a half for Linear).
float BrakeDistanceShare() {
    float sum = 0.0f;
    for (int i = 0; i < EaseSamples; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(EaseSamples);
        sum += 1.0f - Evaluate(Ease::Default, t);
    }
    return sum / static_cast<float>(EaseSamples);
}

void Light(const std::shared_ptr<Material>& lamp, bool lit) {
    if (!lamp) return;
    if (lit) {
        lamp->EnableKeyword(Material::EmissionKeyword);
    } else {
        lamp->DisableKeyword(Material::EmissionKeyword);
    }
}

}  // namespace

float DragTrack::BrakeSecondsWithin(float speed, float roomMetres) {
    // No run-off at all: the lane's end holds the car whatever the brake does.
    if (roomMetres <= 0.0f || speed <= 0.0f) return BrakeSeconds;
    const float share = BrakeDistanceShare();
    if (share <= 0.0f) return BrakeSeconds;
    return std::min(BrakeSeconds, roomMetres / (speed * share));
}

float DragTrack::AccelerationSeconds(float acceleration) {
    // NOTE: a figure at or above 11.5 would give no time or a negative one: it launches at once.
    return std::max(0.0f, (TopAccelerationFigure - acceleration) * 0.5f);
}

void DragTrack::SetCar(GameObject& _car) {
    const int lane = selectedSlot;
    CarData* car = ParkCar(_car);
    if (car == nullptr) return;
    MakeSmokes();
    AttachMovement(*car, lane);
    PlaceSmokes(lane, *car);
    StartRace();
}

// A show staging of two templates at once. It touches neither the owned-car list nor the slot
// keys: the lanes' saved cars come back at the next launch, and the next parking in a lane hands
// its saved car back to the owned-car list as usual. Unlike a bare staging it removes the clones
// it replaces (nothing would ever remove them otherwise), makes the smokes if there are none yet
// and restarts the race rather than running a second one beside it.
void DragTrack::SetCars(GameObject& car1, GameObject& car2) {
    if (dollies.size() < LaneCount || !dollies[0] || !dollies[1]) return;
    if (car1.GetComponent<CarData>() == nullptr || car2.GetComponent<CarData>() == nullptr) return;
    MakeSmokes();
    if (cars.size() < LaneCount) cars.resize(LaneCount);
    GameObject* templates[LaneCount] = {&car1, &car2};
    for (GameObject* model : templates) model->GetComponent<CarData>()->MakeLook();
    for (int lane = 0; lane < LaneCount; ++lane) {
        if (cars[lane]) {
            BeforeCarRemoved(lane, *cars[lane]);
            scene().Destroy(cars[lane]->gameObject());
        }
        Transform& cart = dollies[lane]->transform();
        GameObject& clone = scene().Clone(*templates[lane], cart.position(), cart.rotation(), &cart.gameObject());
        CarData* car = clone.GetComponent<CarData>();
        cars[lane] = car;
        AttachMovement(*car, lane);
        PlaceSmokes(lane, *car);
    }
    StartRace();
}

void DragTrack::BeforeCarRemoved(int slot, CarData& car) {
    // The smokes outlive the cars: off the displaced car (keeping their place) before it goes,
    // onto the new one right after.
    for (const Ref<GameObject>& smoke : carLaunchSmokes) {
        if (smoke && smoke->transform().IsChildOf(car.transform())) smoke->transform().SetParent(nullptr, true);
    }
    (void)slot;
}

void DragTrack::MakeSmokes() {
    if (!carLaunchSmokePrefab) return;
    while (carLaunchSmokes.size() < SmokeCount) {
        GameObject& smoke = scene().Clone(*carLaunchSmokePrefab);
        // Woken now, off again at once: an effect makes room for its particles when it wakes,
        // and the first launch is a frame of play.
        const bool on = smoke.activeSelf();
        smoke.SetActive(true);
        smoke.SetActive(on);
        carLaunchSmokes.push_back(&smoke);
    }
}

void DragTrack::PlaceSmokes(int lane, CarData& car) {
    const Ref<GameObject>* anchors[2] = {&car.RL_SmokePos, &car.RR_SmokePos};
    for (int side = 0; side < 2; ++side) {
        const std::size_t index = static_cast<std::size_t>(lane * 2 + side);
        if (index >= carLaunchSmokes.size()) return;
        GameObject* smoke = carLaunchSmokes[index].Get();
        GameObject* anchor = anchors[side]->Get();
        if (smoke == nullptr || anchor == nullptr) continue;
        smoke->transform().SetPosition(anchor->transform().position());
        smoke->transform().SetParent(&anchor->transform(), true);
    }
}

void DragTrack::AttachMovement(CarData& car, int lane) {
    car.gameObject().AddComponent<CarMovement>().dolly = dollies[lane];
}

void DragTrack::StartRace() {
    scene().sequences().StopAll(*this);
    scene().sequences().Start(*this, Race());
}

// NOTE: one loop rather than a sequence that starts the next race from its own end: the same
// endless cycle, with no new coroutine frame per race.
Sequence DragTrack::Race() {
    for (;;) {
        isFinished.clear();
        isFinished.resize(LaneCount, false);
        for (const Ref<DollyCart>& cart : dollies) {
            if (!cart) continue;
            cart->position = 0.0f;
            cart->speed = 0.0f;
        }
        // Three beeps a second apart (a "ready" at the end of the wait, then red, then yellow) and
        // the go with green.
        co_await wait::seconds(CountdownSeconds);
        sound::PlayAt(SoundType::LampBeep, transform().position());
        co_await wait::seconds(LampStepSeconds);
        Light(red, true);
        sound::PlayAt(SoundType::LampBeep, transform().position());
        co_await wait::seconds(LampStepSeconds);
        Light(yellow, true);
        sound::PlayAt(SoundType::LampBeep, transform().position());
        co_await wait::seconds(LampStepSeconds);
        Light(green, true);
        sound::PlayAt(SoundType::LampGo, transform().position());
        for (int lane = 0; lane < LaneCount; ++lane) {
            if (Launch(lane)) PuffSmokes(lane);
        }
        co_await wait::seconds(FirstCheckSeconds);
        while (!CheckFinish()) {
            for (int i = 0; i < FramesBetweenChecks; ++i) co_await wait::endOfFrame();
        }
        while (LanesMoving()) {
            for (int i = 0; i < FramesBetweenChecks; ++i) co_await wait::endOfFrame();
        }
        co_await wait::seconds(PauseSeconds);
        SetLamps(false);
    }
}

// NOTE: only a lane with a car puffs. The smokes of a lane that never held one still stand
// where they were made (the world's origin), and those of an emptied lane where its car left.
void DragTrack::PuffSmokes(int lane) {
    for (int side = 0; side < 2; ++side) {
        const std::size_t index = static_cast<std::size_t>(lane * 2 + side);
        if (index >= carLaunchSmokes.size()) return;
        if (GameObject* smoke = carLaunchSmokes[index].Get()) smoke->SetActive(true);
    }
}

bool DragTrack::Launch(int lane) {
    if (lane >= static_cast<int>(cars.size()) || lane >= static_cast<int>(dollies.size())) return false;
    CarData* car = cars[lane].Get();
    DollyCart* cart = dollies[lane].Get();
    if (car == nullptr || cart == nullptr) return false;
    const float seconds = AccelerationSeconds(car->acceleration);
    TweenEngine& tweens = scene().tweens();

    // NOTE: a car can reach the mark before it has reached top speed; its brake would then end
    // under a speed tween still running, leaving the cart at top speed and the race waiting for
    // ever for it to stop. So the speed tween of a launch gives way once its lane has finished.
    const std::uint32_t launch = ++launchSerial_[lane];
    Ref<DollyCart> rider = cart;
    Ref<DragTrack> self = this;
    tweens
        .Value([rider] { return rider ? rider->speed : 0.0f; },
               [rider, self, lane, launch](float v) {
                   if (rider && self && self->launchSerial_[lane] == launch) rider->speed = v;
               },
               car->speed, seconds)
        .SetTarget(*cart);

    if (GameObject* chassis = car->chassis.Get()) {
        Ref<GameObject> body = chassis;
        const float level = seconds * 0.5f;
        tweens.RotateLocal(*chassis, {car->acceleration * -6.0f / 10.0f, 0.0f, 0.0f}, seconds / 3.0f)
            .OnComplete([body, level] {
                if (body) body->scene().tweens().RotateLocal(*body, {0, 0, 0}, level).SetDelay(LevelDelaySeconds);
            });
    }
    return true;
}

bool DragTrack::CheckFinish() {
    bool allFinished = true;
    const int lanes = std::min({LaneCount, static_cast<int>(cars.size()), static_cast<int>(dollies.size())});
    for (int lane = 0; lane < lanes; ++lane) {
        CarData* car = cars[lane].Get();
        DollyCart* cart = dollies[lane].Get();
        // A lane that cannot reach the mark (no cart, no path, a car that never moves) counts
        // as finished, so it cannot hold up the other lane's races for ever.
        if (car == nullptr || cart == nullptr || !cart->path || car->speed <= 0.0f) continue;
        const Path& path = *cart->path;
        const float mark = path.ToDistance(1.0f);
        const float at = cart->positionUnits == PathUnits::Native ? path.ToDistance(cart->position) : cart->position;
        if (at < mark) {
            allFinished = false;
            continue;
        }
        if (isFinished[lane]) continue;
        isFinished[lane] = true;
        ++launchSerial_[lane];  // the launch's speed tween gives way to the brake

        // NOTE: the first look comes 2 s after the launch, and a fast car may be well past the
        // mark by then: it brakes harder, so that it still stops before its lane ends rather
        // than run into the end at speed.
        const float room = path.length() - at - StopMarginMetres;
        TweenEngine& tweens = scene().tweens();
        Ref<DollyCart> rider = cart;
        Ref<GameObject> body = car->chassis;
        tweens.Value([rider] { return rider ? rider->speed : 0.0f; },
                     [rider](float v) {
                         if (rider) rider->speed = v;
                     },
                     0.0f, BrakeSecondsWithin(cart->speed, room))
            .SetTarget(*cart)
            .OnComplete([body] {
                if (body) body->scene().tweens().RotateLocal(*body, {0, 0, 0}, TiltBackSeconds);
            });
        if (body) tweens.RotateLocal(*body, {FinishTiltDegrees, 0.0f, 0.0f}, TiltBackSeconds);
    }
    return allFinished;
}

bool DragTrack::LanesMoving() const {
    for (int lane = 0; lane < LaneCount && lane < static_cast<int>(dollies.size()); ++lane) {
        if (dollies[lane] && dollies[lane]->speed != 0.0f) return true;
    }
    return false;
}

void DragTrack::SetLamps(bool lit) {
    Light(red, lit);
    Light(yellow, lit);
    Light(green, lit);
}
