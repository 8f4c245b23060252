#pragma once
// SingleInstance<T> — the class-wide `instance` of a manager: its one live component, or none.
//
//   class CarList : public Component {
//   public:
//       static inline SingleInstance<CarList> instance;  // set when it wakes
//       void Awake() override { instance = this; }
//   };
//   if (CarList* catalogue = CarList::instance) catalogue->GetCar(2);  // none once it is gone
//   CarList::instance->GetCar(2);                                      // where it must exist
//
// The game's managers register when they wake and never look for an earlier one: the last to
// wake is the instance. It is held as a Ref, so it never dangles: once that component is
// destroyed (at the end of the frame it was destroyed in) or its scene ends, the instance reads
// as none, and the next scene's manager takes over when it wakes. Nothing ever has to clear it,
// tests included.
#include <cassert>

#include "engine/core/Ref.h"

template <class T>
class SingleInstance {
public:
    SingleInstance& operator=(T* component) {
        live_ = component;
        return *this;
    }

    T* Get() const { return live_.Get(); }  // the instance, or nullptr
    operator T*() const { return Get(); }   // NOLINT: reads like the plain pointer it replaces
    T* operator->() const {
        assert(Get() != nullptr && "a single instance used where none is alive");
        return Get();
    }
    T& operator*() const { return *operator->(); }

private:
    Ref<T> live_;
};
