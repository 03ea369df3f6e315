/*
 * Checks ray, sphere-sweep and sphere-overlap queries, and the layer masks that filter them, on
 * small scenes whose hit points can be worked out by hand. The scene tests build colliders through
 * the shared fixture and query at once with no step between, so a query has to notice created,
 * moved, reshaped and disabled colliders by itself. Box sizes are full extents, so a face lies
 * half a size from the centre.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

using QueryTest = PhysicsScene;

// Names must match exactly, and an unknown one gives -1. No scene is needed, hence a plain TEST
// without the fixture.
TEST(LayerMask, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("GroundArrows"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Enemie"), 12);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(11), "AllArrows");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask({"Default", "AllArrows", "Enemie"}), (1 << 0) | (1 << 11) | (1 << 12));
    // The capture has to exist before the call whose warning it is to catch.
    LogCapture log;
    // An unknown name adds no bit and does not spoil the rest: only bit 9, for "Player", is set.
    // Shifting by the -1 that the lookup returns would be undefined.
    EXPECT_EQ(LayerMask::GetMask({"Player", "Nope"}), 1 << 9);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LayerMask: no layer named 'Nope'"));
}

TEST_F(QueryTest, RaycastDownFindsBoxFloor) {
    BoxCollider& floor = Floor("floor", 1.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(2, 6, -3), Vector3(0, -1, 0), hit));  // no step needed
    EXPECT_EQ(hit.collider, &floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &floor.transform());
    // The ray starts at y 6 and the top face is at 1.5, so it travels 4.5. The two limits below,
    // 4.4 and 4.6, fall on either side of that.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 2, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);

    EXPECT_FALSE(Physics::Raycast(Vector3(2, 6, -3), Vector3(0, -1, 0), hit, 4.4f));
    EXPECT_TRUE(Physics::Raycast(Vector3(2, 6, -3), Vector3(0, -1, 0), hit, 4.6f));
    EXPECT_FALSE(Physics::Raycast(Vector3(2, 6, -3), Vector3(0, 1, 0), hit));
    // The floor reaches 10 from its centre, so x = 50 is past its edge.
    EXPECT_FALSE(Physics::Raycast(Vector3(50, 6, 0), Vector3(0, -1, 0), hit));
    // A zero direction cannot be normalised and has to count as a miss.
    EXPECT_FALSE(Physics::Raycast(Vector3(2, 6, -3), Vector3(0, 0, 0), hit));
}

TEST_F(QueryTest, RayStartingInsideAColliderPassesThroughIt) {
    // An archer looks for its floor from inside its own body shape.
    BoxCollider& floor = Floor();
    GameObject& archer = Object("archer", Vector3(0, 0, 0));
    CapsuleCollider& body = archer.AddComponent<CapsuleCollider>();
    body.center = Vector3(0, 1, 0);
    body.radius = 0.4f;
    body.height = 2;
    RaycastHit hit;
    // The start, y 0.1, is inside the capsule, which spans y 0 to 2 at radius 0.4. Were the
    // archer's own shape reported, the floor would not be found.
    ASSERT_TRUE(
        Physics::Raycast(archer.transform().position() + Vector3(0, 0.1f, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &floor);
    EXPECT_NEAR(hit.distance, 0.1f, 1e-3f);
    // Starting from the middle of the capsule, the list too must leave it out and hold just the
    // floor.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0, 1, 0), Vector3(0, -1, 0)).size(), 1u);
}

TEST_F(QueryTest, RaycastGivesNearestAndSeesTheSceneAsItIsNow) {
    Floor();
    BoxCollider& crate = Box("crate", Vector3(0, 1, 0), Vector3(1, 2, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &crate);
    // The crate is 2 high around y 1, so its top is at 2; moved to y 4 below, its top is at 5.
    EXPECT_NEAR(hit.point.y, 2, 1e-3f);
    crate.transform().SetPosition(Vector3(0, 4, 0));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 5, 1e-3f);
    // Disabling the collider alone is enough to uncover the floor, though its object stays active.
    crate.SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
}

// Both colliders lie under the same ray, the zone's top at 3.5 and the floor's at 0, so the
// collider reported shows which one the mask let through.
TEST_F(QueryTest, RaycastHonoursLayerMaskAndHitsTriggers) {
    BoxCollider& floor = Floor();
    // The layer belongs to the object, not to the collider.
    floor.gameObject().layer = LayerMask::NameToLayer("Player");
    BoxCollider& zone = Box("zone", Vector3(0, 3, 0), Vector3(2, 1, 2));
    zone.isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &zone);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, Physics::Infinity,
                                 LayerMask::GetMask({"Player"})));
    EXPECT_EQ(hit.collider, &floor);
    // Neither collider is on these layers, so the ray meets nothing.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, Physics::Infinity,
                                  LayerMask::GetMask({"Enemie", "UI"})));
    // The default mask leaves out "Ignore Raycast", as the engine this stands in for does.
    zone.gameObject().layer = 2;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &floor);
    // An explicit mask of all layers brings the zone back, which shows that only the default mask
    // had hidden it.
    ASSERT_TRUE(
        Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider, &zone);
}

// One ray hit gives two answers: the collider is the child's own, while the body and transform are
// those of the parent that carries the Rigidbody.
TEST_F(QueryTest, RaycastNamesTheChildColliderOfACompoundBody) {
    GameObject& body = Object("body", Vector3(0, 5, 0));
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    body.AddComponent<SphereCollider>().radius = 0.5f;
    GameObject& arm = Object("arm", Vector3(3, 5, 0), &body.transform());
    BoxCollider& armBox = arm.AddComponent<BoxCollider>();
    arm.layer = 9;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, &armBox);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(hit.transform, &body.transform());
    // The arm's box keeps its default size of 1 around y 5, so its top is at 5.5.
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
    // The child's own layer counts, not the body's.
    EXPECT_FALSE(Physics::Raycast(Vector3(3, 10, 0), Vector3(0, -1, 0), hit, Physics::Infinity, 1 << 0));
    // The same mask finds the sphere on the parent, which is still on layer 0.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, Physics::Infinity, 1 << 0));
    EXPECT_NE(hit.collider, &armBox);
}

TEST_F(QueryTest, RaycastAllReturnsEveryColliderNearestFirst) {
    Floor();
    Box("a", Vector3(0, 2, 0), Vector3(1, 0.5f, 1));
    Box("b", Vector3(0, 4, 0), Vector3(1, 0.5f, 1));
    // The direction has length 2 on purpose: distances must still come out in world units.
    std::vector<RaycastHit> hits = Physics::RaycastAll(Vector3(0, 10, 0), Vector3(0, -2, 0));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "b");
    EXPECT_EQ(hits[1].collider->gameObject().name, "a");
    EXPECT_EQ(hits[2].collider->gameObject().name, "floor");
    // The top of "a" is at 2 + 0.25, so the ray travels 7.75. Scaled by the direction's length it
    // would be half that.
    EXPECT_NEAR(hits[1].distance, 10 - 2.25f, 1e-3f);
}

TEST_F(QueryTest, SphereSweepReturnsAllHitsIncludingThoseOverlappingAtStart) {
    BoxCollider& floor = Floor();
    BoxCollider& inside =
        Box("inside", Vector3(0.5f, 5, 0), Vector3(0.5f));  // within the sphere at the start
    BoxCollider& below = Box("below", Vector3(0, 2, 0), Vector3(0.5f));
    BoxCollider& side = Box("side", Vector3(1.2f, 3, 0), Vector3(0.5f));  // grazed by the sweep only
    Box("away", Vector3(5, 3, 0), Vector3(0.5f));
    BoxCollider& masked = Box("masked", Vector3(0, 3.5f, 0.3f), Vector3(0.3f));
    masked.gameObject().layer = 12;

    // The sphere has radius 1 and its centre goes from y 5 down to 0.5. It first touches "side"
    // after about 1.44, "below" after 1.75 and the floor after 4, which fixes the expected order.
    // "away" begins at x 4.75, out of reach.
    std::vector<RaycastHit> hits =
        Physics::SphereCastAll(Vector3(0, 5, 0), 1, Vector3(0, -1, 0), 4.5f, Physics::AllLayers & ~(1 << 12));
    std::vector<Collider*> got;
    for (const RaycastHit& h : hits) got.push_back(h.collider);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], &inside);
    // A collider overlapped at the start has no first moment of touch, so it is reported at
    // distance 0 with a normal pointing back against the sweep.
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[0].normal, Vector3(0, 1, 0));
    EXPECT_EQ(got[1], &side);
    EXPECT_EQ(got[2], &below);
    // The distance is how far the sphere's centre travels, hence the extra 1 for its radius: it
    // stops at y 3.25, above the top at 2.25.
    EXPECT_NEAR(hits[2].distance, 5 - 2.25f - 1, 1e-2f);
    EXPECT_EQ(got[3], &floor);
    EXPECT_NEAR(hits[3].distance, 4, 1e-2f);
    EXPECT_TRUE(std::is_sorted(hits.begin() + 1, hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    }));

    // A shorter sweep stops before the floor; the blast mask of the game keeps "Enemie".
    hits = Physics::SphereCastAll(Vector3(0, 5, 0), 1, Vector3(0, -1, 0), 2, LayerMask::GetMask({"Enemie"}));
    // The box lies near y 3.5, touched well within 2 units. It was kept out of the first sweep by
    // its layer alone.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, &masked);
}

TEST_F(QueryTest, OverlapSphereFindsTouchingColliders) {
    Floor();
    BoxCollider& near = Box("near", Vector3(1, 1, 0), Vector3(1));
    Box("far", Vector3(6, 1, 0), Vector3(1));
    // ~1 clears bit 0 and keeps the other layers.
    std::vector<Collider*> got = Physics::OverlapSphere(Vector3(0, 1, 0), 0.8f, ~1);
    EXPECT_TRUE(got.empty());  // both are on layer 0, left out of the mask
    // The sphere reaches x 0.8, past the near box's face at 0.5, but only down to y 0.2, so it
    // stays clear of the floor.
    got = Physics::OverlapSphere(Vector3(0, 1, 0), 0.8f);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], &near);
}

// The parent's uneven scale of (2, 3, 2) shows which axis feeds which measure: the height takes
// the scale along the capsule, the radius the larger of the two across it.
TEST_F(QueryTest, ScaleAndCentreShapeTheCollider) {
    GameObject& parent = Object("parent", Vector3(0, 0, 0));
    parent.transform().SetLocalScale(Vector3(2, 3, 2));
    GameObject& o = Object("o", Vector3(0, 0, 0), &parent.transform());
    CapsuleCollider& cap = o.AddComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 4;  // 12 tall once scaled, radius 1
    cap.direction = 1;
    cap.center = Vector3(0, 1, 0);  // 3 up once scaled
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 20, 0), Vector3(0, -1, 0), hit));
    // The height counts the round ends, so the top is 3 + 12 / 2 = 9; adding the radius on top
    // would give 10.
    EXPECT_NEAR(hit.point.y, 3 + 6, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 3, 0), Vector3(-1, 0, 0), hit));
    EXPECT_NEAR(hit.point.x, 1, 1e-3f);
    cap.direction = 0;  // now along x: 8 long, radius 1.5 (the larger cross scale)
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 3, 0), Vector3(-1, 0, 0), hit));
    // Height 4 times the x scale 2 is 8, so the end lies at x 4.
    EXPECT_NEAR(hit.point.x, 4, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 20, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 3 + 1.5f, 1e-3f);
}

}  // namespace
