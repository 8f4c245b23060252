/*
 * Gives each Object an identifier and a slot in one shared table, through which handles find it.
 * Construction reuses a freed slot or appends one, and handles copy its index and generation. The
 * table has no lock, so objects must not be made or destroyed on two threads at once.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/detail/CloneContext.h"
#include "engine/core/detail/Handles.h"

namespace detail {

namespace {
// The handle table (see detail/Handles.h) and its free slots.
std::vector<HandleSlot>& Slots() {
    static std::vector<HandleSlot> slots;
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> freeSlots;
    return freeSlots;
}
int nextRuntimeId = -1;
}  // namespace

HandleSlot* handleSlots = nullptr;

CloneContext* activeCloneContext = nullptr;

RefBase::RefBase(const Object* object) { Reset(object); }

RefBase::RefBase(const RefBase& other) : index_(other.index_), generation_(other.generation_) {
    // While a template is being cloned, copied handles are noted so that the clone can point
    // them at its own copies once every copy exists.
    if (activeCloneContext != nullptr && index_ != None) activeCloneContext->NoteCopiedRef(this);
}

void RefBase::Reset(const Object* object) {
    if (object == nullptr) {
        index_ = None;
        generation_ = 0;
        return;
    }
    index_ = object->handleIndex_;
    generation_ = object->handleGeneration_;
}

}  // namespace detail

Object::Object() : id_(detail::nextRuntimeId--) {
    auto& slots = detail::Slots();
    auto& freeSlots = detail::FreeSlots();
    if (freeSlots.empty()) {
        handleIndex_ = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
        // Growing the vector may move its storage, and RefBase::GetObject reads through this raw
        // pointer, so it is refreshed after each append.
        detail::handleSlots = slots.data();
    } else {
        handleIndex_ = freeSlots.back();
        freeSlots.pop_back();
    }
    slots[handleIndex_].object = this;
    handleGeneration_ = slots[handleIndex_].generation;
}

// Delegates rather than copying members; a shared slot would be freed twice.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    auto& slot = detail::Slots()[handleIndex_];
    slot.object = nullptr;
    // Outdates existing handles before the slot is reused: one holding generation 5 no longer
    // matches 6, even with a new object there.
    ++slot.generation;
    detail::FreeSlots().push_back(handleIndex_);
}

void Object::SetFixedId(int fixedId) {
    assert(fixedId > 0 && "fixed identities are positive; run-time ones are negative");
    id_ = fixedId;
}
