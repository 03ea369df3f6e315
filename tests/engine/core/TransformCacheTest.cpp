// The cached world pose and active state must always read as if computed afresh.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// The world matrix straight from the local values, no cache involved.
Matrix4 Reference(const Transform& t) {
    // A point is scaled first, then turned, then moved; the parent's matrix goes on the left
    // below, so the recursion climbs until a transform has no parent.
    const Matrix4 local = glm::translate(Matrix4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(Matrix4(1), t.localScale());
    return t.parent() ? Reference(*t.parent()) * local : local;
}

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(glm::distance(a, b), 0, 1e-4f) << what << " (" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                               << b.x << ", " << b.y << ", " << b.z << ")";
}

class TransformCacheTest : public ::testing::Test {
protected:
    // The stamp test also calls this by hand for each row, so it starts with a Reset and points
    // the members at new objects. References taken before such a call must not be used after it.
    void SetUp() override {
        Runtime::Reset();
        root = &Runtime::CreateObject("root");
        mid = &Runtime::CreateObject("mid", &root->transform());
        leaf = &Runtime::CreateObject("leaf", &mid->transform());
        other = &Runtime::CreateObject("other");
        mid->transform().SetLocalPosition({1, 0, 0});
        leaf->transform().SetLocalPosition({0, 2, 0});
        other->transform().SetLocalPosition({0, 0, 5});
        other->transform().SetLocalEulerAngles({0, 90, 0});
    }
    void TearDown() override { Runtime::Reset(); }
    Transform& Root() const { return root->transform(); }
    Transform& Mid() const { return mid->transform(); }
    Transform& Leaf() const { return leaf->transform(); }
    Transform& Other() const { return other->transform(); }

    GameObject* root = nullptr;
    GameObject* mid = nullptr;
    GameObject* leaf = nullptr;
    GameObject* other = nullptr;
};

TEST_F(TransformCacheTest, MovingAParentMovesItsChildrensCachedPose) {
    ExpectNear(Leaf().position(), {1, 2, 0}, "before");  // cached now
    Root().SetLocalPosition({10, 0, 0});
    ExpectNear(Leaf().position(), {11, 2, 0}, "parent moved");
    Root().SetLocalEulerAngles({0, 0, 90});
    // The local offsets add up to (1, 2, 0). A quarter turn about z makes that (-2, 1, 0), and the
    // root at x = 10 brings it to (8, 1, 0).
    ExpectNear(Leaf().position(), {8, 1, 0}, "parent turned");
    EXPECT_NEAR(glm::dot(Leaf().up(), Vector3(-1, 0, 0)), 1, 1e-4f);
    Mid().SetLocalScale({3, 3, 3});
    ExpectNear(Leaf().lossyScale(), {3, 3, 3}, "middle scaled");
    // Mid's scale stretches leaf's offset from 2 to 6 but not mid's own: (1, 6, 0) turns into (-6,
    // 1, 0), and adding 10 in x gives (4, 1, 0).
    ExpectNear(Leaf().position(), {4, 1, 0}, "middle scaled");
    // Setting the world position of a cached child goes through its parent's fresh inverse.
    Leaf().SetPosition({0, 0, 0});
    ExpectNear(Leaf().position(), {0, 0, 0}, "placed in world");
    ExpectNear(Leaf().InverseTransformPoint(Vector3(0, 0, 0)), {0, 0, 0}, "inverse");
}

TEST_F(TransformCacheTest, ReparentingFollowsTheNewParentOnly) {
    ExpectNear(Leaf().position(), {1, 2, 0}, "before");
    Leaf().SetParent(&Other(), true);
    ExpectNear(Leaf().position(), {1, 2, 0}, "world pose kept");
    Root().SetLocalPosition({-50, 0, 0});
    ExpectNear(Leaf().position(), {1, 2, 0}, "old parent moved");
    // Other is turned by 90 degrees but has no parent, so its own move of 1 along z is in world
    // axes and shifts leaf by the same amount.
    Other().SetLocalPosition({0, 0, 6});
    ExpectNear(Leaf().position(), {1, 2, 1}, "new parent moved");

    const Vector3 local = Leaf().localPosition();
    // With false the local values stay and the world pose may jump. The local position is compared
    // exactly, because it must not be recomputed.
    Leaf().SetParent(&Root(), false);
    EXPECT_EQ(Leaf().localPosition(), local);
    ExpectNear(Leaf().position(), Vector3(Reference(Leaf())[3]), "local values kept");
    Leaf().SetParent(nullptr);
    Root().SetLocalPosition({0, 0, 0});
    ExpectNear(Leaf().position(), Vector3(Reference(Leaf())[3]), "a root of its own");
}

TEST_F(TransformCacheTest, PoseVersionMovesWithEveryChangeAboveAndNotOnSameValues) {
    (void)Leaf().position();
    const uint32_t start = Leaf().poseVersion();
    Mid().SetLocalPosition(Mid().localPosition());
    (void)Leaf().position();
    EXPECT_EQ(Leaf().poseVersion(), start) << "same value is no change";
    Root().SetLocalRotation(Euler(0, 10, 0));
    (void)Leaf().position();
    const uint32_t turned = Leaf().poseVersion();
    EXPECT_NE(turned, start);
    const uint32_t hierarchy = Leaf().hierarchyVersion();
    // Leaf keeps mid as its parent; the change is one level up and must still show in both of
    // leaf's versions.
    Mid().SetParent(&Other());
    EXPECT_NE(Leaf().poseVersion(), turned);
    EXPECT_NE(Leaf().hierarchyVersion(), hierarchy);
}

