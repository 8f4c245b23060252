#pragma once
// Ref<T> — a weak handle to a scene object or component.
//
//   Ref<GameObject> pile = &scene.CreateObject("Pile");
//   if (pile) pile->SetActive(false);     // reads as none once the object is gone
//
// A Ref never dangles: it holds a slot index and a generation, and the slot's generation moves
// on when the object is removed. Refs held by a component are remapped when the component is
// cloned with its template (see Scene::Clone).
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/detail/Handles.h"

namespace detail {

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* object);
    RefBase(const RefBase& other);
    RefBase& operator=(const RefBase& other) = default;

    // The object, or nullptr once it is gone. Inline: game code follows Refs many times a frame.
    Object* GetObject() const {
        if (index_ == None) return nullptr;
        const HandleSlot& slot = handleSlots[index_];
        return slot.generation == generation_ ? slot.object : nullptr;
    }
    void Reset(const Object* object);  // point at another object (nullptr for none)
    bool SameAs(const RefBase& other) const {
        return index_ == other.index_ && generation_ == other.generation_;
    }

private:
    static constexpr std::uint32_t None = 0xffffffffu;
    std::uint32_t index_ = None;
    std::uint32_t generation_ = 0;
};

}  // namespace detail

template <class T>
class Ref : public detail::RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object) {}  // NOLINT: implicit on purpose
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(other.Get()) {}  // Ref<Derived> → Ref<Base>
    Ref(const Ref& other) = default;
    Ref& operator=(const Ref& other) = default;
    Ref& operator=(T* object) {
        Reset(object);
        return *this;
    }

    T* Get() const { return static_cast<T*>(GetObject()); }  // nullptr once the object is gone
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* object) const { return Get() == object; }
};
