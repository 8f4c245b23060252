/*
 * Works out contacts, overlaps, bounds and ray hits for spheres, capsules and boxes, keeping no
 * state between calls. Collide sorts a pair by kind so that each combination is written once; a
 * capsule is treated as a ball swept along a segment, and two boxes go through a separating axis
 * test followed by clipping of the touching faces. Contact normals point from the second shape
 * towards the first, and Collide turns them round when it has swapped the two. The ray tests need
 * a unit direction, and those against shapes report a miss when the ray starts inside.
 */
#include "engine/physics/detail/Geometry.h"

#include <algorithm>
#include <cmath>

namespace detail {

namespace {

// Compared with plain lengths and with squared ones alike; as a squared length it means 1 mm, so a
// shorter segment is treated as a point.
constexpr float Tiny = 1e-6f;
// Face points this far short of the other face still count as touching: a box resting flat
// then keeps all four of its supporting corners, and four even supports are what let it rest.
constexpr float kTouchMetres = 0.01f;

// half.y is half the length of the capsule's inner segment without the round ends, so the whole
// capsule is 2 * (half.y + radius) long.
glm::vec3 SegmentStart(const Shape& s) { return s.center - s.axis[1] * s.half.y; }
glm::vec3 SegmentEnd(const Shape& s) { return s.center + s.axis[1] * s.half.y; }

glm::vec3 ClosestOnSegment(glm::vec3 point, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // Too short to divide by its squared length; either end serves as the answer.
    if (lengthSquared < Tiny) return a;
    // The projection as a fraction of the segment, held to its ends. From (0, 0, 0) to (2, 0, 0),
    // the point (3, 1, 0) gives 6 / 4 = 1.5, which is clamped to 1, the far end.
    const float t = glm::clamp(glm::dot(point - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

void ClosestBetweenSegments(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2, glm::vec3& c1, glm::vec3& c2) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    // s and t are the fractions along the first and second segment. The general case solves for s
    // as if the lines were endless, clamps it, derives t from it, and corrects s if t had to be
    // clamped too.
    float s = 0.0f;
    float t = 0.0f;
    if (a <= Tiny && e <= Tiny) {
        // both points
    } else if (a <= Tiny) {
        t = glm::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= Tiny) {
            s = glm::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            // For nearly parallel segments the denominator vanishes and many pairs of points are
            // equally near, so the start of the first segment is taken and t follows from it.
            s = denominator > Tiny ? glm::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The best point of the second line lies off its segment. Once t is fixed at an end,
            // the old s no longer fits, so it is worked out again as the point nearest that end.
            if (t < 0.0f) {
                t = 0.0f;
                s = glm::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = glm::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

glm::vec3 ToBoxSpace(const Shape& box, glm::vec3 point) {
    // The three dot products are coordinates only because the axes are of unit length and at right
    // angles. FromBoxSpace undoes this on the same condition.
    const glm::vec3 d = point - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

glm::vec3 FromBoxSpace(const Shape& box, glm::vec3 local) {
    return box.center + box.axis[0] * local.x + box.axis[1] * local.y + box.axis[2] * local.z;
}

glm::vec3 ClosestOnBox(const Shape& box, glm::vec3 point) {
    // A point already inside the box comes back as itself, apart from rounding.
    return FromBoxSpace(box, glm::clamp(ToBoxSpace(box, point), -box.half, box.half));
}

// How far the box reaches along a unit direction, from its centre.
float BoxReach(const Shape& box, glm::vec3 direction) {
    // The absolute values choose the helpful side of each axis, so a direction and its opposite
    // give the same reach. A box with half sizes of 1 along its axes reaches 0.6 + 0.8 = 1.4 along
    // (0.6, 0.8, 0).
    return box.half.x * std::abs(glm::dot(box.axis[0], direction)) +
           box.half.y * std::abs(glm::dot(box.axis[1], direction)) +
           box.half.z * std::abs(glm::dot(box.axis[2], direction));
}

// The box corner furthest along direction.
glm::vec3 BoxSupport(const Shape& box, glm::vec3 direction) {
    glm::vec3 local;
    // An axis square to the direction adds nothing either way; the positive side is taken, so one
    // definite corner results.
    for (int k = 0; k < 3; ++k) local[k] = glm::dot(box.axis[k], direction) >= 0.0f ? box.half[k] : -box.half[k];
    return FromBoxSpace(box, local);
}

void AddPoint(Manifold& out, const ContactPoint& point) {
    if (out.count < Manifold::MaxPoints) {
        out.points[out.count++] = point;
        return;
    }
    // Full: keep the deepest ones.
    int shallowest = 0;
    for (int i = 1; i < out.count; ++i) {
        if (out.points[i].depth < out.points[shallowest].depth) shallowest = i;
    }
    // Only a strictly deeper point replaces one; on a tie the point already held stays.
    if (point.depth > out.points[shallowest].depth) out.points[shallowest] = point;
}

bool SpherePair(glm::vec3 ca, float ra, glm::vec3 cb, float rb, Manifold& out) {
    const glm::vec3 d = ca - cb;
    const float distanceSquared = glm::dot(d, d);
    const float reach = ra + rb;
    // Comparing squares spares a miss the square root. Balls that just touch, with no depth, do
    // not count as a hit.
    if (distanceSquared >= reach * reach) return false;
    const float distance = std::sqrt(distanceSquared);
    // NOTE: concentric balls have no direction to part along; up is as good as any and keeps
    // a ball dropped exactly inside another from drifting sideways.
    const glm::vec3 normal = distance > Tiny ? d / distance : glm::vec3(0, 1, 0);
    ContactPoint point;
    point.normal = normal;
    point.depth = reach - distance;
    // Halfway through the overlap. Two balls of radius 1 with centres 1.5 apart have depth 0.5,
    // and the point lies 0.75 from either centre.
    point.position = cb + normal * (rb - point.depth * 0.5f);
    AddPoint(out, point);
    return true;
}

bool SphereBox(glm::vec3 c, float r, const Shape& box, Manifold& out) {
    const glm::vec3 local = ToBoxSpace(box, c);
    // Clamping in box space gives the nearest point of the box, which is the centre itself when
    // that is inside.
    const glm::vec3 clamped = glm::clamp(local, -box.half, box.half);
    const glm::vec3 closest = FromBoxSpace(box, clamped);
    const glm::vec3 diff = c - closest;
    const float distanceSquared = glm::dot(diff, diff);
    if (distanceSquared >= r * r) return false;
    ContactPoint point;
    // Below this, about 0.01 mm, the difference is too short to give a reliable direction, so a
    // centre on the surface is handled like one inside.
    if (distanceSquared > 1e-10f) {
        const float distance = std::sqrt(distanceSquared);
        point.normal = diff / distance;
        point.depth = r - distance;
        point.position = closest;
    } else {
        // The centre is inside: leave through the nearest face.
        int k = 0;
        // Finds the face with the least distance to go; on a tie the earlier axis is kept.
        float inside = box.half.x - std::abs(local.x);
        for (int i = 1; i < 3; ++i) {
            const float d = box.half[i] - std::abs(local[i]);
            if (d < inside) {
                inside = d;
                k = i;
            }
        }
        // The sign picks the face on the centre's own side. With half sizes of 1, radius 0.5 and a
        // local centre of (0.9, 0.2, 0), the way out is +x with depth 0.5 + 0.1 = 0.6.
        point.normal = box.axis[k] * (local[k] >= 0.0f ? 1.0f : -1.0f);
        // The centre has to reach the face and then a further radius before the whole ball is out.
        point.depth = r + inside;
        point.position = c + point.normal * inside;
    }
    AddPoint(out, point);
    return true;
}

bool CapsuleBox(const Shape& capsule, const Shape& box, Manifold& out) {
    const glm::vec3 p0 = SegmentStart(capsule);
    const glm::vec3 p1 = SegmentEnd(capsule);
    // The segment point nearest the box, by a few rounds of alternating projection: exact for
    // the usual cases (lying on a face, standing on it) and close enough across an edge.
    glm::vec3 nearest = ClosestOnSegment(box.center, p0, p1);
    for (int i = 0; i < 3; ++i) nearest = ClosestOnSegment(ClosestOnBox(box, nearest), p0, p1);
    // Both ends are tested in any case, so a capsule lying on a face gets two supports rather than
    // one to tip over.
    bool hit = SphereBox(p0, capsule.radius, box, out);
    // The call stands before the || on purpose: with hit first, a touching first end would skip
    // this one and lose its contact.
    hit = SphereBox(p1, capsule.radius, box, out) || hit;
    const float apart = 1e-3f;
    // The inner point is added only when it is more than 1 mm from both ends; otherwise it would
    // repeat a contact already made.
    if (glm::length(nearest - p0) > apart && glm::length(nearest - p1) > apart) {
        hit = SphereBox(nearest, capsule.radius, box, out) || hit;
    }
    return hit;
}

// Clips a convex polygon to the half-space dot(p, normal) <= offset. A box face clipped by
// four planes grows by at most one corner a plane: eight fit.
int ClipPolygon(const glm::vec3* in, int count, glm::vec3 normal, float offset, glm::vec3* out) {
    // Walks the edges in order, keeping corners inside and adding a point where an edge crosses
    // the plane. The input and output arrays must be different, since corners still to be read
    // would otherwise be overwritten.
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 p = in[i];
        const glm::vec3 q = in[(i + 1) % count];
        const float dp = glm::dot(p, normal) - offset;
        const float dq = glm::dot(q, normal) - offset;
        if (dp <= 0.0f) out[written++] = p;
        // Only a strict change of side counts, so a corner lying on the plane, already kept above,
        // is not written twice. Distances of -1 and 3 put the crossing at -1 / -4, a quarter of
        // the way from p to q.
        if ((dp < 0.0f && dq > 0.0f) || (dp > 0.0f && dq < 0.0f)) out[written++] = p + (q - p) * (dp / (dp - dq));
    }
    return written;
}

// Face contact: the incident box's face that looks most at the reference face, clipped to the
// reference face's sides, gives up to eight points; a box lying on another (however turned
// about the normal) then rests on its real footprint.
void FaceContact(const Shape& reference, int referenceAxis, glm::vec3 referenceNormal, const Shape& incident,
                 glm::vec3 normal, Manifold& out) {
    // Chooses the incident axis most nearly in line with the reference normal, whichever way it
    // points; the sign is settled afterwards.
    int k = 0;
    float best = -1.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = std::abs(glm::dot(incident.axis[i], referenceNormal));
        if (d > best) {
            best = d;
            k = i;
        }
    }
    // Of the two faces on that axis, takes the one looking against the reference normal, which is
    // the one turned towards the reference box.
    const float facing = glm::dot(incident.axis[k], referenceNormal) > 0.0f ? -1.0f : 1.0f;
    const int u = (k + 1) % 3;
    const int v = (k + 2) % 3;
    const glm::vec3 faceCenter = incident.center + incident.axis[k] * (facing * incident.half[k]);
    const glm::vec3 du = incident.axis[u] * incident.half[u];
    const glm::vec3 dv = incident.axis[v] * incident.half[v];
    // The corners go round the face in order, because ClipPolygon takes neighbours in the array as
    // the ends of an edge.
    glm::vec3 polygon[8] = {faceCenter + du + dv, faceCenter - du + dv, faceCenter - du - dv, faceCenter + du - dv};
    glm::vec3 clipped[8];
    int count = 4;
    for (int side = 1; side <= 2; ++side) {
        // The two axes other than the reference one, each with both signs, give the four side
        // planes of the reference face.
        const int axis = (referenceAxis + side) % 3;
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = reference.axis[axis] * sign;
            const float offset = glm::dot(reference.center, n) + reference.half[axis];
            count = ClipPolygon(polygon, count, n, offset, clipped);
            for (int i = 0; i < count; ++i) polygon[i] = clipped[i];
        }
    }
    // The height of the reference face along its own normal; a corner's depth is how far it lies
    // below that. With the face at 1.0, corners at 0.98, 1.005 and 1.02 have depths 0.02, -0.005
    // and -0.02, and only the last is dropped.
    const float surface = glm::dot(reference.center, referenceNormal) + reference.half[referenceAxis];
    for (int i = 0; i < count; ++i) {
        const float depth = surface - glm::dot(polygon[i], referenceNormal);
        // The contact normal is passed in apart from the reference normal, since it runs from b to
        // a whichever box is the reference.
        if (depth > -kTouchMetres) AddPoint(out, {polygon[i], normal, depth});
    }
}

// The edge of the box along axis[edgeAxis] that reaches furthest along direction.
void FurthestEdge(const Shape& box, int edgeAxis, glm::vec3 direction, glm::vec3& start, glm::vec3& end) {
    glm::vec3 middle = box.center;
    for (int k = 0; k < 3; ++k) {
        if (k == edgeAxis) continue;
        // Going to the furthest side on the two other axes leads to the middle of the wanted edge;
        // the edge axis itself then gives the ends.
        middle += box.axis[k] * (glm::dot(box.axis[k], direction) >= 0.0f ? box.half[k] : -box.half[k]);
    }
    start = middle - box.axis[edgeAxis] * box.half[edgeAxis];
    end = middle + box.axis[edgeAxis] * box.half[edgeAxis];
}

// Separating axis test over the fifteen axes of two boxes.
bool BoxBox(const Shape& a, const Shape& b, Manifold& out) {
    const glm::vec3 t = b.center - a.center;
    float bestOverlap = 3.4e38f;
    glm::vec3 bestAxis(0, 1, 0);
    int bestKind = -1;  // 0-2: a face, 3-5: b face, 6-14: edge of a (x3) crossing edge of b
    auto testAxis = [&](glm::vec3 axis, int kind, float bias) {
        const float overlap = BoxReach(a, axis) + BoxReach(b, axis) - std::abs(glm::dot(t, axis));
        // One axis with a gap proves the boxes apart, so the search ends there. An overlap of
        // exactly zero passes here and is turned away after the search.
        if (overlap < 0.0f) return false;
        // An edge axis has to win clearly: face contacts rest, edge ones rock.
        if (overlap * bias < bestOverlap) {
            // The comparison is strict, so on a tie the axis tested earlier stays: faces of a
            // before faces of b, and both before edges.
            bestOverlap = overlap * bias;
            bestAxis = axis;
            bestKind = kind;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        if (!testAxis(a.axis[i], i, 1.0f)) return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!testAxis(b.axis[i], 3 + i, 1.0f)) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 axis = glm::cross(a.axis[i], b.axis[j]);
            const float length = glm::length(axis);
            if (length < 1e-4f) continue;  // parallel edges: the face axes already cover them
            // The 1.1 makes an edge overlap count a tenth larger: against a face overlap of 0.100
            // it has to be below about 0.091. Dividing by the length keeps overlaps in metres and
            // comparable. The kind packs both edges: i = 1 and j = 2 give 11, which is unpacked
            // below as 5 / 3 = 1 and 5 % 3 = 2.
            if (!testAxis(axis / length, 6 + i * 3 + j, 1.1f)) return false;
        }
    }
    // Point the normal from b to a and take the true overlap along it.
    const glm::vec3 normal = glm::dot(bestAxis, t) > 0.0f ? -bestAxis : bestAxis;
    // bestOverlap may carry the edge bias, so it cannot serve as the depth.
    const float overlap = BoxReach(a, normal) + BoxReach(b, normal) - std::abs(glm::dot(t, normal));
    if (overlap <= 0.0f) return false;
    if (bestKind < 3) {
        // With a as the reference, its face towards b looks against the normal, hence the minus
        // sign; with b as the reference the normal already points outwards.
        FaceContact(a, bestKind, -normal, b, normal, out);
    } else if (bestKind < 6) {
        FaceContact(b, bestKind - 3, normal, a, normal, out);
    } else {
        glm::vec3 a0, a1, b0, b1, ca, cb;
        // The edge of a that reaches furthest towards b, then the edge of b that reaches furthest
        // towards a; their nearest points give a single contact midway.
        FurthestEdge(a, (bestKind - 6) / 3, -normal, a0, a1);
        FurthestEdge(b, (bestKind - 6) % 3, normal, b0, b1);
        ClosestBetweenSegments(a0, a1, b0, b1, ca, cb);
        AddPoint(out, {(ca + cb) * 0.5f, normal, overlap});
    }
    // Clipping can leave no corner although the boxes overlap. A point between the two deepest
    // corners then stands in, so a hit has at least one contact. This relies on the count being
    // zero on entry, which Collide ensures.
    if (out.count == 0) AddPoint(out, {(BoxSupport(a, -normal) + BoxSupport(b, normal)) * 0.5f, normal, overlap});
    return true;
}

// The separating axis test alone: trigger boxes need only the answer, not the contact points.
bool BoxesOverlap(const Shape& a, const Shape& b) {
    const glm::vec3 t = b.center - a.center;
    auto separated = [&](glm::vec3 axis) {
        // Exactly touching counts as apart, the same answer BoxBox gives after its search.
        return BoxReach(a, axis) + BoxReach(b, axis) - std::abs(glm::dot(t, axis)) <= 0.0f;
    };
    for (int i = 0; i < 3; ++i) {
        if (separated(a.axis[i]) || separated(b.axis[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 axis = glm::cross(a.axis[i], b.axis[j]);
            const float length = glm::length(axis);
            // Nearly parallel edges give no usable direction and are skipped, as the face axes
            // cover that case.
            if (length >= 1e-4f && separated(axis / length)) return false;
        }
    }
    return true;
}

int Rank(ShapeKind kind) {
    // The order sphere, capsule, box is what CollideOrdered relies on, and it is spelled out here
    // so as not to depend on the enum's values.
    switch (kind) {
        case ShapeKind::Sphere: return 0;
        case ShapeKind::Capsule: return 1;
        case ShapeKind::Box: return 2;
    }
    return 0;
}

// a's kind ranks no higher than b's.
bool CollideOrdered(const Shape& a, const Shape& b, Manifold& out) {
    switch (a.kind) {
        case ShapeKind::Sphere:
            if (b.kind == ShapeKind::Sphere) return SpherePair(a.center, a.radius, b.center, b.radius, out);
            if (b.kind == ShapeKind::Capsule) {
                // Seen from a ball, a capsule is just another ball centred on the nearest point of
                // its segment.
                const glm::vec3 q = ClosestOnSegment(a.center, SegmentStart(b), SegmentEnd(b));
                return SpherePair(a.center, a.radius, q, b.radius, out);
            }
            return SphereBox(a.center, a.radius, b, out);
        case ShapeKind::Capsule:
            if (b.kind == ShapeKind::Capsule) {
                glm::vec3 ca, cb;
                // Two capsules come down to two balls at the nearest points of their segments, so
                // they get one contact even when lying side by side.
                ClosestBetweenSegments(SegmentStart(a), SegmentEnd(a), SegmentStart(b), SegmentEnd(b), ca, cb);
                return SpherePair(ca, a.radius, cb, b.radius, out);
            }
            return CapsuleBox(a, b, out);
        case ShapeKind::Box:
            return BoxBox(a, b, out);
    }
    return false;
}

bool RaySphere(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 c, float r, float& distance,
               glm::vec3& normal) {
    const glm::vec3 m = origin - c;
    // With a unit direction, the distance t to the surface solves t * t + 2 * b * t + cc = 0,
    // where b is negative while the ray approaches the centre.
    const float b = glm::dot(m, direction);
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f || b > 0.0f) return false;  // inside, or pointing away
    const float discriminant = b * b - cc;
    if (discriminant < 0.0f) return false;
    // The smaller root is where the ray enters. From 5 m away straight at a ball of radius 1, b is
    // -5, cc is 24 and the discriminant 1, so t is 4.
    const float t = -b - std::sqrt(discriminant);
    if (t > maxDistance) return false;
    // Rounding can push a start right at the surface slightly below zero.
    distance = std::max(t, 0.0f);
    normal = glm::normalize(origin + direction * distance - c);
    return true;
}

bool RayBox(glm::vec3 origin, glm::vec3 direction, float maxDistance, const Shape& box, float& distance,
            glm::vec3& normal) {
    const glm::vec3 o = ToBoxSpace(box, origin);
    // A start on the surface counts as inside too.
    if (glm::all(glm::lessThanEqual(glm::abs(o), box.half))) return false;
    const glm::vec3 d(glm::dot(direction, box.axis[0]), glm::dot(direction, box.axis[1]),
                      glm::dot(direction, box.axis[2]));
    // The ray is cut to its stretch between each pair of opposite faces in turn; it hits if
    // something is left after all three. enter grows, leave shrinks, and the axis that last raised
    // enter names the face that was hit.
    float enter = 0.0f;
    float leave = maxDistance;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // Running along this pair of faces, the ray is either between them all the way, which sets
        // no limit, or outside for good. Dividing by d[k] would blow up here.
        if (std::abs(d[k]) < Tiny) {
            if (std::abs(o[k]) > box.half[k]) return false;
            continue;
        }
        const float inverse = 1.0f / d[k];
        float t1 = (-box.half[k] - o[k]) * inverse;
        float t2 = (box.half[k] - o[k]) * inverse;
        // Moving up an axis, the ray comes in through the negative face. From x = -4 along +x at a
        // box of half size 1, t1 is 3 and t2 is 5, so the hit is at 3 m with the normal along -x.
        float sign = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > enter) {
            enter = t1;
            enterAxis = k;
            enterSign = sign;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    // No face was crossed ahead of the start, so there is no entry point to report.
    if (enterAxis < 0) return false;
    distance = enter;
    normal = box.axis[enterAxis] * enterSign;
    return true;
}

bool RayCapsule(glm::vec3 origin, glm::vec3 direction, float maxDistance, const Shape& capsule, float& distance,
                glm::vec3& normal) {
    const glm::vec3 a = SegmentStart(capsule);
    const glm::vec3 b = SegmentEnd(capsule);
    const float r = capsule.radius;
    // Checked once for the whole capsule, since a start inside the cylinder part may still lie
    // outside both end balls and would otherwise hit one from within.
    if (glm::length(origin - ClosestOnSegment(origin, a, b)) <= r) return false;
    bool hit = false;
    float best = maxDistance;
    glm::vec3 bestNormal(0.0f);
    const float length = 2.0f * capsule.half.y;
    if (length > Tiny) {
        const glm::vec3 u = capsule.axis[1];
        const glm::vec3 m = origin - a;
        // Taking out the part along the capsule's axis turns the side into a circle and the ray
        // into a line in a plane, which leaves a quadratic as for a sphere.
        const glm::vec3 dPerp = direction - u * glm::dot(direction, u);
        const glm::vec3 mPerp = m - u * glm::dot(m, u);
        const float qa = glm::dot(dPerp, dPerp);
        const float qb = glm::dot(mPerp, dPerp);
        const float qc = glm::dot(mPerp, mPerp) - r * r;
        const float discriminant = qb * qb - qa * qc;
        // A ray parallel to the axis leaves qa near zero; it can come in only through an end,
        // which the ball tests below handle.
        if (qa > Tiny && discriminant >= 0.0f) {
            const float t = (-qb - std::sqrt(discriminant)) / qa;
            const float along = glm::dot(m + direction * t, u);
            // The quadratic describes an endless cylinder, so a hit beyond either end of the
            // segment is refused and left to the end balls.
            if (t >= 0.0f && t <= best && along >= 0.0f && along <= length) {
                hit = true;
                best = t;
                bestNormal = glm::normalize(mPerp + dPerp * t);
            }
        }
    }
    float t = 0.0f;
    glm::vec3 n(0.0f);
    // The distance found so far is passed in as the limit, so an end ball replaces the side hit
    // only when it is nearer.
    if (RaySphere(origin, direction, best, a, r, t, n) && (!hit || t < best)) {
        hit = true;
        best = t;
        bestNormal = n;
    }
    if (RaySphere(origin, direction, best, b, r, t, n) && (!hit || t < best)) {
        hit = true;
        best = t;
        bestNormal = n;
    }
    if (!hit) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

}  // namespace

Shape Moved(const Shape& local, glm::vec3 translation, glm::quat rotation) {
    // The half sizes and the radius are copied as they are; no scale is applied here.
    Shape s = local;
    s.center = translation + rotation * local.center;
    for (int k = 0; k < 3; ++k) s.axis[k] = rotation * local.axis[k];
    return s;
}

Shape RelativeTo(const Shape& world, glm::vec3 origin, glm::quat rotation) {
    // Undoes Moved: for the same place and unit rotation, moving the result gives back the world
    // shape, apart from rounding.
    const glm::quat inverse = glm::inverse(rotation);
    Shape s = world;
    s.center = inverse * (world.center - origin);
    for (int k = 0; k < 3; ++k) s.axis[k] = inverse * world.axis[k];
    return s;
}

Bounds BoundsOf(const Shape& shape) {
    // Already the whole answer for a sphere and the round part of a capsule; a box overwrites all
    // three values.
    glm::vec3 reach(shape.radius);
    switch (shape.kind) {
        case ShapeKind::Box:
            for (int k = 0; k < 3; ++k) {
                // Along each world axis the half sizes add up by how far their axes lean that way.
                // A cube of half size 1 turned 45 degrees about y reaches about 1.414 in x and z
                // and stays at 1 in y.
                reach[k] = std::abs(shape.axis[0][k]) * shape.half.x + std::abs(shape.axis[1][k]) * shape.half.y +
                           std::abs(shape.axis[2][k]) * shape.half.z;
            }
            break;
        case ShapeKind::Capsule:
            reach += glm::abs(shape.axis[1]) * shape.half.y;
            break;
        case ShapeKind::Sphere:
            break;
    }
    return {shape.center - reach, shape.center + reach};
}

float SmallestHalfExtent(const Shape& shape) {
    if (shape.kind == ShapeKind::Box) return std::min(shape.half.x, std::min(shape.half.y, shape.half.z));
    // A capsule's segment only makes it longer, so its radius is the smallest half size, as for a
    // sphere.
    return shape.radius;
}

bool Collide(const Shape& a, const Shape& b, Manifold& out) {
    // Contacts from an earlier call are discarded, so a manifold can be used again without
    // clearing it.
    out.count = 0;
    if (Rank(a.kind) <= Rank(b.kind)) return CollideOrdered(a, b, out);
    // Each pair of kinds is written once; turn the normals round for the swapped order.
    const bool hit = CollideOrdered(b, a, out);
    // Only the normals depend on the order; positions and depths are the same seen from either
    // shape.
    for (int i = 0; i < out.count; ++i) out.points[i].normal = -out.points[i].normal;
    return hit;
}

bool Overlap(const Shape& a, const Shape& b) {
    // Two boxes skip the clipping. Other pairs go through Collide with contacts that are thrown
    // away.
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxesOverlap(a, b);
    Manifold scratch;
    return Collide(a, b, scratch);
}

// distance and normal are written on a hit only; after a miss they hold whatever the caller had in
// them.
bool RayShape(glm::vec3 origin, glm::vec3 unitDirection, float maxDistance, const Shape& shape, float& distance,
              glm::vec3& normal) {
    switch (shape.kind) {
        case ShapeKind::Sphere:
            return RaySphere(origin, unitDirection, maxDistance, shape.center, shape.radius, distance, normal);
        case ShapeKind::Box:
            return RayBox(origin, unitDirection, maxDistance, shape, distance, normal);
        case ShapeKind::Capsule:
            return RayCapsule(origin, unitDirection, maxDistance, shape, distance, normal);
    }
    return false;
}

bool RayBounds(glm::vec3 origin, glm::vec3 unitDirection, float maxDistance, const Bounds& box) {
    // Starting from zero makes a ray that begins inside the box pass, unlike in RayBox: the bounds
    // are looser than the shape, so a start within them can still be outside the shape itself.
    float enter = 0.0f;
    float leave = maxDistance;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(unitDirection[k]) < Tiny) {
            if (origin[k] < box.min[k] || origin[k] > box.max[k]) return false;
            continue;
        }
        const float inverse = 1.0f / unitDirection[k];
        float t1 = (box.min[k] - origin[k]) * inverse;
        float t2 = (box.max[k] - origin[k]) * inverse;
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        // Equal values pass, so a ray that just grazes an edge of the bounds still goes on to the
        // exact test.
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace detail
