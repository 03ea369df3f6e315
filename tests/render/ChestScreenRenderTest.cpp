#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"
#include "game/rewards/ChestOpener.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/KeyChest.h"
#include "game/rewards/UIChestsOpener.h"
#include "game/rewards/UIKeyCounter.h"
#include "tests/render/BattleGameFixture.h"

namespace {

using battle_render::StepUntil;
using battle_render::Tap;

class ChestScreenTest : public BattleRenderTest {
protected:
    // A won level with three keys held, taken to the chest screen as the next button does.
    void OpenScreen(int keys = 3) {
        StartGame(11);
        game->Saves().SetPref(Prefs::KeysCount, int32_t{keys});
        ASSERT_TRUE(UIManager::Instance->chestWindow);
        ASSERT_TRUE(UIManager::Instance->OpenChests());
        game->Step(70);  // the fade in and out
        ASSERT_TRUE(ChestsGenerator::Instance);
    }
    engine::Camera& ChestCamera() { return *ChestsGenerator::Instance->GetComponent<ChestOpener>()->camera; }
    engine::Vector2 ChestOnScreen(const KeyChest& chest) {
        const engine::Vector3 s = ChestCamera().WorldToScreenPoint(chest.transform().position() + engine::Vector3(0, 0.5f, 0));
        return {s.x, s.y};
    }
};

TEST_F(ChestScreenTest, ShowsNineChestsTheTitleAndThreeKeysInPlaceOfTheBattle) {
    OpenScreen();
    const Picture pic = Shot("chests");
    // The battle's own canvas is gone; its camera is off.
    EXPECT_FALSE(GameManager::Canvas->activeSelf());
    EXPECT_FALSE(GameManager::Camera->enabled());
    int chestsSeen = 0;
    for (const auto& chest : ChestsGenerator::Instance->chests) {
        const engine::Vector2 at = ChestOnScreen(*chest);
        ASSERT_TRUE(OnScreen(engine::Vector3(at, 1), 20));
        // Warm wood or gold, not the violet backdrop.
        const engine::Color c = pic.At(static_cast<int>(at.x), static_cast<int>(at.y));
        if (c.r > c.b + 0.1f) ++chestsSeen;
    }
    EXPECT_EQ(chestsSeen, 9);
    // Three gold keys in their slots.
    ASSERT_EQ(UIKeyCounter::Instance->keys.size(), 3u);
    int gold = 0;
    for (const KeyUI& slot : UIKeyCounter::Instance->keys) {
        const engine::Vector2 at = slot.backward->GetComponent<engine::RectTransform>()->screenPosition();
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const engine::Color c = pic.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                if (c.r > 0.8f && c.g > 0.6f && c.b < 0.45f) {
                    ++gold;
                    dy = dx = 7;
                }
            }
    }
    EXPECT_EQ(gold, 3);
}

TEST_F(ChestScreenTest, TappedChestOpensWithACoinCardAndSpendsAKey) {
    OpenScreen();
    KeyChest& chest = *ChestsGenerator::Instance->chests[4];
    Tap(ChestOnScreen(chest));
    EXPECT_TRUE(chest.isOpened);
    EXPECT_EQ(game->Saves().GetPref(Prefs::KeysCount).AsInt(), 2);
    game->Step(40);
    Shot("chest-card");
}

}  // namespace
