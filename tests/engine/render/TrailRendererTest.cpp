/*
 * Flies an object along x and checks which points its trail keeps, as spacing, age, emission and a
 * fixed capacity each limit them. Fly moves first and steps after, so with unit steps from the
 * origin frame n records x = n, and expected positions follow from the frame count.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

class TrailRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        object = &Runtime::CreateObject("arrow");
        trail = &object->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    // Moves the object `step` along x each frame.
    void Fly(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            object->transform().Translate({step, 0, 0});
            Runtime::Step();
        }
    }
    GameObject* object = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, RecordsPathOldestFirstAndForgetsPointsOlderThanItsTime) {
    Fly(12, 1.0f);  // 0.2 s at 60 fps
    ASSERT_EQ(trail->positionCount(), 12);
    for (int i = 0; i < trail->positionCount(); ++i) EXPECT_FLOAT_EQ(trail->GetPosition(i).x, i + 1.0f);

    Fly(30, 1.0f);  // another 0.5 s: only the last half second is left
    // 42 frames have passed and 0.5 s spans 30 of them; a point right at the age limit may fall
    // either way by rounding, hence 29 to 31.
    const int n = trail->positionCount();
    EXPECT_GE(n, 29);
    EXPECT_LE(n, 31);
    EXPECT_FLOAT_EQ(trail->GetPosition(n - 1).x, 42.0f);
    for (int i = 0; i < n; ++i) EXPECT_LE(Time::time() - trail->GetPoint(i).time, trail->time + 1e-4f);

    EXPECT_FLOAT_EQ(trail->WidthAtAge(0), trail->startWidth);
    EXPECT_FLOAT_EQ(trail->WidthAtAge(trail->time * 4), trail->endWidth);
}

TEST_F(TrailRendererTest, SmallMovesAndStoppedEmissionAddNothing) {
    // The first frame records x = 0.01 and the last reaches 0.10, just 0.09 further, so no second
    // point is due.
    Fly(10, 0.01f);  // under the minimum vertex distance
    EXPECT_EQ(trail->positionCount(), 1);
    trail->SetEmitting(false);
    Fly(10, 1.0f);
    EXPECT_EQ(trail->positionCount(), 1);
    Runtime::StepSeconds(1);  // what was left fades away
    EXPECT_EQ(trail->positionCount(), 0);
    trail->SetEmitting(true);
    Fly(3, 1.0f);
    EXPECT_EQ(trail->positionCount(), 3);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendererTest, LongTrailWrapsItsRingWithoutGrowing) {
    // Long enough that capacity, not age, decides which points go.
    trail->time = 100;
    Fly(TrailRenderer::kCapacity, 1.0f);
    Fly(TrailRenderer::kCapacity + 40, 1.0f);
    ASSERT_EQ(trail->positionCount(), TrailRenderer::kCapacity);
    // The newest kCapacity points survive, in order.
    const float newest = 2.0f * TrailRenderer::kCapacity + 40;
    // Index 0 is the oldest survivor, at x = kCapacity + 41, since the object has moved 2 *
    // kCapacity + 40 units.
    for (int i = 0; i < TrailRenderer::kCapacity; ++i)
        ASSERT_FLOAT_EQ(trail->GetPosition(i).x, newest - TrailRenderer::kCapacity + 1 + i);
}

}  // namespace
