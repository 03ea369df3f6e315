#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIBackKey.h"
#include "game/flow/WindowAnimations.h"
#include "game/localization/LocalizationManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/RealGame.h"

namespace {

using engine::Vector2;

// A person's tap on the named canvas element, then time for the window's animations.
void TapNamed(RealGame& game, const std::string& name) {
    engine::GameObject* target = engine::Runtime::Find(name);
    ASSERT_NE(target, nullptr) << name;
    const Vector2 at = target->GetComponent<engine::RectTransform>()->screenPosition();
    engine::Input::PointerDown(at);
    game.Step();
    engine::Input::PointerUp(at);
    game.Step(40);
}

// The shipped canvas of the first level, waiting for the tap to start.
class OptionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        level = game.WaitForLevel();
        ASSERT_NE(level, nullptr);
        game.Step(90);  // the privacy gate lets play start after a second
        key = engine::Runtime::FindObjectOfType<UIBackKey>();
        ASSERT_NE(key, nullptr);
        ASSERT_TRUE(key->options);
        window = key->options.get();
    }
    void PressBack() {
        engine::Input::KeyEvent(engine::KeyCode::Escape, true);
        game.Step();
        engine::Input::KeyEvent(engine::KeyCode::Escape, false);
        game.Step(40);  // the window's animations take 0.5 s
    }
    void Tap(const std::string& name) { TapNamed(game, name); }
    bool Shown() const { return window->isShowed && engine::Runtime::Find("OptionsPanel") != nullptr; }

    RealGame game{5};
    LevelManager* level = nullptr;
    UIBackKey* key = nullptr;
    WindowAnimations* window = nullptr;
};

TEST_F(OptionsWindowTest, TheBackKeyOpensTheWindowAndClosesIt) {
    ASSERT_FALSE(AnalyticsManager::Instance && AnalyticsManager::Instance->_lockUI);
    EXPECT_FALSE(Shown());
    const bool lockedBefore = level->Player()->Locker();
    PressBack();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(level->Player()->Locker());  // no aiming behind the window
    PressBack();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(level->Player()->Locker(), lockedBefore);
}

TEST_F(OptionsWindowTest, TheGearOpensItTheSwitchesFlipTheirOptionsAndTheCrossClosesIt) {
    Tap("OptionsButton");
    ASSERT_TRUE(Shown());
    const bool soundOff = game.Saves().GetPref(Prefs::IsSoundOff).AsBool();
    const bool vibrationOff = game.Saves().GetPref(Prefs::VibrationsIsOff).AsBool();
    Tap("SoundSwitch");
    EXPECT_NE(game.Saves().GetPref(Prefs::IsSoundOff).AsBool(), soundOff);
    EXPECT_EQ(game.Saves().GetPref(Prefs::VibrationsIsOff).AsBool(), vibrationOff);
    Tap("VibrationSwitch");
    EXPECT_NE(game.Saves().GetPref(Prefs::VibrationsIsOff).AsBool(), vibrationOff);
    Tap("OptionsClose");
    EXPECT_FALSE(Shown());
}

TEST_F(OptionsWindowTest, ClosingItWhileThePrivacyGateHoldsTheGameKeepsTheAimLocked) {
    ASSERT_TRUE(AnalyticsManager::Instance);
    AnalyticsManager::Instance->_lockUI = true;
    PressBack();
    PressBack();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(level->Player()->Locker());
}

// Between battles the language button steps to the table's next language and makes the level
// again, so every label of it is in the new language; the choice is stored.
TEST(OptionsLanguage, TheButtonStepsTheLanguageAndTheLevelIsMadeAgainInIt) {
    RealGame game(6, true);
    ASSERT_NE(game.StartAt(4), nullptr);
    game.Step(90);
    ASSERT_EQ(LocalizationManager::currentLang, 0);
    const auto tap = [&](const std::string& name) { TapNamed(game, name); };
    // Its handle tells the level made again: that one may sit at the old one's address.
    const engine::Handle<LevelManager> before = GameManager::CurrentLevel;
    tap("OptionsButton");
    tap("LanguageButton");
    EXPECT_EQ(LocalizationManager::currentLang, 1);
    EXPECT_EQ(game.Saves().GetPref(Prefs::CurrentLanguage).AsInt(), 1);
    LevelManager* again = game.WaitForLevel();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(before);
    engine::GameObject* start = engine::Runtime::Find("StartButton");
    ASSERT_NE(start, nullptr);
    const engine::Text* label = start->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, LocalizationManager::Word("start").value_or("?"));
    EXPECT_NE(label->text, "Fight!");
}

}  // namespace
