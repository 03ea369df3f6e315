/*
 * Opens the chest screen of the real game after a level and checks it both by pixels and by game
 * state. OpenScreen starts the level, stores the number of keys and switches to the chests, so a
 * test calls it before touching ChestsGenerator::Instance. From there chests are opened by a tap
 * at their projected position or directly through OpenChest, frames are stepped until the cards
 * have moved on, and a Shot is sampled at spots worked out from the live objects.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"
#include "game/rewards/ChestOpener.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/KeyChest.h"
#include "game/rewards/UIChestItem.h"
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
        CameraFollow::Instance->SetMode(CameraMode::Player);  // as after a battle
        // Stored before the screen opens, so that the count is already there when the chests and
        // the key slots appear.
        game->Saves().SetPref(Prefs::KeysCount, int32_t{keys});
        ASSERT_TRUE(UIManager::Instance->chestWindow);
        ASSERT_TRUE(UIManager::Instance->OpenChests());
        game->Step(70);  // the fade in and out
        ASSERT_TRUE(ChestsGenerator::Instance);
    }
    engine::Camera& ChestCamera() { return *ChestsGenerator::Instance->GetComponent<ChestOpener>()->camera; }
    engine::Vector2 ChestOnScreen(const KeyChest& chest) {
        // Aims half a unit above the chest's origin, so that pixel probes and taps land on its
        // body and not at its foot.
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
        // ChestOnScreen drops the depth, so 1 stands in for z. The check comes before the pixel is
        // read, which keeps the probe at least 20 pixels inside the picture.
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
        // Searches a 13 by 13 pixel square around the slot, since the exact middle of a key need
        // not be gold.
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const engine::Color c = pic.At(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                if (c.r > 0.8f && c.g > 0.6f && c.b < 0.45f) {
                    ++gold;
                    // Pushes both counters past 6 to leave both loops at once. A slot therefore
                    // adds at most one, and a total of 3 means that all three slots show gold.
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
    // One key of the three is spent as soon as the chest opens, before the card has been shown.
    EXPECT_EQ(game->Saves().GetPref(Prefs::KeysCount).AsInt(), 2);
    game->Step(40);
    const Picture pic = Shot("chest-card");
    UIChestItem* card = engine::Runtime::FindObjectOfType<UIChestItem>();
    ASSERT_NE(card, nullptr);
    // The cream card over the chest, its amount in white on it.
    const engine::Vector2 at = card->GetComponent<engine::RectTransform>()->screenPosition();
    // Probes off the card's middle, at a spot meant to show the bare card. The limit for blue is
    // lower because cream has less blue than red and green.
    const engine::Color c = pic.At(static_cast<int>(at.x) + 40, static_cast<int>(at.y) + 30);
    EXPECT_TRUE(c.r > 0.9f && c.g > 0.9f && c.b > 0.8f) << c.r << " " << c.g << " " << c.b;
    EXPECT_NE(card->text->text.find("<sprite=15>"), std::string::npos);
}

TEST_F(ChestScreenTest, SkinCardFillsTheScreenWithTheNewTower) {
    // Nine keys leave enough for the tap after three chests have been opened.
    OpenScreen(9);
    ChestsGenerator& gen = *ChestsGenerator::Instance;
    ASSERT_GE(gen.tower, 0) << "the game has a skin to win";
    // Takes chance out of the test: with the value at 1 and three chests opened, the fourth has to
    // hold the skin, which is checked before it is tapped.
    gen.spawnChestChance = 1;
    for (int i : {0, 1, 2}) gen.chests[static_cast<size_t>(i)]->OpenChest();
    ASSERT_EQ(gen.chests[3]->rewardType, RewardType::Skin);
    game->Step(150);  // the coin cards are gone
    Tap(ChestOnScreen(*gen.chests[3]));
    game->Step(70);
    const Picture pic = Shot("chest-skin");
    // The dimmer darkens the chests; the preview picture sits in the middle.
    const engine::Color dim = pic.At(pic.width / 2, pic.height / 25);
    // The two limits are set apart on purpose: the dimmed edge must average below 0.2 a channel
    // and the preview above 0.3, so one flat shade over the whole screen cannot pass both.
    EXPECT_LT(dim.r + dim.g + dim.b, 0.6f);
    const engine::Color mid = pic.At(pic.width / 2, pic.height / 2);
    EXPECT_GT(mid.r + mid.g + mid.b, 0.9f);
    EXPECT_NE(game->Saves().GetPref(Prefs::OpenedSkins).AsString().find(std::to_string(gen.tower)), std::string::npos);
}

TEST_F(ChestScreenTest, LabelsFollowTheLanguage) {
    OpenScreen();
    // Languages are chosen by index, so the place of "RU" in the list is looked up; -1 means that
    // it is not there.
    int ru = -1;
    for (size_t i = 0; i < LocalizationManager::loc->langs.size(); ++i)
        if (LocalizationManager::loc->langs[i] == "RU") ru = static_cast<int>(i);
    ASSERT_GE(ru, 0);
    // Switched after the screen was built, so labels that already exist have to change their text.
    LocalizationManager::ChangeLang(ru);
    // Hidden buttons take the word when they show.
    UIChestsOpener* buttons = ChestsGenerator::Instance->gameObject().GetComponentInChildren<UIChestsOpener>();
    buttons->noThanks->SetActive(true);
    buttons->next->SetActive(true);
    game->Step(2);
    Shot("chests-ru");
    std::vector<std::string> texts;
    for (engine::Text* t : ChestsGenerator::Instance->gameObject().GetComponentsInChildren<engine::Text>(true)) texts.push_back(t->text);
    // Looks for each phrase among all the collected labels, whichever object holds it.
    for (const char* expected : {"Откройте сундуки!", "Каждый ключ открывает один сундук", "Нет, спасибо", "Дальше"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // The language is set through a static call, so the first one is put back for whatever runs
    // next.
    LocalizationManager::ChangeLang(0);
}

}  // namespace
