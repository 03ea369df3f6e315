/*
 * Plays the chest screen from its opening to the way out: keys are spent on nine chests, coins are
 * paid with a delay, one chest may turn into the skin chest, and the buttons follow the keys and
 * chests left. SetUp builds the scene and the screen; a test then calls Open, which sets keys,
 * reward and skin chance, activates the screen and fills gen and buttons. Both pointers are null
 * before Open and belong to the scene, so they must not be used after the next level is loaded.
 */
#include <gtest/gtest.h>

#include "content/ChestScreen.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/KeyChest.h"
#include "game/rewards/KeyGenerator.h"
#include "game/rewards/UIChestItem.h"
#include "game/rewards/UIChestsOpener.h"
#include "game/rewards/UIKeyCounter.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "game/skins/BastionSkinsManager.h"
#include "tests/support/TestGame.h"

namespace {

// The chest screen as the game builds it, in a scene with a level, a key generator, the UI
// manager and the services object on a fake ad network.
class ChestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::platform = "editor";
        // Key generator state outlives a single game, so it is cleared before the game is made and
        // again after it is gone.
        KeyGenerator::ResetForTests();
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        // Every skin of the level's bastion owned: the chests hold coins only, unless a test says.
        if (BastionSkinsManager* skins = BastionSkinsManager::Instance.get())
            for (int i = 0; i < static_cast<int>(skins->skinsList.size()); ++i) skins->AddSkin(i, false);
        engine::Runtime::CreateObject("KeyGenerator").AddComponent<KeyGenerator>();
        engine::GameObject& canvas = engine::Runtime::CreateObject("Canvas");
        ui = &canvas.AddComponent<UIManager>();
        UIManager::Instance = ui;
        GameManager::Canvas = &canvas;
        engine::GameObject& meta = engine::Runtime::CreateObject("Meta");
        screen = &content::BuildChestScreen(meta.transform());
        // One step lets the UI manager find the screen. A failed assertion here in SetUp keeps the
        // test body from running with the wrong window or none.
        game->Step(1);
        ASSERT_EQ(ui->chestWindow.get(), screen);
    }
    void TearDown() override {
        game.reset();
        KeyGenerator::ResetForTests();
    }
    // Opens the screen with `keys` held, the level's base reward `reward`, past the fade.
    void Open(int keys, float reward = 100, float chance = 0.2f) {
        game->Saves().SetPref(Prefs::KeysCount, int32_t{keys});
        GameManager::CurrentLevel->rewardCoins = reward;
        screen->GetComponent<ChestsGenerator>()->spawnChestChance = chance;
        screen->SetActive(true);
        game->Step(70);
        gen = ChestsGenerator::Instance.get();
        buttons = screen->GetComponentInChildren<UIChestsOpener>(true);
        ASSERT_TRUE(gen && buttons);
    }
    int Keys() { return game->Saves().GetPref(Prefs::KeysCount).AsInt(); }
    int Points() { return game->Saves().GetPref(Prefs::Points).AsInt(); }
    // An empty handle counts as not shown, so EXPECT_FALSE on it also passes for an object that is
    // gone.
    bool Shown(const engine::Handle<engine::GameObject>& o) { return o && o->activeSelf(); }
    int SkinChestIndex() {
        for (size_t i = 0; i < gen->chests.size(); ++i)
            if (gen->chests[i]->rewardType == RewardType::Skin) return static_cast<int>(i);
        return -1;
    }

    ScopedAdNetwork<FakeAdNetwork> ads;  // never ready
    std::unique_ptr<TestGame> game;
    UIManager* ui = nullptr;
    engine::GameObject* screen = nullptr;
    ChestsGenerator* gen = nullptr;
    UIChestsOpener* buttons = nullptr;
};

TEST_F(ChestsTest, NineCoinChestsAndTheHeldKeysOnScreen) {
    Open(3);
    ASSERT_EQ(gen->chests.size(), 9u);
    EXPECT_EQ(gen->notOpened.size(), 9u);
    for (const auto& c : gen->chests) {
        EXPECT_NE(c->rewardType, RewardType::Skin);
        EXPECT_EQ(c->animator->CurrentState(0), "ChestRotate");
    }
    EXPECT_EQ(gen->tower, -1);  // every skin owned
    EXPECT_FALSE(gen->towerSpawn->gameObject().activeSelf());
    for (const KeyUI& slot : UIKeyCounter::Instance->keys) EXPECT_TRUE(slot.backward->activeSelf());
    EXPECT_FALSE(GameManager::Canvas->activeSelf());  // the battle's canvas made way
}

