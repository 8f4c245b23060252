// Trigger overlaps: found after the substeps, compared with the last step's, and delivered
// once nothing of the step is left to walk.
#include <algorithm>

#include "engine/physics/detail/WorldState.h"

namespace detail {

namespace {

void NotifyObject(GameObject& object, Collider& other, bool enter) {
    // By index and against the count at the start: a callback may add components here.
    const auto& components = object.components();
    const std::size_t count = components.size();
    for (std::size_t k = 0; k < count && k < components.size(); ++k) {
        Component* c = components[k].get();
        if (!c->isActiveAndEnabled()) continue;
        if (enter) {
            c->OnTriggerEnter(other);
        } else {
            c->OnTriggerExit(other);
        }
    }
}

bool SameShape(const Shape& a, const Shape& b) {
    return a.kind == b.kind && a.center == b.center && a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] &&
           a.axis[2] == b.axis[2] && a.half == b.half && a.radius == b.radius;
}

GameObject* AncestorBodyObject(const Collider& collider) {
    Rigidbody* body = collider.attachedRigidbody();
    if (body == nullptr || &body->gameObject() == &collider.gameObject()) return nullptr;
    return &body->gameObject();
}

}  // namespace

GameObject* WorldState::BodyObjectOf(const ColliderRecord& record) const {
    if (record.body < 0) return nullptr;
    GameObject* object = &bodies_[record.body].body->gameObject();
    return object != &record.collider->gameObject() ? object : nullptr;
}

void WorldState::FindTriggerEvents() {
    events_.clear();
    // Overlaps that ended because a side stopped taking part; either side may be gone by now,
    // so the body objects are looked up afresh.
    for (const PendingExit& exit : pendingExits_) {
        events_.push_back({exit.survivor, exit.leaver, AncestorBodyObject(*exit.survivor), false});
        events_.push_back({exit.leaver, exit.survivor, AncestorBodyObject(*exit.leaver), false});
    }
    pendingExits_.clear();

    bool anyTrigger = false;
    // NOTE: a collider that left since the last pass changes nothing here: its pairs already
    // left overlaps_ when it did.
    if (!MarkChangedColliders(anyTrigger)) return;  // everything overlaps as it did; nothing to tell
    current_.clear();
    if (anyTrigger) FindCurrentOverlaps();
    QueueOverlapChanges();
    overlaps_.swap(current_);
}

bool WorldState::MarkChangedColliders(bool& anyTrigger) {
    // What changed since the last pass decides what must be tested again.
    bool anyChange = false;
    for (ColliderRecord& record : records_) {
        const Rigidbody* body = record.body >= 0 ? bodies_[record.body].body : nullptr;
        // A shape not written since it was copied holds the same bits as its copy: it compares
        // as the copy did with itself.
        const bool shapeChanged =
            record.shapeWritten ? !SameShape(record.shape, record.lastShape) : record.lastShapeUnequal;
        record.changed = record.fresh || record.isTrigger != record.lastIsTrigger || body != record.lastBody ||
                         shapeChanged;
        record.fresh = false;
        if (record.shapeWritten) {
            record.lastShape = record.shape;
            record.lastShapeUnequal = !SameShape(record.lastShape, record.lastShape);
            record.shapeWritten = false;
        }
        record.lastIsTrigger = record.isTrigger;
        record.lastBody = body;
        anyTrigger = anyTrigger || record.isTrigger;
        anyChange = anyChange || record.changed;
    }
    return anyChange;
}

void WorldState::FindCurrentOverlaps() {
    // Solid colliders go in as one "still" group so that their many pairs among themselves
    // are skipped before any test; only pairs with a trigger come out.
    triggerBroadPhase_.Clear();
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        triggerBroadPhase_.Add(i, records_[i].bounds, !records_[i].isTrigger);
    }
    pairs_.clear();
    triggerBroadPhase_.FindPairs(pairs_);
    auto byKey = [](const TriggerPair& x, const TriggerPair& y) { return x.key < y.key; };
    for (const BroadPhase::Pair& pair : pairs_) {
        const ColliderRecord& ra = records_[pair.a];
        const ColliderRecord& rb = records_[pair.b];
        if (ra.body < 0 && rb.body < 0) continue;  // static with static: never an event
        if (ra.body == rb.body) continue;          // one body's own parts
        const bool aFirst = ra.serial < rb.serial;
        const std::uint64_t low = aFirst ? ra.serial : rb.serial;
        const std::uint64_t high = aFirst ? rb.serial : ra.serial;
        const TriggerPair found{(low << 32) | high, aFirst ? ra.collider : rb.collider, aFirst ? rb.collider : ra.collider};
        // Neither side changed: the pair was eligible last time too, and overlaps as it did.
        const bool overlapping = ra.changed || rb.changed
                                     ? Overlap(ra.shape, rb.shape)
                                     : std::binary_search(overlaps_.begin(), overlaps_.end(), found, byKey);
        if (overlapping) current_.push_back(found);
    }
    std::sort(current_.begin(), current_.end(), byKey);
}

void WorldState::QueuePairEvents(const TriggerPair& p, bool enter) {
    const ColliderRecord& ra = records_[p.a->link_.index];
    const ColliderRecord& rb = records_[p.b->link_.index];
    events_.push_back({p.a, p.b, BodyObjectOf(ra), enter});
    events_.push_back({p.b, p.a, BodyObjectOf(rb), enter});
}

void WorldState::QueueOverlapChanges() {
    // Both lists are sorted: one walk finds what ended, a second what began (exits go first).
    for (int pass = 0; pass < 2; ++pass) {
        const bool enter = pass == 1;
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < overlaps_.size() || j < current_.size()) {
            const bool takeOld = j == current_.size() || (i < overlaps_.size() && overlaps_[i].key < current_[j].key);
            const bool takeNew = i == overlaps_.size() || (j < current_.size() && current_[j].key < overlaps_[i].key);
            if (takeOld) {
                if (!enter) QueuePairEvents(overlaps_[i], false);
                ++i;
            } else if (takeNew) {
                if (enter) QueuePairEvents(current_[j], true);
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
    }
}

void WorldState::DeliverEvents() {
    if (events_.empty()) return;
    // The callbacks may make colliders join or leave, which touches the overlap lists but
    // never this copy; no collider is deleted before the end of the frame.
    delivering_.swap(events_);
    events_.clear();
    for (std::size_t i = 0; i < delivering_.size(); ++i) Notify(delivering_[i]);
    delivering_.clear();
}

void WorldState::Notify(const TriggerEvent& event) {
    NotifyObject(event.self->gameObject(), *event.other, event.enter);
    if (event.bodyObject != nullptr) NotifyObject(*event.bodyObject, *event.other, event.enter);
}

}  // namespace detail
