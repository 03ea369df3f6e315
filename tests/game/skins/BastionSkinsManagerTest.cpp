/*
 * Tests how BastionSkinsManager keeps the opened skins and the worn one in the save and builds the
 * tower from them. Start makes and starts a manager with a given number of skins, so a test can
 * prepare the save first, or start a second manager on the same save to see what loading brings
 * back.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/skins/BastionSkinsManager.h"
#include "tests/support/TestGame.h"

namespace {

class BastionSkinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        tower = &engine::Templates::Register({"TestTower", {}, [](const engine::Template&) -> engine::GameObject& {
                                                  return engine::Runtime::CreateObject("Tower");
                                              }});
    }
    BastionSkinsManager& Start(int skins) {
        engine::GameObject& o = engine::Runtime::CreateObject("PlayerBastion");
        auto& m = o.AddComponent<BastionSkinsManager>();
        for (int i = 0; i < skins; ++i) {
            SkinObject s;
            s.tower.template_ = tower;
            // The height equals the skin's index, so a test can tell which tower was built: skin 2
            // stands at y 2.
            s.tower.position = {0, static_cast<float>(i), 0};
            m.skinsList.push_back(s);
        }
        m.StartObject();
        return m;
    }
    std::string Stored() { return game->Saves().GetPref(Prefs::OpenedSkins).AsString(); }
    std::unique_ptr<TestGame> game;
    const engine::Template* tower = nullptr;
};

TEST_F(BastionSkinsTest, FirstStartOpensAndWearsSkinZero) {
    BastionSkinsManager& m = Start(4);
    EXPECT_EQ(Stored(), "[0]");
    EXPECT_EQ(m.openedSkins, std::vector<int>{0});
    EXPECT_EQ(m.notOpened, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.currentSkin, 0);
    ASSERT_TRUE(m.tower);
    EXPECT_EQ(m.tower->transform().parent(), &m.transform());
}

TEST_F(BastionSkinsTest, OpeningOrderIsStoredAndComesBackSorted) {
    BastionSkinsManager& m = Start(6);
    m.AddSkin(4, true);
    m.AddSkin(2, true);
    EXPECT_EQ(Stored(), "[0,4,2]");
    // A second manager on the same save plays the part of a later run. The text keeps the order of
    // opening, 0, 4, 2, while the loaded list is sorted.
    BastionSkinsManager& again = Start(6);
    EXPECT_EQ(again.openedSkins, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(again.notOpened, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Stored(), "[0,4,2]");  // loading does not rewrite the store
}

TEST_F(BastionSkinsTest, UnknownAndRepeatedIdsAreDropped) {
    // With four skins the valid ids are 0 to 3, so 9 and -1 are dropped, and so is the second 3.
    // That leaves 3 and 1, sorted to 1, 3. The spaces do no harm.
    game->Saves().SetPref(Prefs::OpenedSkins, " [3, 9, 3, -1, 1] ");
    BastionSkinsManager& m = Start(4);
    EXPECT_EQ(m.openedSkins, (std::vector<int>{1, 3}));
}

TEST_F(BastionSkinsTest, DamagedListKeepsSkinZeroAndLeavesTheTextForLater) {
    game->Saves().SetPref(Prefs::OpenedSkins, "[0,4,");
    engine::LogCapture log;
    BastionSkinsManager& m = Start(5);
    EXPECT_EQ(m.openedSkins, std::vector<int>{0});
    // The damaged text must stay as it is: writing [0] over it would lose the trace of skin 4.
    EXPECT_EQ(Stored(), "[0,4,");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "BastionSkinsManager: OpenedSkins \"[0,4,\" is damaged, only skin 0 is open"));
}

TEST_F(BastionSkinsTest, StoredSkinOutsideTheListFallsBackToSkinZero) {
    game->Saves().SetPref(Prefs::BastionSkin, int32_t{12});
    BastionSkinsManager& m = Start(3);
    EXPECT_EQ(m.currentSkin, 0);
    // The fallback is also written to the save, unlike the damaged list above, which is left
    // alone.
    EXPECT_EQ(game->Saves().GetPref(Prefs::BastionSkin).AsInt(), 0);
}

TEST_F(BastionSkinsTest, WearingASkinReplacesTheTower) {
    BastionSkinsManager& m = Start(3);
    engine::Handle<engine::GameObject> old = m.tower;
    m.SetSkin(2);
    // The old tower's handle is checked after a frame, when its removal has taken effect.
    game->Step(1);
    EXPECT_FALSE(old);
    ASSERT_TRUE(m.tower);
    EXPECT_EQ(m.tower->transform().localPosition().y, 2.0f);
    EXPECT_EQ(game->Saves().GetPref(Prefs::BastionSkin).AsInt(), 2);
}

TEST_F(BastionSkinsTest, LockedIdsAreDrawnUntilNoneIsLeft) {
    BastionSkinsManager& m = Start(3);
    // Twenty draws give a wrong id, such as the open skin 0, a chance to turn up.
    for (int i = 0; i < 20; ++i) {
        const int id = m.NotUsedSkinID();
        EXPECT_TRUE(id == 1 || id == 2) << id;
    }
    m.AddSkin(1, true);
    m.AddSkin(2, true);
    // -1 means that no locked skin is left, so a caller must test for it before using the id as an
    // index.
    EXPECT_EQ(m.NotUsedSkinID(), -1);
}

}  // namespace