TEST_F(ChestsTest, ChestOpensOnceAndOnlyWithAKey) {
    Open(1);
    KeyChest& a = *gen->chests[0];
    a.OpenChest();
    // The second call must not count again; the first one already used the single key and set
    // opened to 1.
    a.OpenChest();
    EXPECT_EQ(gen->opened, 1);
    EXPECT_EQ(Keys(), 0);
    EXPECT_EQ(a.animator->CurrentState(0), "ChestCustomNonRot");
    gen->chests[1]->OpenChest();
    EXPECT_FALSE(gen->chests[1]->isOpened);
    EXPECT_EQ(gen->opened, 1);
    EXPECT_EQ(gen->onOpened.front().get(), &a);
}

struct SkinChestCase {
    float chance;
    std::vector<int> openOrder;  // chest indices, opened in this order
    int skinChest;               // where the skin ends up
};

class SkinChestTest : public ChestsTest, public ::testing::WithParamInterface<SkinChestCase> {};

TEST_P(SkinChestTest, SkinIsChosenAfterTheThirdOpening) {
    const SkinChestCase& c = GetParam();
    // Nine keys cover the longest order, so a chest never stays closed for want of a key.
    Open(9, 100, c.chance);
    for (size_t i = 0; i < c.openOrder.size(); ++i) {
        gen->chests[static_cast<size_t>(c.openOrder[i])]->OpenChest();
        // The choice falls among chests still closed, from the third opening on: with chance 1 and
        // the order 4, 0, 8 it is chest 1, as 0 is taken. With chance 0 it waits until one chest
        // is left.
        if (i < 2) {
            EXPECT_FALSE(gen->haveSkin) << "opening " << i + 1;
        }
    }
    EXPECT_EQ(SkinChestIndex(), c.skinChest);
    EXPECT_TRUE(gen->haveSkin);
    EXPECT_EQ(gen->skinChest.get(), gen->chests[static_cast<size_t>(c.skinChest)].get());
}

INSTANTIATE_TEST_SUITE_P(Chances, SkinChestTest,
                         ::testing::Values(
                             // Certain: the first chest still closed, in list order.
                             SkinChestCase{1, {0, 1, 2}, 3}, SkinChestCase{1, {4, 0, 8}, 1},
                             // Never: the last chest left, after the eighth opening.
                             SkinChestCase{0, {8, 7, 6, 5, 4, 3, 2, 1}, 0},
                             SkinChestCase{0, {0, 1, 2, 3, 5, 6, 7, 8}, 4}));

TEST_F(ChestsTest, OutOfKeysOffersAnAdThenNoThanksAfterThreeSeconds) {
    Open(3);
    for (int i : {0, 1}) gen->chests[static_cast<size_t>(i)]->OpenChest();
    EXPECT_TRUE(Shown(buttons->counter));
    EXPECT_FALSE(Shown(buttons->buyKeys));
    gen->chests[2]->OpenChest();
    EXPECT_EQ(Keys(), 0);
    EXPECT_TRUE(Shown(buttons->buyKeys));
    EXPECT_FALSE(Shown(buttons->counter));
    EXPECT_FALSE(Shown(buttons->noThanks));
    // At 60 steps a second, 170 steps stop short of three seconds and 20 more pass them.
    game->Step(170);
    EXPECT_FALSE(Shown(buttons->noThanks));
    game->Step(20);
    EXPECT_TRUE(Shown(buttons->noThanks));
}

TEST_F(ChestsTest, NoAdForKeysShowsNoThanksAtOnce) {
    Open(1);
    gen->chests[0]->OpenChest();
    // The fake network never has an ad ready, so GetKeys takes the fallback: no keys, the offer
    // gone and no wait of three seconds for the way out.
    ASSERT_FALSE(AnalyticsManager::RewardedIsReady());
    buttons->GetKeys();
    EXPECT_TRUE(Shown(buttons->noThanks));
    EXPECT_FALSE(Shown(buttons->buyKeys));
    EXPECT_EQ(Keys(), 0);
}

TEST_F(ChestsTest, NoThanksDropsTheKeysAndLeavesTheLevel) {
    Open(3);
    gen->chests[0]->OpenChest();
    // Raised by hand so that NoThanks has something to clear. Two unused keys are dropped along
    // with it.
    UIKeyCounter::Instance->isKeyAdded = true;
    buttons->NoThanks();
    EXPECT_EQ(Keys(), 0);
    EXPECT_FALSE(UIKeyCounter::Instance->isKeyAdded);
    // On to the next level: the scene is made again, without chests this time.
    engine::SceneManager::ProcessPending();
    game->Step(1);
    EXPECT_FALSE(ChestsGenerator::Instance);
}

