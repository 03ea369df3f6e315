/*
 * Checks what an archer costs, what a purchase changes and when a larger pit is offered or opened.
 * The price comes from the cost table at the index of the saved purchase count, so coins, BuyCount
 * and free cells together decide what a press does. Tests buy through UIButtons::BuyUnit or call
 * the board's AddUnit directly, where true makes the archer free. Pits are driven through the
 * saved MaxPit, the board's current pit and the flag that shows the pit button.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/CameraFollow.h"
#include "game/merge/CostList.h"
#include "game/merge/Merger.h"
#include "game/merge/UIBuyPitButton.h"
#include "game/merge/UIButtons.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/game/merge/MergeBoardFixture.h"

namespace {

struct CostCase {
    std::vector<int> table;
    int buyCount;
    int expected;
};

class CostListTest : public ::testing::TestWithParam<CostCase> {};

// Calls the static price function with a table and a count, so no level or save is needed.
TEST_P(CostListTest, PriceFollowsTheTableThenHoldsTheLastEntry) {
    const CostCase& c = GetParam();
    EXPECT_EQ(CostList::GetCost(c.table, c.buyCount), c.expected);
}

// The count is the index: 2 gives the third entry, 30, while 3 and 9 stay on that last entry. A
// negative count takes the first price, 10, and an empty table costs 100 at either count.
INSTANTIATE_TEST_SUITE_P(Table, CostListTest,
                         ::testing::Values(CostCase{{}, 0, 100}, CostCase{{}, 7, 100}, CostCase{{10, 20, 30}, 0, 10},
                                           CostCase{{10, 20, 30}, 2, 30}, CostCase{{10, 20, 30}, 3, 30},
                                           CostCase{{10, 20, 30}, 9, 30}, CostCase{{10, 20, 30}, -4, 10}));

class PurchaseTest : public MergeBoardFixture {
protected:
    // The panel is made on first use and then reused, so repeated purchases in a test go through
    // the same buttons.
    UIButtons& Buttons() {
        if (!buttons) buttons = &engine::Runtime::CreateObject("Panel").AddComponent<UIButtons>();
        return *buttons;
    }
    int Pref(Prefs p) { return game->Saves().GetPref(p).AsInt(); }
    UIButtons* buttons = nullptr;
};

TEST_F(PurchaseTest, APaidArcherCostsTheListedPriceAndLandsInAFreeCell) {
    game->Saves().SetPref(Prefs::Points, PrefValue(25));
    Load({{1, {0, 0}}});
    int bought = 0;
    Board().OnByUnit.Add(engine::Listener<>([&] { ++bought; }));
    Buttons().BuyUnit();
    // 25 - 10 = 15, and the next price is 20.
    EXPECT_EQ(Pref(Prefs::Points), 15);
    EXPECT_EQ(Pref(Prefs::BuyCount), 1);
    EXPECT_EQ(Board().GetUnitsCount(), 2);
    EXPECT_EQ(bought, 1);
    // A new archer is appended, so the last entry of the list is the one just bought.
    ArrowmanData* fresh = Board().unitPoses.back().get();
    EXPECT_EQ(fresh->level, 1);
    EXPECT_NE(fresh->pos, engine::Vector2Int(0, 0));
    // The second costs the next entry, which 15 coins do not cover: nothing happens.
    Buttons().BuyUnit();
    EXPECT_EQ(Pref(Prefs::Points), 15);
    EXPECT_EQ(Pref(Prefs::BuyCount), 1);
    EXPECT_EQ(Board().GetUnitsCount(), 2);
}

TEST_F(PurchaseTest, ARefusedPurchaseChargesNothingButTheBoardIsStillSaved) {
    game->Saves().SetPref(Prefs::Points, PrefValue(5));
    Load({{2, {1, 1}}});
    Board().AddUnit(false);
    EXPECT_EQ(Board().GetUnitsCount(), 1);
    EXPECT_EQ(Pref(Prefs::Points), 5);
    // The save shows up a frame later. The text is compared whole, so key order and spacing count
    // as well.
    Step(1);
    EXPECT_EQ(game->Saves().GetPref(Prefs::Saves).AsString(), R"({"units":[{"pos":{"x":1,"y":1},"level":2}]})");
}

TEST_F(PurchaseTest, AFreeArcherLeavesTheCoinsButRaisesThePriceOfTheNext) {
    game->Saves().SetPref(Prefs::Points, PrefValue(0));
    Load({});
    // A free archer still raises BuyCount to 1, which moves the price to the second entry, 20.
    Board().AddUnit(true);
    EXPECT_EQ(Board().GetUnitsCount(), 1);
    EXPECT_EQ(Pref(Prefs::Points), 0);
    EXPECT_EQ(Pref(Prefs::BuyCount), 1);
    EXPECT_EQ(Board().costList->GetCost(), 20);
}

TEST_F(PurchaseTest, AFullBoardBuysNothingAndAnOpenedPitMakesRoom) {
    game->Saves().SetPref(Prefs::Points, PrefValue(1000));
    Load({});
    // Coins are not the limit: six archers cost 10 + 20 + 4 x 30 = 180 of 1000. The last two
    // presses find no free cell and leave BuyCount at 6.
    for (int i = 0; i < 8; ++i) Buttons().BuyUnit();
    EXPECT_EQ(Board().GetUnitsCount(), 6);  // the first pit's 2 x 3 cells
    EXPECT_EQ(Pref(Prefs::BuyCount), 6);
    EXPECT_FALSE(Board().IsCanPlaceUnit());
    Board().NextPit();
    EXPECT_EQ(Pref(Prefs::MaxPit), 1);
    EXPECT_TRUE(Board().IsCanPlaceUnit());
    // The second pit has 3 x 3 cells and six archers already stand there, so three of these five
    // purchases succeed.
    for (int i = 0; i < 5; ++i) Buttons().BuyUnit();
    EXPECT_EQ(Board().GetUnitsCount(), 9);
    for (const auto& h : Board().unitPoses) {
        EXPECT_GE(h->pos.x, -1);
        EXPECT_LE(h->pos.x, 1);
    }
    // Only the current pit's podium shows.
    EXPECT_FALSE(Board().pits[0].activeObject->activeSelf());
    EXPECT_TRUE(Board().pits[1].activeObject->activeSelf());
    EXPECT_FALSE(Board().pits[2].activeObject->activeSelf());
}

TEST_F(PurchaseTest, TheStoredPitIsTheBoardsOnTheNextLoad) {
    game->Saves().SetPref(Prefs::MaxPit, PrefValue(2));
    Load({});
    EXPECT_EQ(Board().currentPit, 2);
    EXPECT_TRUE(Board().pits[2].activeObject->activeSelf());
}

TEST_F(PurchaseTest, AStoredPitBeyondTheBoardFallsBackToTheLargest) {
    // The board has three pits, so the highest valid index is 2.
    game->Saves().SetPref(Prefs::MaxPit, PrefValue(7));
    Load({});
    EXPECT_EQ(Board().currentPit, 2);
}

struct OfferCase {
    int level;
    int pit;
    bool fromSave;
    int storedPit;
    bool offered;
};

class PitOfferTest : public MergeBoardFixture, public ::testing::WithParamInterface<OfferCase> {};

// The current and the stored pit are set separately, to tell which of them CheckPitBuy goes by.
// The unit is a loose object that never stands on the board; only its level is filled in.
TEST_P(PitOfferTest, LevelSixOnTheFirstPitAndLevelEightOnTheSecondOfferAPit) {
    const OfferCase& c = GetParam();
    Load({});
    Board().currentPit = c.pit;
    game->Saves().SetPref(Prefs::MaxPit, PrefValue(c.storedPit));
    ArrowmanData& unit = engine::Runtime::CreateObject("Unit").AddComponent<ArrowmanData>();
    unit.level = c.level;
    Board().CheckPitBuy(unit, c.fromSave);
    EXPECT_EQ(Board().buyButtonActive, c.offered);
    // Never cleared here.
    unit.level = 1;
    // The second call, with a level that offers nothing, shows that an offer once made stays up.
    Board().CheckPitBuy(unit, c.fromSave);
    EXPECT_EQ(Board().buyButtonActive, c.offered);
}

// For a new archer the current pit decides: level 6 on pit 1 gets no offer although pit 0 is
// stored. For an archer from the save the stored pit decides: the same level and pit now get one,
// and level 8 gets none because pit 2 is already stored.
INSTANTIATE_TEST_SUITE_P(Offers, PitOfferTest,
                         ::testing::Values(OfferCase{6, 0, false, 0, true}, OfferCase{6, 1, false, 0, false},
                                           OfferCase{8, 1, false, 1, true}, OfferCase{8, 0, false, 0, false},
                                           OfferCase{7, 0, false, 0, false}, OfferCase{6, 1, true, 0, true},
                                           OfferCase{8, 1, true, 2, false}));

TEST_F(PurchaseTest, ThePitButtonShowsOnlyInTheMergeViewAndAnAdClosedWithoutRewardOpensNothing) {
    Load({});
    auto& pit = engine::Runtime::CreateObject("PitPanel").AddComponent<UIBuyPitButton>();
    pit.button = &engine::Runtime::CreateObject("PitButton");
    // The flag is raised by hand in place of a real offer. The button needs both the flag and the
    // merge view, so changing the camera mode alone hides it.
    Board().buyButtonActive = true;
    Step(3);
    EXPECT_TRUE(pit.button->activeSelf());
    CameraFollow::Instance->SetMode(CameraMode::Player);
    Step(3);
    EXPECT_FALSE(pit.button->activeSelf());
    // No ad network here: the request closes at once without a reward.
    pit.Buy();
    EXPECT_EQ(Board().currentPit, 0);
    EXPECT_TRUE(Board().buyButtonActive);
    // Open, called directly, moves the board on a pit and withdraws the offer, the two things Buy
    // left untouched above.
    pit.Open();
    EXPECT_EQ(Board().currentPit, 1);
    EXPECT_FALSE(Board().buyButtonActive);
}

}  // namespace
