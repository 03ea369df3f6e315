#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigid body, or null when static
    Transform* transform = nullptr;  // the rigid body's transform if any, else the collider's
};

// World settings and queries. Queries see the scene as it is when they are called.
class Physics final {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Shared by every body and by anything that predicts a flight. Back to the default on reset.
    static inline Vector3 gravity{0, -9.81f, 0};

    // Nearest collider along the ray, triggers included.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    // The same into `hits` (cleared first), so a kept list lends its capacity.
    static void RaycastAll(std::vector<RaycastHit>& hits, const Vector3& origin, const Vector3& direction,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // Every collider the swept sphere touches, nearest first. Those overlapping the sphere at the
    // start come first with distance 0 and the normal against the sweep.
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius,
                                                 const Vector3& direction, float maxDistance = Infinity,
                                                 int layerMask = DefaultRaycastLayers);
    static void SphereCastAll(std::vector<RaycastHit>& hits, const Vector3& origin, float radius,
                              const Vector3& direction, float maxDistance = Infinity,
                              int layerMask = DefaultRaycastLayers);
    // Every collider overlapping the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = AllLayers);

    // Makes ahead the physics side of the bodies, colliders and joints under `root`, which may be
    // inactive: objects built to wait (a wave to come) then join the world without the heap.
    static void Prepare(GameObject& root);

    // The layer collision matrix, symmetric; by default every pair collides.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine
