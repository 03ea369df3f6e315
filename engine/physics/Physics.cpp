/*
 * Answers ray, sphere-cast and overlap queries against the Bullet world and passes layer-collision
 * settings on to it. A query syncs the world with the scene, then runs a Bullet test whose
 * callback filters twice: whole objects by their combined layers, then the one collider that was
 * hit. Hits become Found records, gathered one per collider in shared scratch lists or, for a
 * plain Raycast, kept as the single nearest. ToHit turns ray and sweep records into RaycastHit,
 * and result lists are sorted so their order does not depend on Bullet's.
 */
#include "engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// The cast makes the shift fill with zeros, so AllLayers (-1) works for every layer. The layer
// must be in 0..31.
bool InMask(int layerMask, int layer) {
    return (static_cast<uint32_t>(layerMask) >> layer) & 1u;
}

// A coarse test: a body's tag joins the layers of all its colliders, so a body with parts on
// layers 8 and 9 passes a mask for 9 alone. The callbacks therefore check the layer of the part
// actually hit with InMask.
bool ObjectInMask(const btCollisionObject* o, int layerMask) {
    const ObjectTag* t = PhysicsWorld::TagOf(o);
    return t && t->collides && (t->layers & static_cast<uint32_t>(layerMask));
}

struct Found {
    Collider* collider = nullptr;
    float fraction = 1;
    Vector3 normal{0};
    Vector3 point{0};
};

// The queries' own lists, kept for their capacity: queries never nest (no game code runs inside one).
// Sized up front: a query's first crowd of hits allocates nothing mid-battle.
template <class T>
std::vector<T> Reserved(size_t n) {
    std::vector<T> v;
    v.reserve(n);
    return v;
}
// Made with the program, not at the first query: a bomb's first blast comes mid-battle.
std::vector<Found> rayScratch = Reserved<Found>(128);
std::vector<Found> sweepScratch = Reserved<Found>(128);
std::vector<Found> overlapScratch = Reserved<Found>(128);
// Separate from sweepScratch, which is still being walked while the converted hits are gathered
// here.
std::vector<RaycastHit> sweptScratch = Reserved<RaycastHit>(128);
std::vector<Found>& RayScratch() { return rayScratch; }
std::vector<Found>& SweepScratch() { return sweepScratch; }
std::vector<Found>& OverlapScratch() { return overlapScratch; }
std::vector<RaycastHit>& SweptScratch() { return sweptScratch; }

// Keeps the nearest hit of each collider, in the order first met.
void Keep(std::vector<Found>& found, const Found& f) {
    for (Found& g : found)
        if (g.collider == f.collider) {
            // Only a strictly smaller fraction replaces the kept hit, so of equal ones the first
            // reported stays.
            if (f.fraction < g.fraction) g = f;
            return;
        }
    found.push_back(f);
}

struct RayHits final : btCollisionWorld::RayResultCallback {
    // Construction empties the shared list, so a second RayHits made while the first is still
    // being read would wipe its results.
    RayHits(int mask, bool nearestOnly) : layerMask(mask), nearest(nearestOnly) {
        found.clear();
        // Bullet's default ray test against boxes is off by up to the margin; GJK is exact.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectInMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in m_triangleIndex. With no shape
        // info the index is -1, and ColliderOf then finds a collider only if the object has just
        // one.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
        // A rejected hit returns the fraction unchanged, so it does not shorten the ray and hide
        // colliders behind it.
        if (!c || c->IsDestroying() || !InMask(layerMask, PhysicsWorld::LayerOf(r.m_collisionObject, child)))
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The point stays zero here because ToHit works it out from the fraction.
        const Found f{c, r.m_hitFraction, Gl(n), Vector3(0)};
        m_collisionObject = r.m_collisionObject;
        // When all hits are wanted the fraction is left at its starting value, so farther
        // colliders are still reported.
        if (!nearest) {
            Keep(found, f);
            return m_closestHitFraction;
        }
        if (!any || f.fraction < best.fraction) best = f;
        any = true;
        // Shortening the ray lets Bullet skip whatever lies beyond this hit. After a hit at 0.4,
        // one at 0.7 no longer matters.
        m_closestHitFraction = f.fraction;
        return m_closestHitFraction;
    }
    int layerMask;
    bool nearest;
    std::vector<Found>& found = RayScratch();  // every hit, unless nearest
    Found best{};              // the nearest hit, if any
    bool any = false;
};

