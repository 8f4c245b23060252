#pragma once
// Object — the identity shared by scene objects and components.
//
// Every object has an identifier (an int) and a handle slot that `Ref<T>` uses to tell whether
// the object still exists. Identifiers made at run time are negative and count down; content may
// give an object a fixed, positive identity with `SetFixedId`, which `id()` then always returns
// (saved keys are built from it, so it must be the same at every launch).
#include <cstdint>

namespace detail {
class RefBase;
}

class Object {
public:
    int id() const { return id_; }  // the identifier; fixed if the content gave one
    void SetFixedId(int fixedId);   // give a positive identity that survives relaunches
    bool hasFixedId() const { return id_ > 0; }

    Object(const Object& other);  // a copy is a new object: fresh identity, fresh handle
    Object& operator=(const Object&) = delete;
    virtual ~Object();

protected:
    Object();

private:
    friend class detail::RefBase;
    int id_;
    std::uint32_t handleIndex_;
    std::uint32_t handleGeneration_;
};
