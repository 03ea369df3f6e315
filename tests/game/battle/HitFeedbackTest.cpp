/*
 * Reports hits on an enemy archer and watches the two signs of them: a flash on its renderer and
 * labels that rise and vanish. Report is static and takes just the target, the damage and the head
 * shot flag, so the component made in SetUp must already be in the scene. The tests then step
 * frames and look the labels up by the object name HitNumber.
 */
#include "game/battle/HitFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Enemy_Bastion.h"
#include "tests/support/BattleBFixture.h"

namespace {

class HitFeedbackTest : public BattleBFixture {
protected:
    void SetUp() override {
        BattleBFixture::SetUp();
        engine::Runtime::BeginBuild();
        feedback = &engine::Runtime::CreateObject("HitFeedback").AddComponent<HitFeedback>();
        engine::Runtime::EndBuild();
        target = AddArcher(Enemy(), {20, 4, 0}, 10).GetData();
        ASSERT_NE(target, nullptr);
        // Something to flash even on a fixture archer without meshes.
        look = &target->gameObject().AddComponent<engine::MeshRenderer>();
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (engine::TextLabel* l : engine::Runtime::FindObjectsOfType<engine::TextLabel>())
            if (l->gameObject().activeInHierarchy() && l->gameObject().name == "HitNumber") out.push_back(l->text);
        return out;
    }

    static engine::TextLabel* Number() {
        for (engine::TextLabel* l : engine::Runtime::FindObjectsOfType<engine::TextLabel>())
            if (l->gameObject().name == "HitNumber") return l;
        return nullptr;
    }

    HitFeedback* feedback = nullptr;
    ArrowmanData* target = nullptr;
    engine::MeshRenderer* look = nullptr;
};

TEST_F(HitFeedbackTest, AHitFlashesTheArcherAndRaisesItsDamageThenBothGo) {
    HitFeedback::Report(*target, 3, false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"-3"});
    engine::Runtime::Step();
    EXPECT_GT(look->flash, 0.3f);
    ASSERT_NE(Number(), nullptr);
    const float y0 = Number()->transform().position().y;
    // By now the flash has run out while the number is still climbing; another 60 frames clear the
    // number too.
    engine::Runtime::StepFrames(30);
    EXPECT_FLOAT_EQ(look->flash, 0);
    ASSERT_NE(Number(), nullptr);
    EXPECT_GT(Number()->transform().position().y, y0 + 0.5f) << "the number should climb";
    engine::Runtime::StepFrames(60);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(feedback->popupsShown(), 0);
}

TEST_F(HitFeedbackTest, AHeadShotAddsItsOwnPopUp) {
    HitFeedback::Report(*target, 4, true);
    // Six frames are well inside a label's life, since the first test still finds its number after
    // 31.
    engine::Runtime::StepFrames(6);
    std::vector<std::string> shown = Shown();
    // The labels come back in whatever order the search finds them, so they are sorted before
    // comparing.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"-4", "HEADSHOT!"}));
}

TEST_F(HitFeedbackTest, TheDeadAndTheProtectedShowNothing) {
    target->godMode = true;
    HitFeedback::Report(*target, 2, false);
    // Cleared before isDead is set, so that each flag has to block a report on its own.
    target->godMode = false;
    target->isDead = true;
    HitFeedback::Report(*target, 2, true);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(look->flash, 0);
}

TEST_F(HitFeedbackTest, AStormOfHitsReusesItsLabels) {
    // Passing true counts idle labels as well, so the total stays equal only if the storm takes
    // labels from those already built.
    const size_t labels = engine::Runtime::FindObjectsOfType<engine::TextLabel>(true).size();
    // Every second report is a head shot and asks for two labels, so the demand is about four and
    // a half times kPopups, while the number shown stops at kPopups.
    for (int i = 0; i < 3 * HitFeedback::kPopups; ++i) HitFeedback::Report(*target, 1, i % 2 == 0);
    engine::Runtime::StepFrames(8);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<engine::TextLabel>(true).size(), labels);
    EXPECT_EQ(feedback->popupsShown(), HitFeedback::kPopups);
}

}  // namespace
