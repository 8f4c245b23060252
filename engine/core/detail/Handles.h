#pragma once
// The handle table Ref<T> reads: one slot per live object, reused with a new generation after
// removal. Object.cpp owns it; this header only lets a Ref read it without a call.
#include <cstdint>

class Object;

namespace detail {

struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// The table's first slot, set again whenever the table grows (nullptr before the first object).
// NOTE: process-wide on purpose — a Ref must stay safe even after the scene it pointed into is
// gone, so it cannot hold a pointer to the scene.
extern HandleSlot* handleSlots;

}  // namespace detail
