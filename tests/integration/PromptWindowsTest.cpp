// The consent and rate-us windows of the shipped game, pressed as a person presses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/OpenAddress.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/PrivacyWindowAnimations.h"
#include "game/services/Links.h"
#include "game/services/RateUsWindow.h"
#include "tests/support/RealGame.h"

namespace {

// The platform and the address opener are the run's; each test puts them back.
class PromptWindowsTest : public ::testing::Test {
protected:
    // The platform is noted before a test can change it. The opener's override stands in for the
    // real one for the whole test, so a pressed link only adds its address to `opened`.
    void SetUp() override {
        platform = engine::Application::platform;
        engine::OpenAddress::SetOverride([this](const std::string& a) { opened.push_back(a); });
    }
    void TearDown() override {
        // The game goes first, while the test's platform and opener still stand. The override
        // captured `this`, so it must be cleared before the fixture is gone.
        game.reset();
        engine::Application::platform = platform;
        engine::OpenAddress::SetOverride({});
    }
    // The shown, pressable button of that name, else null.
    static engine::Button* Shown(const std::string& name) {
        // A hidden or disabled button of the same name is passed over and the search goes on.
        for (engine::Button* b : engine::Runtime::FindObjectsOfType<engine::Button>())
            if (b->gameObject().name == name && b->gameObject().activeInHierarchy() && b->interactable)
                return b;
        return nullptr;
    }
    // A person's tap on the button's middle, then `after` frames.
    bool Tap(const std::string& name, int after = 40) {
        engine::Button* b = Shown(name);
        // No input is sent for a button that is not there, so a caller may use the tap as a probe,
        // as Begin does.
        if (!b) return false;
        const engine::Vector2 at = b->GetComponent<engine::RectTransform>()->screenPosition();
        engine::Input::PointerDown(at);
        // The frame between press and release lets the game see the two as separate events.
        game->Step();
        engine::Input::PointerUp(at);
        game->Step(after);
        return true;
    }
    bool PrivacyShown() const {
        // The window's own flag and the panel in the scene must agree; before the window exists
        // the answer is false.
        return PrivacyWindowAnimations::Instance && PrivacyWindowAnimations::Instance->isShowed &&
               engine::Runtime::Find("PrivacyWindowPanel");
    }
    // Also false while no manager exists.
    bool Locked() const { return AnalyticsManager::Instance && AnalyticsManager::Instance->_lockUI; }
    // Needs a current level, so call it only after WaitForLevel has succeeded.
    bool PlayerLocked() const { return GameManager::CurrentLevel->Player()->Locker(); }

