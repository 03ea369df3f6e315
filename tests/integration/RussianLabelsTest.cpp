// The game started in Russian shows no English: every label on every canvas, shown or waiting
// in a closed window, comes from the language table.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/Text.h"
#include "game/battle/HitFeedback.h"
#include "game/flow/GameManager.h"
#include "game/localization/LocalizationManager.h"
#include "tests/support/RealGame.h"

namespace {

// The Latin words of a label, less sprite tags, the game's name and the words every language shares.
std::string Latin(std::string text) {
    text = std::regex_replace(text, std::regex("<[^>]*>"), " ");
    static const std::set<std::string> shared = {"vs", "VOLLEY", "Volley", "x"};
    std::string left;
    const std::regex word("[A-Za-z]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        if (!shared.count(it->str())) left += it->str() + " ";
    return left;
}

std::vector<std::string> EnglishLabels() {
    std::vector<std::string> out;
    for (engine::Text* t : engine::Runtime::FindObjectsOfType<engine::Text>(true))
        if (!Latin(t->text).empty()) out.push_back(t->gameObject().name + ": \"" + t->text + "\"");
    return out;
}

class RussianLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SystemLanguageInfo::SetOverride("ru");
        LocalizationManager::languageFromCommandLine = true;
    }
    void TearDown() override {
        game.reset();
        engine::SystemLanguageInfo::SetOverride("");
        LocalizationManager::languageFromCommandLine = false;
    }
    std::unique_ptr<RealGame> game;
};

TEST_F(RussianLabelsTest, FromTheLoadingScreenToEveryWindowOfTheLevelNothingIsInEnglish) {
    game = std::make_unique<RealGame>(2);
    game->Step();
    ASSERT_EQ(engine::SceneManager::ActiveSceneIndex(), 0) << "the loading scene first";
    ASSERT_FALSE(engine::Runtime::FindObjectsOfType<engine::Text>().empty());
    EXPECT_EQ(EnglishLabels(), std::vector<std::string>{});
    ASSERT_TRUE(game->WaitForLevel());
    game->Step(90);
    EXPECT_EQ(EnglishLabels(), std::vector<std::string>{});
    ASSERT_TRUE(HitFeedback::Instance);
    EXPECT_EQ(HitFeedback::Instance->headShotText, "В ГОЛОВУ!");
}

}  // namespace
