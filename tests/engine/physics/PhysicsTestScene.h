/*
 * Resets the global runtime around each test, fills it with simple objects and advances it in
 * fixed steps. The builders return references to components living in that runtime, and a test
 * sets masses, sizes or flags on them before its first step or query. A ContactLog added to an
 * object records the contact calls made on it.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"

namespace physics_test {

using namespace engine;

constexpr float kDt = 0.02f;  // one frame of this length is exactly one physics step

// Records the contact calls an object receives.
class ContactLog final : public Component {
public:
    // Bare addresses, to be compared rather than followed once the other object may be gone.
    std::vector<Collider*> triggers;
    std::vector<Collision> collisions;
    std::function<void(Collider&)> onTrigger;
    std::function<void(const Collision&)> onCollision;

    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(&other);
        // The entry is stored first, so the callback already finds it in the list.
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        if (onCollision) onCollision(c);
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }

    static void Steps(int n) {
        for (int i = 0; i < n; ++i) Runtime::Step(kDt);
    }

    // The position is a world position even under a parent.
    static GameObject& Object(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
        GameObject& o = Runtime::CreateObject(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
    // A static box whose top face is at the object's y.
    static BoxCollider& Floor(const std::string& name = "floor", float topY = 0, float size = 20) {
        GameObject& o = Object(name, Vector3(0, topY, 0));
        BoxCollider& b = o.AddComponent<BoxCollider>();
        b.size = Vector3(size, 1, size);
        b.center = Vector3(0, -0.5f, 0);
        return b;
    }
    static BoxCollider& Box(const std::string& name, const Vector3& position, const Vector3& size) {
        BoxCollider& b = Object(name, position).AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    // Mass stays at its default of 1, so an impulse of 2 gives speed 2.
    static Rigidbody& Ball(const std::string& name, const Vector3& position, float radius = 0.5f) {
        GameObject& o = Object(name, position);
        o.AddComponent<SphereCollider>().radius = radius;
        return o.AddComponent<Rigidbody>();
    }
};

}  // namespace physics_test