struct SweepHits final : btCollisionWorld::ConvexResultCallback {
    explicit SweepHits(int mask) : layerMask(mask) { found.clear(); }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectInMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, child);
        if (!c || c->IsDestroying() ||
            !InMask(layerMask, PhysicsWorld::LayerOf(r.m_hitCollisionObject, child)))
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Unlike a ray, a sweep keeps Bullet's contact point: the fraction only gives the sphere's
        // centre, which is a radius away from the surface touched. The closest fraction is never
        // lowered, so the sweep goes on to its end.
        Keep(found, Found{c, r.m_hitFraction, Gl(n), Gl(r.m_hitPointLocal)});
        return m_closestHitFraction;
    }
    int layerMask;
    std::vector<Found>& found = SweepScratch();
};

struct OverlapHits final : btCollisionWorld::ContactResultCallback {
    OverlapHits(const btCollisionObject& p, int mask) : probe(p), layerMask(mask) { found.clear(); }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectInMask(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes; zero or less means they touch or
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may report the pair in either order, so the other object, its child index and its
        // contact point must all be taken from the side that is not the probe.
        const bool probeFirst = w0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const int child = probeFirst ? index1 : index0;
        Collider* c = PhysicsWorld::ColliderOf(other, child);
        if (!c || c->IsDestroying() || !InMask(layerMask, PhysicsWorld::LayerOf(other, child))) return 0;
        const btVector3 p = probeFirst ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
        // Every overlap has fraction 0, so Keep retains the first contact point reported for a
        // collider.
        Keep(found, Found{c, 0, Vector3(0), Gl(p)});
        return 0;
    }
    const btCollisionObject& probe;
    int layerMask;
    std::vector<Found>& found = OverlapScratch();
};

// Needs a unit `dir` and the same length the test was run with, since fractions are parts of it:
// 0.25 of 40 gives a distance of 10. The collider must not be null.
RaycastHit ToHit(const Found& f, const Vector3& origin, const Vector3& dir, float length) {
    RaycastHit h;
    h.distance = f.fraction * length;
    h.point = origin + dir * h.distance;
    h.normal = f.normal;
    h.collider = f.collider;
    h.rigidbody = f.collider->attachedRigidbody();
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &f.collider->transform();
    return h;
}

// A collider comes once, so (distance, serial) is a total order: a plain sort, which needs no buffer.
void SortByDistance(std::vector<RaycastHit>::iterator begin, std::vector<RaycastHit>::iterator end) {
    std::sort(begin, end, [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->serial() < b.collider->serial();
    });
}

// Normalises the direction; false when there is none or no distance to cover.
bool Direction(const Vector3& direction, float maxDistance, Vector3& dir) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that a NaN length fails too. An infinite maxDistance
    // passes and is made finite later by QueryLength. On failure `dir` is left as it was.
    if (!(len > 1e-12f) || !(maxDistance > 0) || std::isnan(maxDistance)) return false;
    dir = direction / len;
    return true;
}

void CastRay(std::vector<RaycastHit>& hits, const Vector3& origin, const Vector3& direction, float maxDistance,
             int layerMask) {
    hits.clear();
    Vector3 dir;
    if (!Direction(direction, maxDistance, dir)) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    // Must come before both QueryLength, which reads the world's bounds, and the test itself, or
    // objects moved since the last step would be found at their old places.
    w.SyncForQuery();
    // An infinite distance becomes the reach to the farthest corner of the world's bounds plus 1,
    // because Bullet needs a finite end point. A finite distance is used as given.
    const float length = w.QueryLength(Bt(origin), maxDistance);
    RayHits cb(layerMask, false);
    w.World().rayTest(Bt(origin), Bt(origin + dir * length), cb);
    for (const Found& f : cb.found) hits.push_back(ToHit(f, origin, dir, length));
    SortByDistance(hits.begin(), hits.end());
}

// The nearest hit alone, kept without a list: a pick every frame allocates nothing.
bool NearestRay(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, RaycastHit* hit) {
    Vector3 dir;
    if (!Direction(direction, maxDistance, dir)) return false;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncForQuery();
    const float length = w.QueryLength(Bt(origin), maxDistance);
    RayHits cb(layerMask, true);
    w.World().rayTest(Bt(origin), Bt(origin + dir * length), cb);
    if (!cb.any) return false;
    // Written only on a hit, so after a miss the caller's RaycastHit still holds its former
    // values.
    if (hit) *hit = ToHit(cb.best, origin, dir, length);
    return true;
}

