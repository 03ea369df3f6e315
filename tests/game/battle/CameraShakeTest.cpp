/*
 * Fires camera shakes through the static CameraShake::Shake and follows the shaker's local
 * position, its current layer and the number of active tweens. The shaker is a child of the follow
 * camera, so its local offset can be watched apart from the camera's own movement. A request on a
 * lower layer than the running shake is dropped, an equal or higher one restarts it, and
 * completion returns the layer to 0.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/CameraShake.h"
#include "tests/support/BattleBFixture.h"

namespace {

using engine::Vector3;
using Options = CameraShake::ShakeOptions;

class ShakeTest : public BattleBFixture {
protected:
    void SetUp() override {
        BattleBFixture::SetUp();
        engine::GameObject& o = engine::Runtime::CreateObject("Shake", &Follow().transform());
        shake = &o.AddComponent<CameraShake>();
    }
    Options Layer(int layer, float duration) {
        Options o;
        o.shakeLayer = layer;
        o.duration = duration;
        o.strength = 0.5f;
        return o;
    }
    Vector3 Local() const { return shake->transform().localPosition(); }
    // Frames until the shake is over, at most `limit` seconds.
    float SecondsUntilStill(float limit) {
        float t = 0;
        // Layer 0 is both the resting value and a valid shake layer, so the layer alone cannot
        // reveal a running layer 0 shake; the tween count covers that case.
        while (t < limit && (shake->currentShakeLayer != 0 || engine::Tweens::ActiveCount() > 0)) {
            Frames(1);
            t += 1.0f / 60.0f;
        }
        return t;
    }
    CameraShake* shake = nullptr;
};

TEST_F(ShakeTest, ShakeJittersWithinStrengthAndEndsAtRest) {
    shake->transform().SetLocalPosition({0.3f, 0, 0});  // a stale offset is reset first
    CameraShake::Shake(Layer(0, 0.5f));
    EXPECT_EQ(CameraShake::Instance.get(), shake);
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ASSERT_LE(glm::length(Local()), 0.5f + 1e-4f);
        moved = moved || glm::length(Local()) > 1e-3f;
    }
    EXPECT_TRUE(moved);
    // Together with the loop this makes 50 frames, about 0.83 s, well past the 0.5 s duration.
    Frames(30);
    EXPECT_EQ(Local(), Vector3(0));
    EXPECT_EQ(shake->currentShakeLayer, 0);
}

TEST_F(ShakeTest, HigherLayerIgnoresWeakerShakesUntilItCompletes) {
    CameraShake::Shake(Layer(1, 1));
    Frames(30);
    CameraShake::Shake(Layer(0, 3));  // ignored: would still shake at 1.5 s
    EXPECT_EQ(shake->currentShakeLayer, 1);
    const float left = SecondsUntilStill(5);
    EXPECT_NEAR(left, 0.5f, 0.05f);
    EXPECT_EQ(Local(), Vector3(0));

    CameraShake::Shake(Layer(0, 0.5f));  // layer back at 0: accepted
    Frames(1);
    EXPECT_EQ(shake->currentShakeLayer, 0);
    EXPECT_GT(engine::Tweens::ActiveCount(), 0);
}

TEST_F(ShakeTest, EqualOrHigherLayerRestartsTheShake) {
    for (int next : {1, 2}) {
        SCOPED_TRACE(next);
        CameraShake::Shake(Layer(1, 1));
        Frames(30);
        CameraShake::Shake(Layer(next, 1));  // restarts: a full second from now
        EXPECT_EQ(shake->currentShakeLayer, next);
        // Continuing the old shake would leave only 0.5 s, so a full second proves the restart.
        EXPECT_NEAR(SecondsUntilStill(5), 1.0f, 0.05f);
        EXPECT_EQ(shake->currentShakeLayer, 0);
    }
}

TEST_F(ShakeTest, WithoutAShakerNothingHappens) {
    engine::Runtime::DestroyImmediate(shake->gameObject());
    EXPECT_FALSE(CameraShake::Instance);
    // Passes by not crashing: with Instance empty the static call must do nothing.
    CameraShake::Shake(Layer(3, 1));
    Frames(1);
}

}  // namespace