// A cache of a subtree notes its stamp and advances the clock; each kind of change below must show.
TEST_F(TransformCacheTest, SubtreeStampsShowChangesBelowAndStopAtABoundary) {
    using Edit = std::function<void()>;
    enum Seen { None = 0, Structure = 1, Poses = 2, Both = 3 };
    // One row of the table: prepare runs before the stamps are noted, so its effect does not
    // count, and apply runs after. The bits of seenAtRoot say which of the root's two stamps must
    // differ.
    struct Change { const char* what; Edit prepare; Edit apply; Seen seenAtRoot; };
    const Edit nothing = [] {};
    // The lambdas hold this and look the members up when they run, so they act on the objects of
    // the latest SetUp and not on those present when the table was built.
    const Change changes[] = {
        {"a grandchild moved", nothing, [this] { Leaf().SetLocalPosition({3, 0, 0}); }, Poses},
        {"a child turned off", nothing, [this] { mid->SetActive(false); }, Structure},
        {"a child left", nothing, [this] { Mid().SetParent(nullptr); }, Structure},
        {"a child came", nothing, [this] { Other().SetParent(&Root()); }, Both},
        {"a component added below", nothing, [this] { leaf->AddComponent<Component>(); }, Structure},
        {"a component disabled below", [this] { leaf->AddComponent<Component>(); },
         [this] { leaf->Components().back()->SetEnabled(false); }, Structure},
        {"a component destroyed below", [this] { leaf->AddComponent<Component>(); },
         [this] { Runtime::Destroy(*leaf->Components().back()); }, Structure},
        {"the root itself moved", nothing, [this] { Root().SetLocalPosition({0, 9, 0}); }, None},
        {"below a boundary, its own pose too", [this] { Mid().SetStampBoundary(true); },
         [this] {
             Leaf().SetLocalPosition({4, 0, 0});
             Mid().SetLocalPosition({0, 0, 1});
             leaf->SetActive(false);
         },
         None},
        {"a boundary ceasing to be one", [this] { Mid().SetStampBoundary(true); },
         [this] { Mid().SetStampBoundary(false); }, Both},
    };
    for (const Change& c : changes) {
        SetUp();
        c.prepare();
        // Note, advance, edit: the order matters, because an edit made before the clock moves
        // could carry the stamp just noted and pass for no change.
        const uint64_t structure = Root().structureStamp(), poses = Root().posesStamp();
        Transform::AdvanceChangeClock();
        c.apply();
        // Both directions are checked: Poses is 2, so 2 & Structure is 0 and the structure stamp
        // must stay as noted, while 2 & Poses is not 0 and the poses stamp must differ.
        EXPECT_EQ(Root().structureStamp() != structure, (c.seenAtRoot & Structure) != 0) << c.what;
        EXPECT_EQ(Root().posesStamp() != poses, (c.seenAtRoot & Poses) != 0) << c.what;
    }
}

// Random edits and reads in any order: the cache must match a fresh computation each time.
TEST_F(TransformCacheTest, RandomEditsAlwaysReadAsAFreshComputation) {
    Random::InitState(7);
    Transform* nodes[] = {&Root(), &Mid(), &Leaf(), &Other()};
    for (int step = 0; step < 400; ++step) {
        // The integer Range has to leave out its upper bound, since index 4 is past the array. In
        // the same way the switch gets 0 to 5, and 5 lands in default.
        Transform& t = *nodes[Random::Range(0, 4)];
        switch (Random::Range(0, 6)) {
            case 0: t.SetLocalPosition({Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f), 0}); break;
            case 1: t.SetLocalEulerAngles({0, Random::Range(0.0f, 360.0f), Random::Range(0.0f, 90.0f)}); break;
            // One number for the three axes keeps the scale uniform, so turned children get no
            // shear, and at least 0.5, so a parent's matrix can be inverted for SetPosition.
            case 2: t.SetLocalScale(Vector3(Random::Range(0.5f, 2.0f))); break;
            case 3: t.SetPosition({Random::Range(-5.0f, 5.0f), 1, 2}); break;
            case 4: {
                Transform& p = *nodes[Random::Range(0, 4)];
                // Putting t under its own descendant would close a loop and Reference would never
                // end, so such a pick is skipped. Otherwise one time in three t becomes a root,
                // and half the time the world pose is kept.
                if (!p.IsChildOf(t)) t.SetParent(Random::Range(0, 3) == 0 ? nullptr : &p, Random::Range(0, 2) == 0);
                break;
            }
            default: t.Rotate({0, 15, 0}, Space::World); break;
        }
        Transform& read = *nodes[Random::Range(0, 4)];
        const Matrix4 want = Reference(read);
        ExpectNear(read.position(), Vector3(want[3]), "position");
        // The position shows just the last column of the matrix; a point off the origin also
        // brings in rotation and scale.
        ExpectNear(read.TransformPoint({1, 1, 1}), Vector3(want * Vector4(1, 1, 1, 1)), "point");
        ASSERT_FALSE(HasFailure()) << "step " << step;
    }
}

TEST_F(TransformCacheTest, ActiveInHierarchyFollowsParentsAndReparenting) {
    mid->SetActive(false);
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());

    leaf->SetActive(false);
    mid->SetActive(true);
    EXPECT_TRUE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy()) << "its own flag still holds it off";
    leaf->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());

    other->SetActive(false);
    // Neither mid nor leaf has its own flag changed here; the inactive new parent alone turns both
    // off, and leaving it turns them on again.
    Mid().SetParent(&Other());
    EXPECT_FALSE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    Mid().SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy());
    EXPECT_EQ(Runtime::Find("leaf"), leaf);
}

}  // namespace