// Does not sync, so callers must do that first. The returned list is the shared one and holds only
// until the next call.
const std::vector<Found>& Overlaps(const Vector3& center, float radius, int layerMask) {
    // The floor keeps a zero or negative radius a valid, tiny sphere.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    // The probe and its shape live on the stack: contactTest uses them during the call without
    // adding the probe to the world.
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    OverlapHits cb(probe, layerMask);
    PhysicsWorld::Get().World().contactTest(&probe, cb);
    return cb.found;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    return NearestRay(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    return NearestRay(origin, direction, maxDistance, layerMask, nullptr);
}

void Physics::Prepare(GameObject& root) { PhysicsWorld::Get().Prepare(root); }

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    CastRay(hits, origin, direction, maxDistance, layerMask);
    return hits;
}

void Physics::RaycastAll(std::vector<RaycastHit>& hits, const Vector3& origin, const Vector3& direction,
                         float maxDistance, int layerMask) {
    CastRay(hits, origin, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    SphereCastAll(hits, origin, radius, direction, maxDistance, layerMask);
    return hits;
}

void Physics::SphereCastAll(std::vector<RaycastHit>& hits, const Vector3& origin, float radius,
                            const Vector3& direction, float maxDistance, int layerMask) {
    // The list is filled in two parts, each sorted on its own: colliders touched at the start,
    // then those met along the way.
    hits.clear();
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncForQuery();
    Vector3 dir(0, 0, 0);
    // Without a usable direction or distance the overlaps are still reported. `dir` then stays
    // zero, and so do their normals.
    const bool sweeps = Direction(direction, maxDistance, dir);
    for (const Found& f : Overlaps(origin, radius, layerMask)) {
        // Length 0 gives distance 0 but would also put the point at the origin, so the contact
        // point replaces it below.
        RaycastHit h = ToHit(f, origin, dir, 0);
        h.point = f.point;
        h.normal = -dir;
        hits.push_back(h);
    }
    // All distances are 0 here, so the serial alone decides the order.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.collider->serial() < b.collider->serial();
    });
    if (!sweeps) return;

    const float length = w.QueryLength(Bt(origin), maxDistance);
    btSphereShape sphere(std::max(radius, 1e-4f));
    SweepHits cb(layerMask);
    const btTransform from(btQuaternion::getIdentity(), Bt(origin));
    const btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * length));
    w.World().convexSweepTest(&sphere, from, to, cb);
    std::vector<RaycastHit>& swept = SweptScratch();
    swept.clear();
    for (const Found& f : cb.found) {
        // The sweep can report a collider the sphere already overlaps at its start; skipping those
        // keeps each collider to one entry, the one with distance 0.
        const bool overlapped = std::any_of(hits.begin(), hits.end(),
                                            [&](const RaycastHit& h) { return h.collider == f.collider; });
        if (overlapped) continue;
        RaycastHit h = ToHit(f, origin, dir, length);
        h.point = f.point;
        swept.push_back(h);
    }
    SortByDistance(swept.begin(), swept.end());
    // Appended after sorting, so the starting overlaps stay in front.
    hits.insert(hits.end(), swept.begin(), swept.end());
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    PhysicsWorld::Get().SyncForQuery();
    std::vector<Collider*> out;
    for (const Found& f : Overlaps(center, radius, layerMask)) out.push_back(f.collider);
    // Bullet's reporting order follows its internal pairs; sorting by serial gives callers a
    // repeatable one.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return out;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Both numbers become array indices and shift counts in SetLayerCollision, which does not
    // check them itself.
    if (layer1 < 0 || layer1 >= LayerMask::LayerCount || layer2 < 0 || layer2 >= LayerMask::LayerCount) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be in 0..31, got " + std::to_string(layer1) +
                   " and " + std::to_string(layer2));
        return;
    }
    // The world stores which layers collide, hence the negation. It sets both directions of the
    // pair, and existing contacts follow the change at the next sync.
    PhysicsWorld::Get().SetLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Layers out of range count as not ignored, with no log entry, unlike in the setter.
    if (layer1 < 0 || layer1 >= LayerMask::LayerCount || layer2 < 0 || layer2 >= LayerMask::LayerCount)
        return false;
    return !PhysicsWorld::Get().LayersCollide(layer1, layer2);
}

}  // namespace engine
