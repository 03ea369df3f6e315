/*
 * Drives the weapon unlock panel from a saved number of completed levels and checks what it shows
 * at the start of a level, at its end and on a change of turn. Start builds the panel by hand with
 * unlocks at 3 and 6, runs StartObject and keeps pointers to the panel and both weapon buttons for
 * the tests. The saved number has to be set before StartObject, since the panel's level, next
 * weapon and bar are judged right after it. The bar counts the completed levels against the next
 * weapon's unlock number.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "game/battle/BombAdder.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/UIWeaponEnabler.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/TestGame.h"

namespace {

using Tutor = GameDataObject::TutorialLevels::TutorType;

// A level with a weapon panel of two weapons, opening after 3 and after 6 completed levels.
class WeaponEnablerTest : public ::testing::Test {
protected:
    void SetUp() override { game = TestGame::Fresh(); }

    UIWeaponEnabler& Start(int completed) {
        game->Saves().SetPref(Prefs::CompletedLevels, PrefValue(completed));
        game->AddLevel("Board");
        game->LoadGameScene(2);
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        engine::GameObject& root = engine::UI::CreateElement("WeaponPanel", canvas.transform());
        auto& p = root.AddComponent<UIWeaponEnabler>();
        engine::GameObject& body = engine::UI::CreateElement("Holder", root.transform());
        p.holder = &body;
        p.luchi = &engine::UI::CreateElement("Luchi", root.transform());
        p.back = &engine::UI::CreateImage("Back", body.transform(), "bomb");
        p.forward = &engine::UI::CreateImage("Forward", body.transform(), "bomb");
        p.forward->fillAmount = 1;
        p.animation = &root.AddComponent<engine::Animation>();
        first = &engine::Runtime::CreateObject("BombButton");
        second = &engine::Runtime::CreateObject("SecondButton");
        second->SetActive(false);  // as the scene keeps a weapon's button until it opens
        p.enabler = {WeaponEnabler{engine::UIAtlas::Get("bomb"), first, 3, Tutor::BombTutorial},
                     WeaponEnabler{engine::UIAtlas::Get("glow"), second, 6, Tutor::BombTutorial}};
        // Runs last, once the parts and the weapon list are in place, because it picks the next
        // weapon and sets the bar and sprites from them.
        p.StartObject();
        panel = &p;
        return p;
    }
    std::string Tutorial() { return game->Saves().GetPref(Prefs::TutorialLevelName).AsString(); }

    std::unique_ptr<TestGame> game;
    UIWeaponEnabler* panel = nullptr;
    engine::GameObject* first = nullptr;
    engine::GameObject* second = nullptr;
};

struct StartCase {
    int completed;
    int current;   // the weapon to come, -1 for none
    float fill;    // the bar before this level
    bool secondShown;
};

class WeaponPanelStart : public WeaponEnablerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(WeaponPanelStart, ShowsTheNextWeaponAndTheProgressBeforeThisLevel) {
    const StartCase& c = GetParam();
    UIWeaponEnabler& p = Start(c.completed);
    EXPECT_EQ(p.level, c.completed);
    EXPECT_EQ(p.current, c.current);
    EXPECT_FALSE(p.holder->activeSelf());
    EXPECT_FALSE(p.luchi->activeSelf());
    EXPECT_NEAR(p.forward->fillAmount, c.fill, 1e-4f);
    EXPECT_EQ(second->activeSelf(), c.secondShown);
    if (c.current >= 0) {
        const engine::Sprite* next = p.enabler[static_cast<size_t>(c.current)].sprite;
        EXPECT_EQ(p.back->sprite, next);
        EXPECT_EQ(p.forward->sprite, next);
    }
}

// The bar shows (completed - 1) / unlock number: 3 gives 2 / 3 for the first weapon and 4 gives 3
// / 6 for the second. A weapon counts as open only above its number, so 3 and 6 still show it as
// the one to come, and 7 leaves none, with current at -1.
INSTANTIATE_TEST_SUITE_P(Progress, WeaponPanelStart,
                         ::testing::Values(StartCase{1, 0, 0.0f, false}, StartCase{3, 0, 2.0f / 3, false},
                                           StartCase{4, 1, 3.0f / 6, false}, StartCase{6, 1, 5.0f / 6, false},
                                           StartCase{7, -1, 1.0f, true}));

TEST_F(WeaponEnablerTest, AtTheLevelsEndTheBarGrowsFromTheLastProgressToThisLevelsShare) {
    engine::LogCapture log;
    // With 4 completed the second weapon is next, so the bar has to go from 3 / 6 to 4 / 6.
    UIWeaponEnabler& p = Start(4);
    p.Enable();
    EXPECT_TRUE(p.holder->activeSelf());
    EXPECT_TRUE(p.luchi->activeSelf());
    EXPECT_TRUE(p.animation->IsPlaying("OpenPanel"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OpenPanel is Played True"));
    EXPECT_EQ(p.transform().localScale().x, 0);
    game->Step(20);  // within the delay the bar keeps the last progress
    EXPECT_NEAR(p.forward->fillAmount, 0.5f, 1e-4f);
    float last = p.forward->fillAmount;
    for (int i = 0; i < 240; ++i) {
        game->Step();
        EXPECT_GE(p.forward->fillAmount, last);
        last = p.forward->fillAmount;
    }
    EXPECT_NEAR(last, 4.0f / 6, 0.01f);
    // The upper bound is tighter than the 0.01 above because the bar may come in slightly short
    // but must not overshoot its goal.
    EXPECT_LE(last, 4.0f / 6 + 1e-4f);
    EXPECT_NEAR(p.transform().localScale().x, 1, 1e-3f);
}

TEST_F(WeaponEnablerTest, WithEveryWeaponOpenTheSecondClipPlaysAndTheBodyStaysHidden) {
    engine::LogCapture log;
    UIWeaponEnabler& p = Start(7);
    p.Enable();
    EXPECT_TRUE(p.animation->IsPlaying("OpenPanel2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OpenPanel2 is Played True"));
    EXPECT_FALSE(p.holder->activeSelf());
    EXPECT_FALSE(p.luchi->activeSelf());
}

struct ChangeCase {
    int completed;
    bool choosesTutorial;
};

class WeaponPanelNextLevel : public WeaponEnablerTest, public ::testing::WithParamInterface<ChangeCase> {};

// A tutorial is chosen when the completed number equals an unlock number, 3 or 6; one level
// earlier or later nothing is written.
TEST_P(WeaponPanelNextLevel, OnlyTheLevelThatCompletesAnUnlockChoosesItsTutorial) {
    const ChangeCase& c = GetParam();
    Start(c.completed).EnableChangeLevel();
    if (c.choosesTutorial) {
        EXPECT_EQ(Tutorial(), "BombTutorial");
    } else {
        EXPECT_TRUE(Tutorial().empty() || Tutorial() == "NULL") << Tutorial();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WeaponPanelNextLevel,
                         ::testing::Values(ChangeCase{2, false}, ChangeCase{3, true}, ChangeCase{5, false},
                                           ChangeCase{6, true}, ChangeCase{7, false}));

TEST_F(WeaponEnablerTest, TheFirstWeaponsButtonWaitsForItsUnlockAndForACharge) {
    Start(4);
    LevelManager& level = *GameManager::CurrentLevel;
    ASSERT_NE(BombAdder::Instance.get(), nullptr);
    EXPECT_FALSE(first->activeSelf()) << "open, but no enemy turn yet and no charge";
    // A charge alone is enough: enemyTurns has not been touched yet. Run is the one thing called,
    // so the panel has to be listening to the level's OnChangeTurn.
    BombAdder::Instance->time = 0.34f;
    level.OnChangeTurn.Run();
    EXPECT_TRUE(first->activeSelf());
    // With the charge gone, a past enemy turn keeps the button shown, so either condition will do
    // once the weapon is open.
    BombAdder::Instance->time = 0;
    level.enemyTurns = 1;
    level.OnChangeTurn.Run();
    EXPECT_TRUE(first->activeSelf());

    // The unlock outranks both: the enemy turn still counts here, but 3 is not above the unlock
    // number 3, so the button is hidden.
    panel->level = 3;  // not open yet
    panel->TurnCheck();
    EXPECT_FALSE(first->activeSelf());
}

}  // namespace