    std::string platform;
    std::vector<std::string> opened;
    // Held by pointer so that a test can set the platform before the game is built, and TearDown
    // can end the game before putting the platform back.
    std::unique_ptr<RealGame> game;
};

TEST_F(PromptWindowsTest, OnAPhoneTheGameWaitsForConsentEvenOverAReloadAndAcceptStartsIt) {
    engine::Application::platform = "android";
    game = std::make_unique<RealGame>(3);
    ASSERT_TRUE(game->WaitForLevel());
    game->Step(60);
    ASSERT_TRUE(PrivacyShown());
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(PlayerLocked());

    // A scene reload before the answer asks again.
    GameManager::Restart();
    game->Step();
    ASSERT_TRUE(game->WaitForLevel());
    game->Step(60);
    ASSERT_TRUE(PrivacyShown());
    EXPECT_TRUE(Locked());

    ASSERT_TRUE(Tap("PolicyLink"));
    // The whole list is compared, so a second opening from the one tap would fail too.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/volley/privacy"});
    EXPECT_TRUE(PrivacyShown()) << "the link leaves the question open";

    auto* player = dynamic_cast<Player_Bastion*>(GameManager::CurrentLevel->Player());
    ASSERT_NE(player, nullptr);
    player->cliked = true;  // a drag the window interrupted
    // This tap already runs 41 frames; with the 60 below, 101 pass, more than the second play
    // waits for.
    ASSERT_TRUE(Tap("AcceptButton"));
    EXPECT_TRUE(game->Saves().GetPref(Prefs::Privacy).AsBool());
    EXPECT_FALSE(PrivacyShown());
    EXPECT_FALSE(player->cliked) << "closing the window ends the drag";
    game->Step(60);  // play starts a second after consent
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(PlayerLocked());
    EXPECT_FALSE(UIManager::Instance->lockerUI->gameObject().activeSelf());

    // Consent is kept: the next run asks nothing.
    GameManager::Restart();
    game->Step();
    ASSERT_TRUE(game->WaitForLevel());
    game->Step(60);
    EXPECT_FALSE(PrivacyShown());
}

TEST_F(PromptWindowsTest, TheSettingsReopenTheConsentWindowAndAcceptOnlyClosesIt) {
    game = std::make_unique<RealGame>(4);
    ASSERT_TRUE(game->WaitForLevel());
    game->Step(90);
    ASSERT_FALSE(Locked());
    EXPECT_FALSE(PrivacyShown()) << "the editor asks nothing";

    ASSERT_TRUE(Tap("OptionsButton"));
    // Capture starts once the game is up, so the count at the end covers only the reopened window
    // and its accept button.
    engine::LogCapture log;
    ASSERT_TRUE(Tap("PrivacyButton"));
    EXPECT_TRUE(PrivacyShown());
    ASSERT_TRUE(Tap("AcceptButton"));
    EXPECT_FALSE(PrivacyShown());
    game->Step(60);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Ad SDK initialized"), 0);
}

// Past the second level the next button first asks for a rating, once a day at most.
class RateUsPlayTest : public PromptWindowsTest {
protected:
    // Brings the game to the win window of a level and presses next once, which should raise the
    // rating prompt. A failed ASSERT here leaves only this method, so each test checks RateShown
    // right after it.
    void Begin() {
        game = std::make_unique<RealGame>(6);
        ASSERT_TRUE(game->WaitForLevel());
        game->Saves().SetPref(Prefs::CompletedLevels, int32_t{3});
        ASSERT_TRUE(game->StartAt(2));
        game->Step(90);
        level = GameManager::CurrentLevel.get();
        // The pointer serves to compare with the current level while the old one lives; the handle
        // turns empty once it is destroyed.
        levelHandle = level;
        UIManager::Instance->Win();
        game->Step(150);  // the win window opens two seconds later
        // Other offers may stand before the next button. Each round declines one if it is shown
        // and waits 60 frames, or else waits 30, so with nothing to decline the loop gives up
        // after 300 frames.
        for (int i = 0; i < 10 && !Shown("NextButton"); ++i) {
            if (!Tap("NoThanksButton", 60)) game->Step(30);
        }
        ASSERT_TRUE(Tap("NextButton", 60));
    }
    bool RateShown() const {
        return RateUsWindow::Instance && RateUsWindow::Instance->windowAnimation->isShowed &&
               engine::Runtime::Find("RateUsWindowPanel");
    }
    // The next button's press moved the game to another level. The old one's handle tells: the
    // new one may sit at the old one's address.
    bool Advanced() {
        game->Step(2);
        // The wait must come first: it runs the frames in which the old level goes, and only then
        // does the handle tell.
        return game->WaitForLevel() && !levelHandle;
    }
    LevelManager* level = nullptr;
    engine::Handle<LevelManager> levelHandle;
};

TEST_F(RateUsPlayTest, FiveStarsOpenTheStorePageAndTheNextPressMovesOn) {
    Begin();
    ASSERT_TRUE(RateShown());
    EXPECT_EQ(GameManager::CurrentLevel.get(), level) << "the prompt holds the level";
    EXPECT_EQ(game->Saves().GetPref(Prefs::RateUsWindowShowTimes).AsInt(), 1);
    ASSERT_TRUE(Tap("RateButton"));
    EXPECT_TRUE(engine::Runtime::Find("Tip")->activeInHierarchy()) << "no star yet";
    ASSERT_TRUE(Tap("Star5"));
    ASSERT_TRUE(Tap("RateButton"));
    // A single entry also shows that the earlier press without a star opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{Links::androidStore});
    EXPECT_TRUE(game->Saves().GetPref(Prefs::HideRateUsWindow).AsBool());
    EXPECT_FALSE(RateShown());
    // One frame after the release is enough, since Advanced runs the rest of the change.
    ASSERT_TRUE(Tap("NextButton", 1));
    EXPECT_TRUE(Advanced());
}

TEST_F(RateUsPlayTest, LaterClosesItAndTheSameDayNextPressGoesStraightOn) {
    Begin();
    ASSERT_TRUE(RateShown());
    ASSERT_TRUE(Tap("LaterButton"));
    EXPECT_FALSE(RateShown());
    EXPECT_TRUE(opened.empty());
    // With this flag still off, it is the once-a-day rule that must keep the prompt away at the
    // next press.
    EXPECT_FALSE(game->Saves().GetPref(Prefs::HideRateUsWindow).AsBool());
    ASSERT_TRUE(Tap("NextButton", 1));
    EXPECT_FALSE(RateShown());
    EXPECT_TRUE(Advanced());
}

}  // namespace
