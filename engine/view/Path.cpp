#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/view/View.h"

namespace {

// Knot spacing below this (the square root of a waypoint gap) counts as coincident waypoints;
// it only keeps the divides finite, the curve there is a point anyway.
constexpr float MinKnotSpacing = 1e-4f;
// A tangent shorter than this has no direction worth facing.
constexpr float MinTangentLength = 1e-6f;

float KnotSpacing(glm::vec3 from, glm::vec3 to) {
    // Centripetal: the square root of the chord length.
    return std::max(std::sqrt(glm::length(to - from)), MinKnotSpacing);
}

float Wrap(float value, float period) {
    if (period <= 0.0f) return 0.0f;
    float wrapped = std::fmod(value, period);
    if (wrapped < 0.0f) wrapped += period;
    // A tiny negative value wraps to exactly the period in float: that is the start again.
    if (wrapped >= period) wrapped = 0.0f;
    return wrapped;
}

glm::vec3 Evaluate(const auto& segment, float u) {
    return ((segment.a * u + segment.b) * u + segment.c) * u + segment.d;
}

glm::vec3 Derivative(const auto& segment, float u) {
    return (segment.a * (3.0f * u) + segment.b * 2.0f) * u + segment.c;
}

}  // namespace

void Path::SetWaypoints(std::initializer_list<glm::vec3> localPoints) {
    waypoints_.assign(localPoints.begin(), localPoints.end());
    dirty_ = true;
}

void Path::SetWaypoints(const std::vector<glm::vec3>& localPoints) {
    waypoints_ = localPoints;
    dirty_ = true;
}

void Path::SetWaypoint(std::size_t index, glm::vec3 localPoint) {
    assert(index < waypoints_.size() && "SetWaypoint moves an existing waypoint");
    if (index >= waypoints_.size()) return;
    waypoints_[index] = localPoint;
    dirty_ = true;
}

void Path::SetLooped(bool looped) {
    if (looped_ == looped) return;
    looped_ = looped;
    dirty_ = true;
}

std::size_t Path::SegmentCount() const {
    const std::size_t n = waypoints_.size();
    if (n < 2) return 0;
    return looped_ ? n : n - 1;
}

float Path::NativeEnd() const { return static_cast<float>(SegmentCount()); }

void Path::EnsureMeasured() const {
    if (dirty_ || transform().lossyScale() != measuredScale_) Measure();
}

void Path::Measure() const {
    dirty_ = false;
    // Numbered across all paths, so a path made later at the same address never reads as this one.
    static std::atomic<std::uint64_t> measures{0};
    measureCount_ = ++measures;
    measuredScale_ = transform().lossyScale();
    const std::size_t n = waypoints_.size();
    const std::size_t count = SegmentCount();
    // NOTE: resize, never shrink-to-fit: re-measuring a path of the same size must not allocate.
    segments_.resize(count);
    distances_.resize(count * SamplesPerSegment + 1);
    distances_[0] = 0.0f;
    if (count == 0) return;

    // An open path's ends get a mirrored neighbour, so the curve leaves its first waypoint
    // heading straight for the second (and a two-point path is a straight line).
    auto point = [&](std::ptrdiff_t i) -> glm::vec3 {
        const auto last = static_cast<std::ptrdiff_t>(n) - 1;
        if (looped_) return waypoints_[static_cast<std::size_t>((i % (last + 1) + last + 1) % (last + 1))];
        if (i < 0) return 2.0f * waypoints_[0] - waypoints_[1];
        if (i > last) return 2.0f * waypoints_[n - 1] - waypoints_[n - 2];
        return waypoints_[static_cast<std::size_t>(i)];
    };
    for (std::size_t s = 0; s < count; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        const glm::vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
        const float d01 = KnotSpacing(p0, p1), d12 = KnotSpacing(p1, p2), d23 = KnotSpacing(p2, p3);
        // End tangents from the neighbours over centripetal knots, rescaled to u in 0..1.
        const glm::vec3 m1 = d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12);
        const glm::vec3 m2 = d12 * ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23);
        Segment& segment = segments_[s];
        segment.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        segment.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
        segment.c = m1;
        segment.d = p1;
    }

    // Lengths are world lengths: measure local steps through the object's linear part
    // (translation and rotation cannot change a length; scale can).
    const glm::mat3 toWorld(transform().localToWorldMatrix());
    float total = 0.0f;
    std::size_t k = 1;
    for (const Segment& segment : segments_) {
        glm::vec3 previous = segment.d;
        for (int j = 1; j <= SamplesPerSegment; ++j) {
            const glm::vec3 here = Evaluate(segment, static_cast<float>(j) / SamplesPerSegment);
            total += glm::length(toWorld * (here - previous));
            distances_[k++] = total;
            previous = here;
        }
    }
}

