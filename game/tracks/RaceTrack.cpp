/*
 * Ties a newly parked car to its slot's cart through CarMovement, then puts the carts back on
 * evenly spaced starts, so one parking restarts the whole field.
 */
#include "game/tracks/RaceTrack.h"

#include "engine/view/View.h"
#include "game/garage/CarData.h"
#include "game/tracks/CarMovement.h"

void RaceTrack::SetCar(GameObject& _car) {
    const int slot = selectedSlot;
    CarData* car = ParkCar(_car);
    if (car == nullptr) return;
    car->gameObject().AddComponent<CarMovement>().dolly = dollies[slot];
    for (std::size_t i = 0; i < dollies.size(); ++i) {
        if (!dollies[i]) continue;
        dollies[i]->position = spacing * static_cast<float>(i);
        dollies[i]->speed = speed;
    }
}
