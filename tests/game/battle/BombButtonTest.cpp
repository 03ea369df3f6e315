/*
 * Checks how the bomb button shows the charge held by BombAdder: a fill that eases towards it, a
 * colour for each state and an animation while a bomb is ready. Tests set the charge directly and
 * then step the engine, as the button picks up changes in its update. SetUp ensures the player
 * crew has a BulletSelector before the button's Start looks for it.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BombButton.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/Player_Bastion.h"
#include "tests/support/BattleCFixture.h"

namespace {

class BombButtonTest : public BattleCFixture {
protected:
    void SetUp() override {
        BattleCFixture::SetUp();
        selector = Player().GetComponent<BulletSelector>();
        // Added only if the crew has none, so that there is a single selector for the button to
        // find.
        if (!selector) selector = &Player().gameObject().AddComponent<BulletSelector>();
        engine::GameObject& o = engine::Runtime::CreateObject("BombButton");
        button = &o.AddComponent<BombButton>();
        button->animaion = &o.AddComponent<engine::Animation>();
        button->animaion->AddClip("Ready", 0.3f, true);
        game->Step();  // Start
    }
    BulletSelector* selector = nullptr;
    BombButton* button = nullptr;
};

TEST_F(BombButtonTest, StartFindsThePlayerCrewsSelector) {
    EXPECT_EQ(button->selector.get(), selector);
}

TEST_F(BombButtonTest, FillFollowsTheChargeSmoothly) {
    BombAdder::Instance->time = 0.5f;
    // One step of 0.02 moves the fill by 5 x 0.02 = 0.1 of the gap: from 0 towards 0.5 that is
    // 0.05.
    engine::Runtime::Step(0.02f);
    EXPECT_NEAR(button->value.fillAmount, 0.05f, 1e-4f);  // Lerp by 5 x step
    StepSeconds(2);
    EXPECT_NEAR(button->value.fillAmount, 0.5f, 1e-3f);
}

TEST_F(BombButtonTest, ColourTellsChargingReadyAndSelected) {
    StepSeconds(0.6f);
    // Despite the names, active is the colour while charging and notActive the one once the bomb
    // is ready.
    EXPECT_EQ(button->value.color, button->active);

    BombAdder::Instance->time = 1;
    // In steps of 0.02 the gap shrinks by a tenth each time, so the fill passes 0.99 after 44
    // steps, or 0.88 s. With 0.5 s for the colour that makes about 1.4 s.
    StepSeconds(1.5f);  // the fill passes 0.99, then the colour takes 0.5 s
    EXPECT_EQ(button->value.color, button->notActive);

    selector->SetBullet(1);
    StepSeconds(0.25f);
    EXPECT_NE(button->value.color, button->selected);  // on its way
    StepSeconds(0.3f);
    EXPECT_EQ(button->value.color, button->selected);
}

TEST_F(BombButtonTest, AnimationPlaysOnlyWhileABombIsReady) {
    StepSeconds(0.1f);
    EXPECT_FALSE(button->animaion->isPlaying());
    BombAdder::Instance->time = 1;
    engine::Runtime::Step(0.02f);
    // A single step is enough: the animation follows the charge itself, not the fill, which has
    // only reached 0.1 by now.
    EXPECT_TRUE(button->animaion->isPlaying());
    StepSeconds(1);
    EXPECT_TRUE(button->animaion->isPlaying());
    BombAdder::Instance->RemoveBullet();
    engine::Runtime::Step(0.02f);
    EXPECT_FALSE(button->animaion->isPlaying());
}

}  // namespace