std::uint64_t Path::measureCount() const {
    EnsureMeasured();
    return measureCount_;
}

float Path::length() const {
    EnsureMeasured();
    return distances_.back();
}

float Path::MaxPosition(PathUnits units) const {
    return units == PathUnits::Native ? NativeEnd() : length();
}

float Path::NormalizeNative(float native) const {
    const float end = NativeEnd();
    return looped_ ? Wrap(native, end) : std::clamp(native, 0.0f, end);
}

float Path::NormalizeDistance(float distance) const {
    const float end = length();
    return looped_ ? Wrap(distance, end) : std::clamp(distance, 0.0f, end);
}

float Path::Normalize(float position, PathUnits units) const {
    return units == PathUnits::Native ? NormalizeNative(position) : NormalizeDistance(position);
}

float Path::ToNative(float distance) const {
    EnsureMeasured();
    if (SegmentCount() == 0) return 0.0f;
    const float d = NormalizeDistance(distance);
    // The sample at or before d, then linear between it and the next: the exact inverse of
    // ToDistance, which reads the same table.
    const auto next = std::upper_bound(distances_.begin(), distances_.end(), d);
    std::size_t k = static_cast<std::size_t>(next - distances_.begin());
    k = std::clamp<std::size_t>(k, 1, distances_.size() - 1) - 1;
    const float span = distances_[k + 1] - distances_[k];
    const float fraction = span > 0.0f ? std::clamp((d - distances_[k]) / span, 0.0f, 1.0f) : 0.0f;
    return (static_cast<float>(k) + fraction) / SamplesPerSegment;
}

float Path::ToDistance(float native) const {
    EnsureMeasured();
    if (SegmentCount() == 0) return 0.0f;
    const float sample = NormalizeNative(native) * SamplesPerSegment;
    const std::size_t last = distances_.size() - 1;
    const std::size_t k = std::min(static_cast<std::size_t>(sample), last - 1);
    const float fraction = sample - static_cast<float>(k);
    return distances_[k] + (distances_[k + 1] - distances_[k]) * fraction;
}

float Path::PositionToNative(float position, PathUnits units) const {
    return units == PathUnits::Native ? NormalizeNative(position) : ToNative(position);
}

const Path::Segment& Path::SegmentAt(float native, float& u) const {
    const std::size_t index = std::min(static_cast<std::size_t>(native), segments_.size() - 1);
    u = native - static_cast<float>(index);
    return segments_[index];
}

glm::vec3 Path::PositionAt(float position, PathUnits units) const {
    EnsureMeasured();
    if (segments_.empty()) {
        return waypoints_.empty() ? transform().position() : transform().TransformPoint(waypoints_[0]);
    }
    float u = 0.0f;
    const Segment& segment = SegmentAt(PositionToNative(position, units), u);
    return transform().TransformPoint(Evaluate(segment, u));
}

glm::vec3 Path::TangentAt(float position, PathUnits units) const {
    EnsureMeasured();
    const Transform& t = transform();
    if (segments_.empty()) return t.forward();
    float u = 0.0f;
    const Segment& segment = SegmentAt(PositionToNative(position, units), u);
    const glm::mat3 toWorld(t.localToWorldMatrix());
    glm::vec3 direction = toWorld * Derivative(segment, u);
    // Coincident waypoints stall the curve: face along the segment's chord instead.
    if (glm::length(direction) < MinTangentLength) direction = toWorld * (segment.a + segment.b + segment.c);
    if (glm::length(direction) < MinTangentLength) return t.forward();
    return glm::normalize(direction);
}

glm::quat Path::OrientationAt(float position, PathUnits units) const {
    return LookRotation(TangentAt(position, units));
}
