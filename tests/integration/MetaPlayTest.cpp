// The meta features as a player meets them, played by the bot from a fresh data folder: the
// lessons, the daily missions, key balloons and the chest screen, a new skin put on, each told
// in the bot's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/BattleBot.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/SkinsViewer.h"
#include "engine/ui/Image.h"
#include "game/flow/WindowAnimations.h"
#include "tests/support/RealGame.h"

namespace {

using Bot = content::BattleBot;

bool Has(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

int Count(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

// From a fresh start: the four lessons come and are done, a set of missions is handed out and
// claimed in its window, key balloons are shot down, and the third key takes the bot through
// the chest screen, each chest told with what it held.
TEST(MetaPlay, AFreshGameMeetsTheLessonsMissionsKeysAndChests) {
    RealGame game(1);
    Bot bot(1, content::BotSkill{});
    int keysShot = 0, tries = 0;
    std::vector<std::string> lines;
    std::optional<Bot::ChestReport> chests;
    ASSERT_TRUE(game.PlayUntil(
        bot,
        [&] {
            if (auto r = bot.TakeSettled()) {
                ++tries;
                keysShot += r->key ? 1 : 0;
            }
            for (const std::string& l : bot.TakeMetaLines()) lines.push_back(l);
            if (!chests) chests = bot.TakeChestReport();
            return chests.has_value() || tries >= 15;
        },
        60 * 60 * 60));
    ASSERT_TRUE(chests.has_value()) << tries << " tries, " << keysShot << " keys shot down";
    EXPECT_GE(keysShot, 3);
    EXPECT_GE(chests->opened, 3);
    EXPECT_GT(chests->coins, 0);
    for (const char* lesson : {"first", "shoot", "merge", "bomb"})
        for (const char* state : {"shown", "done"}) {
            const std::string line = std::string("tutorial name=") + lesson;
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.rfind(line + " ", 0) == 0 && l.find(std::string("state=") + state) != std::string::npos;
            })) << lesson << " " << state;
        }
    EXPECT_TRUE(Has(lines, "missions level=")) << "no set of missions was told";
    EXPECT_TRUE(Has(lines, "mission level=")) << "no mission was done";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("state=claimed coins=") != std::string::npos; }));
    EXPECT_EQ(Count(lines, "chest level="), chests->opened);
    EXPECT_TRUE(Has(lines, "skins level=")) << "the skins owned were not told";
}

// A skin that came during a level (as from a chest) is put on through the skins window before
// the next battle, and the window is closed again.
TEST(MetaPlay, ANewSkinIsPutOnThroughTheSkinsWindow) {
    RealGame game(4, true);
    ASSERT_NE(game.StartAt(4), nullptr);
    Bot bot(4, content::BotSkill{});
    ASSERT_TRUE(game.Play(bot).has_value());
    ASSERT_TRUE(BastionSkinsManager::Instance);
    const int skin = static_cast<int>(BastionSkinsManager::Instance->skinsList.size()) - 1;
    ASSERT_GT(skin, 0);
    BastionSkinsManager::Instance->AddSkin(skin, true);
    // The old level's handle tells the next one: it may sit at the old one's address.
    const engine::Handle<LevelManager> first = GameManager::CurrentLevel;
    ASSERT_TRUE(game.PlayUntil(bot, [&] { return !first && bot.InBattle(); }));
    EXPECT_EQ(game.Saves().GetPref(Prefs::BastionSkin).AsInt(), skin);
    ASSERT_TRUE(BastionSkinsManager::Instance);
    EXPECT_EQ(BastionSkinsManager::Instance->currentSkin, skin);
    ASSERT_TRUE(SkinsViewer::Instance && SkinsViewer::Instance->window);
    EXPECT_FALSE(SkinsViewer::Instance->window->isShowed);
}

}  // namespace
