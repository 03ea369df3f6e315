/*
 * Drives the Transform shortcuts (move, scale, rotate, punch, shake) on a child of a moved and
 * turned parent, with 60 frames to a one-second tween. PunchTrace and Shake record the offset from
 * the start after each frame, and the tests then judge the whole trace: bounds, decay, sign
 * changes and the exact return. Other tests check that shortcuts on one transform combine, that
 * they can be killed by transform, and that they die with their object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

bool SameRotation(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the abs. For unit quaternions the dot is the cosine of
    // half the angle between them, so this limit allows about 0.5 degrees.
    return std::abs(glm::dot(a, b)) > 1 - 1e-5f;
}

// A child under a moved, turned and scaled parent, so world and local values differ.
class TransformTweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // Shakes draw from Random; a fixed seed keeps each run repeatable.
        Random::InitState(5);
        GameObject& p = Runtime::CreateObject("parent");
        p.transform().SetLocalPosition(Vector3(10, 0, 0));
        p.transform().SetLocalRotation(Euler(0, 90, 0));
        GameObject& c = Runtime::CreateObject("child", &p.transform());
        c.transform().SetLocalPosition(Vector3(1, 2, 3));
        parent = &p.transform();
        child = &c.transform();
    }
    void TearDown() override { Runtime::Reset(); }

    Transform* parent = nullptr;
    Transform* child = nullptr;
};

// One shortcut to run: make starts it, reached tells whether the transform holds the end value.
struct EndCase {
    const char* name;
    std::function<TweenRef(Transform&)> make;
    std::function<bool(const Transform&)> reached;
};

TEST_F(TransformTweensTest, ShortcutsReachTheirEndValues) {
    const Quaternion turned = Euler(30, 60, 0);
    // World positions allow 1e-4 because the value passes through the parent's transform and back;
    // local positions and scales compare exactly. DOLocalMoveY also expects x and z untouched.
    const EndCase cases[] = {
        {"DOMove", [](Transform& t) { return Tweens::DOMove(t, Vector3(4, 5, 6), 1); },
         [](const Transform& t) { return glm::length(t.position() - Vector3(4, 5, 6)) < 1e-4f; }},
        {"DOMoveX", [](Transform& t) { return Tweens::DOMoveX(t, 7, 1); },
         [](const Transform& t) { return std::abs(t.position().x - 7) < 1e-4f; }},
        {"DOMoveZ", [](Transform& t) { return Tweens::DOMoveZ(t, -7, 1); },
         [](const Transform& t) { return std::abs(t.position().z + 7) < 1e-4f; }},
        {"DOLocalMove", [](Transform& t) { return Tweens::DOLocalMove(t, Vector3(-1, -2, -3), 1); },
         [](const Transform& t) { return t.localPosition() == Vector3(-1, -2, -3); }},
        {"DOLocalMoveY", [](Transform& t) { return Tweens::DOLocalMoveY(t, 9, 1); },
         [](const Transform& t) { return t.localPosition() == Vector3(1, 9, 3); }},
        {"DOScale", [](Transform& t) { return Tweens::DOScale(t, Vector3(2, 3, 4), 1); },
         [](const Transform& t) { return t.localScale() == Vector3(2, 3, 4); }},
        {"DOScaleUniform", [](Transform& t) { return Tweens::DOScale(t, 0.5f, 1); },
         [](const Transform& t) { return t.localScale() == Vector3(0.5f); }},
        {"DORotate", [](Transform& t) { return Tweens::DORotate(t, Vector3(0, 180, 0), 1); },
         [](const Transform& t) { return SameRotation(t.rotation(), Euler(0, 180, 0)); }},
        {"DOLocalRotate", [](Transform& t) { return Tweens::DOLocalRotate(t, Vector3(0, 180, 0), 1); },
         [](const Transform& t) { return SameRotation(t.localRotation(), Euler(0, 180, 0)); }},
        {"DORotateQuaternion", [&](Transform& t) { return Tweens::DORotateQuaternion(t, turned, 1); },
         [&](const Transform& t) { return SameRotation(t.rotation(), turned); }},
    };
    for (const EndCase& c : cases) {
        // A fresh scene per case, since the previous tween left the child at its end. This
        // replaces child, so the pointer is read after the call.
        SetUp();
        TweenRef t = c.make(*child);
        // Tweens::Kill on a transform matches this target.
        EXPECT_EQ(t->Target(), child) << c.name;
        Runtime::StepFrames(30);
        // Were the end value already there half way, the check after the second half would prove
        // nothing.
        EXPECT_FALSE(c.reached(*child)) << c.name;
        Runtime::StepFrames(30);
        EXPECT_TRUE(c.reached(*child)) << c.name;
        EXPECT_FALSE(t->IsActive()) << c.name;
    }
}

TEST_F(TransformTweensTest, AxisMovesOnTheSameTransformCombine) {
    // Each tween must write just its own axis. After 30 frames x is half way from 1 to 5 and y has
    // finished at 6; writing a whole vector would undo the other tween's move.
    Tweens::DOLocalMoveX(*child, 5, 1)->SetEase(Ease::Linear);
    Tweens::DOLocalMoveY(*child, 6, 0.5f)->SetEase(Ease::Linear);
    Runtime::StepFrames(30);
    ExpectNear(child->localPosition(), Vector3(3, 6, 3), 1e-3f, "half way");
    Runtime::StepFrames(30);
    EXPECT_EQ(child->localPosition(), Vector3(5, 6, 3));
}

TEST_F(TransformTweensTest, RotationTakesTheShortWay) {
    child->SetLocalRotation(Euler(0, 170, 0));
    Tweens::DOLocalRotate(*child, Vector3(0, -170, 0), 1)->SetEase(Ease::Linear);
    Runtime::StepFrames(30);
    // The short way from 170 to -170 covers 20 degrees through 180; the long way would be at 0
    // here.
    EXPECT_TRUE(SameRotation(child->localRotation(), Euler(0, 180, 0)));
}

TEST_F(TransformTweensTest, KillByTransformAndDeathWithTheObject) {
    int kills = 0;
    Tweens::DOMove(*child, Vector3(0), 1)->OnKill([&] { ++kills; });
    Tweens::DOScale(*child, 2, 1)->OnKill([&] { ++kills; });
    Tweens::DOScale(*parent, 2, 1)->OnKill([&] { ++kills; });
    Runtime::StepFrames(5);
    // Matches the two tweens on the child, not the one on the parent.
    EXPECT_EQ(Tweens::Kill(child), 2);
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 1);

    // Destroying the parent takes the child too; the shortcuts are linked to their objects.
    Tweens::DOLocalMove(*child, Vector3(9), 1)->OnKill([&] { ++kills; });
    Runtime::Destroy(parent->gameObject());
    Runtime::Step();
    // 2 from before, plus the parent's scale and the child's new move.
    EXPECT_EQ(kills, 4);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Runtime::StepFrames(60);
}

// Offsets of the local scale from its start, one per frame, over a one-second punch.
std::vector<float> PunchTrace(Transform& t, float elasticity, int vibrato) {
    std::vector<float> trace;
    TweenRef punch = Tweens::DOPunchScale(t, Vector3(0.5f), 1, vibrato, elasticity);
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        // Measured from 1, so the x scale must be 1 on entry.
        trace.push_back(t.localScale().x - 1);
    }
    EXPECT_FALSE(punch->IsActive());
    return trace;
}

TEST_F(TransformTweensTest, PunchSwingsDecayAndEndsExactlyAtTheStart) {
    const std::vector<float> trace = PunchTrace(*child, 1, 4);
    EXPECT_EQ(child->localScale(), Vector3(1));
    float firstHalf = 0, secondHalf = 0, lowest = 0;
    int signChanges = 0;
    float lastSign = 0;  // of the last sample clearly off the start
    for (size_t i = 0; i < trace.size(); ++i) {
        EXPECT_LE(std::abs(trace[i]), 0.5f);
        float& half = i < 30 ? firstHalf : secondHalf;
        half = std::max(half, std::abs(trace[i]));
        lowest = std::min(lowest, trace[i]);
        // Samples this close to the start have no reliable sign and could add false crossings.
        if (std::abs(trace[i]) < 1e-4f) continue;
        const float sign = trace[i] > 0 ? 1.0f : -1.0f;
        if (lastSign != 0 && sign != lastSign) ++signChanges;
        lastSign = sign;
    }
    EXPECT_GT(trace[2], 0);  // the first swing goes along the punch
    EXPECT_GT(firstHalf, 0.3f);
    // Decay: the largest swing of the last 30 frames stays under 60% of that of the first 30.
    EXPECT_LT(secondHalf, firstHalf * 0.6f);
    EXPECT_LT(lowest, -0.2f);   // full elasticity swings back past the start
    EXPECT_EQ(signChanges, 7);  // 4 swings: out, back, ... crossing the start 7 times

    const std::vector<float> stiff = PunchTrace(*child, 0, 4);
    // With elasticity 0 the punch comes back to the start without swinging past it.
    for (float v : stiff) EXPECT_GE(v, -1e-6f);
    EXPECT_EQ(child->localScale(), Vector3(1));

    const Vector3 start = child->localPosition();
    // 0.5 s is 30 frames: 10 to see it move, 20 more to see it land.
    Tweens::DOPunchPosition(*child, Vector3(0, 1, 0), 0.5f);
    Runtime::StepFrames(10);
    EXPECT_NE(child->localPosition(), start);
    Runtime::StepFrames(20);
    EXPECT_EQ(child->localPosition(), start);
}

struct ShakeRun {
    std::vector<Vector3> offsets;  // from the start, one per frame
    // Kept as a position so the return can be compared exactly, without a subtraction.
    Vector3 end;
};

ShakeRun Shake(Transform& t, uint32_t seed, float strength, float randomness, bool snapping, bool fadeOut) {
    // Seeded before the tween is made, so that its random draws repeat.
    Random::InitState(seed);
    const Vector3 start = t.localPosition();
    Tweens::DOShakePosition(t, 1, strength, 10, randomness, snapping, fadeOut);
    ShakeRun run;
    for (int i = 0; i < 60; ++i) {
        Runtime::Step();
        run.offsets.push_back(t.localPosition() - start);
    }
    run.end = t.localPosition();
    return run;
}

TEST_F(TransformTweensTest, ShakeJittersWithinItsStrengthAndEndsExactlyAtTheStart) {
    const Vector3 start = child->localPosition();
    const ShakeRun run = Shake(*child, 11, 2, 90, false, true);
    EXPECT_EQ(run.end, start);
    float widest = 0;
    for (size_t i = 0; i < run.offsets.size(); ++i) {
        const float d = glm::length(run.offsets[i]);
        const float t = static_cast<float>(i + 1) / 60;
        // The reach shrinks linearly with time: half way it is 2 * 0.5 = 1, plus 0.25 of slack.
        EXPECT_LE(d, 2 * (1 - t) + 0.25f) << "fading, frame " << i;
        widest = std::max(widest, d);
    }
    EXPECT_GT(widest, 1.0f);

    // Same seed, same shake; another seed, another.
    EXPECT_EQ(Shake(*child, 11, 2, 90, false, true).offsets, run.offsets);
    EXPECT_NE(Shake(*child, 12, 2, 90, false, true).offsets, run.offsets);

    // Without fade-out the swings are still full near the end (frame 54 sits on the 9th of 10 turns).
    const ShakeRun full = Shake(*child, 11, 2, 90, false, false);
    EXPECT_NEAR(glm::length(full.offsets[53]), 2, 0.05f);
    // Frame 54 is 0.9 s in, so fading leaves 2 * (1 - 0.9) = 0.2.
    EXPECT_NEAR(glm::length(run.offsets[53]), 0.2f, 0.05f);
}

TEST_F(TransformTweensTest, ShakeSnapsToWholeUnitsAndRandomnessZeroStaysOnOneLine) {
    const ShakeRun snapped = Shake(*child, 3, 3, 90, true, true);
    for (const Vector3& o : snapped.offsets) {
        const Vector3 p = Vector3(1, 2, 3) + o;  // the child's start is whole
        EXPECT_EQ(p, Vector3(std::round(p.x), std::round(p.y), std::round(p.z)));
    }
    EXPECT_EQ(snapped.end, Vector3(1, 2, 3));

    const ShakeRun line = Shake(*child, 3, 1, 0, false, false);
    // Frame 6 sits on the first of the ten turns, far enough from the start to give a direction.
    const Vector3 axis = glm::normalize(line.offsets[5]);
    // The length of the cross product with a unit axis is the distance from the line.
    for (const Vector3& o : line.offsets) EXPECT_LT(glm::length(glm::cross(o, axis)), 1e-3f);
}

TEST_F(TransformTweensTest, RelativeLocalMoveBobsAroundTheStart) {
    child->SetLocalPosition(Vector3(0, 2, 0));
    // Relative makes 1 an offset: 2 goes to 3 and back. The loop is endless, so the Reset in
    // TearDown is what ends it.
    Tweens::DOLocalMoveY(*child, 1, 0.5f)->SetRelative().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    Runtime::StepFrames(30);
    EXPECT_NEAR(child->localPosition().y, 3, 1e-4);
    Runtime::StepFrames(30);
    EXPECT_NEAR(child->localPosition().y, 2, 1e-4);
}

}  // namespace