TEST_F(ChestsTest, SkinChestGivesTheOfferedSkinAndShowsItsTower) {
    // Static, so the template is registered once for the process, even when the test is repeated,
    // and the pointer kept in skinsList stays valid.
    static const engine::Template& tower = engine::Templates::Register(
        {"ChestTestTower", {}, [](const engine::Template&) -> engine::GameObject& {
             return engine::Runtime::CreateObject("ChestTestTower");
         }});
    // A list of two skins leaves skin 1 to be won, where the list from SetUp would leave none.
    auto& skins = engine::Runtime::CreateObject("Skins").AddComponent<BastionSkinsManager>();
    skins.skinsList.resize(2);
    skins.skinsList[1].tower.template_ = &tower;
    skins.skinsList[1].preview.localScale = engine::Vector3(3);
    skins.LoadSkins();
    Open(3, 100, 1);
    ASSERT_EQ(gen->tower, 1);
    ASSERT_EQ(gen->towerSpawn->childCount(), 1);
    const engine::Transform& model = *gen->towerSpawn->Children()[0];
    EXPECT_EQ(model.gameObject().layer, engine::LayerMask::NameToLayer("UI"));
    EXPECT_FLOAT_EQ(model.localScale().x, 1.5f);  // preview scale over the divider 2
    for (int i : {0, 1, 2}) gen->chests[static_cast<size_t>(i)]->OpenChest();
    ASSERT_EQ(SkinChestIndex(), 3);
    game->Step(200);  // the coins of the first three are paid
    // Three openings used the three keys, so one more is given for the skin chest.
    game->Saves().SetPref(Prefs::KeysCount, int32_t{1});
    const int before = Points();
    gen->chests[3]->OpenChest();
    EXPECT_EQ(skins.openedSkins, (std::vector<int>{0, 1}));
    EXPECT_NE(game->Saves().GetPref(Prefs::OpenedSkins).AsString().find('1'), std::string::npos);
    game->Step(200);
    EXPECT_EQ(Points(), before);  // a skin pays no coins
}

TEST_F(ChestsTest, NinthChestLeavesOnlyTheNextButton) {
    Open(9);
    for (const auto& c : gen->chests) c->OpenChest();
    game->Saves().SetPref(Prefs::KeysCount, int32_t{2});  // keys left over do not matter
    buttons->OpenBuyBtn();
    EXPECT_TRUE(Shown(buttons->next));
    EXPECT_FALSE(Shown(buttons->noThanks));
    EXPECT_FALSE(Shown(buttons->buyKeys));
    EXPECT_FALSE(Shown(buttons->counter));
}

TEST_F(ChestsTest, LeavingBeforeTheCoinsLandStillPaysThem) {
    Open(9, 100);
    for (const auto& c : gen->chests) c->OpenChest();
    // Read with no step since the openings, so none of the coins has been credited yet.
    const int before = Points();
    int owed = 0;
    // The base reward is 100, so a chest owes 200, 150 or 100; a skin chest counts as 100 because
    // there is no skin left to win.
    for (const auto& c : gen->chests) owed += c->rewardType == RewardType::MoneyX2 ? 200 : c->rewardType == RewardType::MoneyX1_5 ? 150 : 100;
    buttons->Next();  // at once, as a quick finger does
    // Carries out the scene change at once, while the coins are still on their delay; they have to
    // be paid by the leaving itself.
    engine::SceneManager::ProcessPending();
    game->Step(1);
    EXPECT_EQ(Points(), before + owed);
}

struct CoinCardCase {
    RewardType type;
    float reward;
    std::string shown;
    int paid;
};

class CoinCardTest : public ChestsTest, public ::testing::WithParamInterface<CoinCardCase> {};

TEST_P(CoinCardTest, CardShowsTheFactorOfTheRewardAndPaysIt) {
    const CoinCardCase& c = GetParam();
    Open(3, c.reward);
    KeyChest& chest = *gen->chests[0];
    chest.Init();
    // The type is forced after Init and before the opening, so that the card and the payment use
    // the case's type.
    chest.rewardType = c.type;
    const int before = Points();
    chest.OpenChest();
    UIChestItem* card = buttons->cards->GetComponentInChildren<UIChestItem>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text->text, c.shown + " <sprite=15>");
    game->Step(60);
    EXPECT_EQ(Points(), before);  // credited 2 s after the card shows
    // 140 steps in all go past the two seconds, 120 steps, after which the coins are credited.
    game->Step(80);
    EXPECT_EQ(Points(), before + c.paid);
}

// 150 * 1.5 gives 225 and 1250 * 2 gives 2500, shown shortened as 2.5k but paid in full. 99.9 is
// cut to 99, not rounded to 100.
INSTANTIATE_TEST_SUITE_P(Cards, CoinCardTest,
                         ::testing::Values(CoinCardCase{RewardType::MoneyX1_5, 150, "225", 225},
                                           CoinCardCase{RewardType::MoneyX2, 1250, "2.5k", 2500},
                                           CoinCardCase{RewardType::MoneyX1, 99.9f, "99", 99},
                                           // Every skin owned: the skin chest pays the plain reward.
                                           CoinCardCase{RewardType::Skin, 120, "120", 120}));

}  // namespace
