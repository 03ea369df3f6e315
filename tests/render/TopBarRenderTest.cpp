// The top bar on a narrow phone (the render window is 360 x 780): keys, level and money side by
// side with the gear under them, none over another, every text inside its own pill, also with a
// long level number, a big balance and the longer Russian words.
#include <string>
#include <vector>

#include "engine/platform/SystemLanguage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;

namespace {

// The search passes over objects that are inactive in the hierarchy, so a hidden one with the same
// name cannot be measured by mistake. The first active match wins, and the result is null when
// there is none.
GameObject* Named(const std::string& name) {
    for (RectTransform* rt : Runtime::FindObjectsOfType<RectTransform>())
        if (rt->gameObject().name == name && rt->gameObject().activeInHierarchy()) return &rt->gameObject();
    return nullptr;
}

// Corners 0 and 2 lie diagonally opposite, so their difference gives width and height. This holds
// for elements that are not rotated.
engine::Rect Box(GameObject& o) {
    const auto c = o.GetComponent<RectTransform>()->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// `inner` lies in `outer`, give or take a pixel of outline.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - 1 && inner.xMax() <= outer.xMax() + 1 && inner.y >= outer.y - 1 &&
           inner.yMax() <= outer.yMax() + 1;
}

// All three channels must pass, so a strong yellow such as (1, 1, 0) does not count as white.
bool Bright(const Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

class TopBarRenderTest : public BattleRenderTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        BattleRenderTest::SetUp();
        // The language is set before the test body calls StartGame, so the game starts with it
        // already chosen.
        SystemLanguageInfo::SetOverride(GetParam());
        LocalizationManager::languageFromCommandLine = true;
    }
    void TearDown() override {
        BattleRenderTest::TearDown();
        // Both settings are static and would carry over into the next test if they were not put
        // back.
        SystemLanguageInfo::SetOverride("");
        LocalizationManager::languageFromCommandLine = false;
    }
};

TEST_P(TopBarRenderTest, KeysLevelMoneyAndGearFitSideBySideAtThreeHundredSixtyPixels) {
    StartGame(1);
    // The saves belong to the game that StartGame made, so the values can be written only after
    // it; Restart follows so that the bar is built from them.
    game->Saves().SetPref(Prefs::CompletedLevels, PrefValue(1888));
    game->Saves().SetPref(Prefs::Points, PrefValue(987654));
    GameManager::Restart();
    Runtime::Step();
    ASSERT_TRUE(battle_render::StepUntil(battle_render::LevelUp, 600));
    Runtime::StepFrames(30);
    ASSERT_EQ(Screen::width, 360);

    std::vector<std::pair<std::string, engine::Rect>> parts;
    for (const char* name : {"Slot 0", "Slot 2", "LevelPill", "MoneyCounter", "OptionsButton"}) {
        GameObject* o = Named(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Rect r = Box(*o);
        EXPECT_GE(r.x, 0) << name;
        EXPECT_LE(r.xMax(), static_cast<float>(Screen::width)) << name;
        EXPECT_LE(r.yMax(), static_cast<float>(Screen::height)) << name;
        parts.emplace_back(name, r);
    }
    // Starting j at i + 1 checks each pair once and no box against itself: five boxes give ten
    // pairs.
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(Overlap(parts[i].second, parts[j].second)) << parts[i].first << " over " << parts[j].first;

    Text* level = Named("LevelText")->GetComponent<Text>();
    Text* money = Named("Counter")->GetComponent<Text>();
    EXPECT_NE(level->text.find("1888"), std::string::npos) << level->text;
    // These are the boxes of the drawn letters, not of the text elements, which may be larger or
    // smaller than what they show.
    const engine::Rect levelInk = level->screenInkRect(), moneyInk = money->screenInkRect();
    EXPECT_TRUE(Inside(levelInk, Box(*Named("LevelPill")))) << "\"" << level->text << "\" spills out of its pill";
    EXPECT_TRUE(Inside(moneyInk, Box(*Named("MoneyCounter")))) << "\"" << money->text << "\" spills out of its pill";
    EXPECT_FALSE(Overlap(moneyInk, Box(Named("MoneyCounter")->transform().Find("Coin")->gameObject())))
        << "the balance runs into its coin";

    // And the picture has them: white letters in both pills.
    const Picture pic = Shot(std::string("top_bar_") + GetParam());
    for (const engine::Rect& ink : {levelInk, moneyInk}) {
        int white = 0;
        for (int y = static_cast<int>(ink.y); y < static_cast<int>(ink.yMax()); ++y)
            for (int x = static_cast<int>(ink.x); x < static_cast<int>(ink.xMax()); ++x) white += Bright(pic.At(x, y));
        // A tenth of the ink box must be white, as letters leave much of it empty: a box of 40 x
        // 20 has 800 pixels and needs more than 80.
        EXPECT_GT(white, ink.width * ink.height * 0.1f);
    }
}

// The parameter is both the language set in SetUp and the end of the picture's name, so the two
// runs keep separate pictures.
INSTANTIATE_TEST_SUITE_P(Languages, TopBarRenderTest, ::testing::Values("en", "ru"));

}  // namespace
