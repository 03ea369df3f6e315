// The power counter over the board: both crews' totals in the merge phase (the enemy's with the
// after-game bonus once the game was completed), and in battle numbers that run down as archers die.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/UIButtons.h"
#include "game/merge/UIPowerCounter.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/game/merge/MergeBoardFixture.h"

namespace {

class PowerCounterTest : public MergeBoardFixture {
protected:
    // Ours: a level-2 and a level-3 archer (20 + 35); theirs: a level-3 and a level-1 (35 + 10).
    void LoadCrews() {
        level["enemy"]["archers"] = nlohmann::json::parse(R"([
            { "unit": "Archer3", "position": [0, 4.3, -1.5] }, { "unit": "Archer1", "position": [0, 4.3, 1.5] } ])");
        Load({{2, {0, 0}}, {3, {1, 0}}});
        engine::GameObject& panel = engine::Runtime::CreateObject("Power");
        counter = &panel.AddComponent<UIPowerCounter>();
        counter->playerT = &engine::Runtime::CreateObject("PlayerPower", &panel.transform()).AddComponent<engine::Text>();
        counter->enemyT = &engine::Runtime::CreateObject("EnemyPower", &panel.transform()).AddComponent<engine::Text>();
        Step(40);  // the first frame shows zeros; the totals come with the refresh half a second later
    }
    std::string Ours() const { return counter->playerT->text; }
    std::string Theirs() const { return counter->enemyT->text; }

    engine::Handle<UIPowerCounter> counter;
    GameDataObject::AfterEndGame afterGame;  // outlives the game, which points at it
};

struct BonusCase {
    bool gameCompleted;
    std::string ours, theirs;
};

class PowerCounterBonusTest : public PowerCounterTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(PowerCounterBonusTest, MergePhaseShowsBothTotalsAtOnceWithTheBonusOnTheEnemysSideOnly) {
    const BonusCase& c = GetParam();
    game->Saves().SetPref(Prefs::GameCompleted, PrefValue(c.gameCompleted));
    afterGame.powerBonus = 5;
    game->Config().afterGameOptions = &afterGame;
    LoadCrews();
    EXPECT_EQ(Ours(), c.ours);
    EXPECT_EQ(Theirs(), c.theirs);
}

INSTANTIATE_TEST_SUITE_P(Completion, PowerCounterBonusTest,
                         ::testing::Values(BonusCase{false, "55", "45"}, BonusCase{true, "55", "55"}));

TEST_F(PowerCounterTest, InBattleTheTotalRunsDownToTheLivingCrewAndADeadArcherCountsNothing) {
    LoadCrews();
    engine::Runtime::CreateObject("Panel").AddComponent<UIButtons>().StartGame();
    Step(40);
    ASSERT_EQ(Theirs(), "45") << "the crews in battle, as counted on the board";
    Bastion& enemy = *GameManager::CurrentLevel->enemy;
    for (const auto& m : enemy.GetMans()->arrowmans)
        if (m && m->GetData() && m->GetData()->level == 3) m->death = true;

    std::vector<int> shown;
    for (int f = 0; f < 150; ++f) {
        Step(1);
        if (shown.empty() || std::stoi(Theirs()) != shown.back()) shown.push_back(std::stoi(Theirs()));
    }
    ASSERT_GE(shown.size(), 3u) << "the number jumped instead of running down";
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i], shown[i - 1]);
    EXPECT_EQ(shown.back(), 10) << "only the living level-1 archer is left";
    EXPECT_EQ(Ours(), "55");
}

}  // namespace
