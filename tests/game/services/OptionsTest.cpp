/*
 * Checks the on/off options, the limit on haptic taps and the watch-ad button against a fresh test
 * game. The option tests run for two preferences and compare three views of one press: the icon,
 * the value held in memory and the value read back from disk. The haptic and ad tests put in
 * doubles for the device and the ad network. Time moves by stepping frames, so fades and gaps are
 * given as frame counts.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Files.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/save/SavesDataObjectJson.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/UIAdButton.h"
#include "game/services/UIOnOffOption.h"
#include "game/services/VibrationsManager.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TestGame.h"

namespace {

class Options : public ::testing::TestWithParam<Prefs> {
protected:
    void SetUp() override {
        // The json argument goes together with StoredOff, which reads Save.json and loads it
        // through SavesDataObjectJson.
        game = TestGame::Fresh("json");
        game->AddLevel("L0");
        game->LoadGameScene(1);
        canvas = &engine::UI::CreateCanvas("Canvas");
    }
    UIOnOffOption& Toggle() {
        // The two sprites differ so that a test can tell the states apart by the icon. Both
        // preferences hold the off state: true means switched off.
        engine::Image& icon = engine::UI::CreateImage("Icon", canvas->transform(), "sound");
        auto& option = icon.gameObject().AddComponent<UIOnOffOption>();
        option.onSprite = engine::UIAtlas::Get("sound");
        option.offSprite = engine::UIAtlas::Get("slash");
        option.icon = &icon;
        option.pref = GetParam();
        return option;
    }
    // What the file on disk says, so "saved" means written, not just held in memory.
    bool StoredOff() {
        // Waits for pending writes first, or the read could still see the file from before the
        // press.
        engine::FinishBackgroundWrites();
        auto text = engine::ReadFile(game->dataDir.path + "/Save.json");
        // A second save object loads the file afresh, so nothing held by the game's own save can
        // reach the answer. A missing file gives false, the same as a stored on state; the press
        // test asks for true first, which shows that the file is there.
        auto next = SavesDataObjectJson::WithFullTemplate();
        next->LoadCheck();
        return text && next->GetPref(GetParam()).AsBool();
    }
    std::unique_ptr<TestGame> game;
    engine::GameObject* canvas = nullptr;
};

TEST_P(Options, PressedTwiceComesBackSavedBothTimes) {
    UIOnOffOption& option = Toggle();
    game->Step(1);
    EXPECT_EQ(option.icon->sprite, option.onSprite);
    option.ChangeVibro();
    EXPECT_EQ(option.icon->sprite, option.offSprite);
    EXPECT_TRUE(game->Saves().GetPref(GetParam()).AsBool());
    EXPECT_TRUE(StoredOff());
    // 15 frames at 60 per second are 0.25 s, so the fade has ended.
    game->Step(15);  // the fade takes 0.2 s
    EXPECT_NEAR(option.icon->color.a, 0.8f, 1e-4f);
    option.ChangeVibro();
    EXPECT_EQ(option.icon->sprite, option.onSprite);
    EXPECT_FALSE(game->Saves().GetPref(GetParam()).AsBool());
    EXPECT_FALSE(StoredOff());
    game->Step(15);
    EXPECT_NEAR(option.icon->color.a, 1.0f, 1e-4f);
}

TEST_P(Options, AnOptionStoredOffStartsDimmedWithItsOffIcon) {
    // Stored before the option exists, so that its start reads it. One frame later the alpha is
    // already 0.8: a start applies the dimming directly, without the fade a press gets.
    game->Saves().SetPref(GetParam(), PrefValue(true));
    UIOnOffOption& option = Toggle();
    game->Step(1);
    EXPECT_EQ(option.icon->sprite, option.offSprite);
    EXPECT_FLOAT_EQ(option.icon->color.a, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(SoundAndVibration, Options, ::testing::Values(Prefs::IsSoundOff, Prefs::VibrationsIsOff));

// Haptic taps: at most one per 0.05 s of game time, none while switched off.
struct HapticCase {
    int gapFrames;  // at 60 frames per second
    bool vibrationsOff;
    int taps;
};

class Haptic : public ::testing::TestWithParam<HapticCase> {};

TEST_P(Haptic, TwoHitsGiveTapsByTheirGap) {
    const HapticCase& c = GetParam();
    auto game = TestGame::Fresh();
    game->AddLevel("L0");
    game->LoadGameScene(1);
    engine::DesktopHaptics haptics;
    engine::Haptics::Use(&haptics);
    engine::Runtime::CreateObject("Vibrations").AddComponent<VibrationsManager>();
    game->Saves().SetPref(Prefs::VibrationsIsOff, PrefValue(c.vibrationsOff));
    VibrationsManager::PlayHaptic();
    game->Step(c.gapFrames);
    VibrationsManager::PlayHaptic();
    // Unhooked before the test ends, because haptics is a local and Haptics would otherwise keep a
    // pointer to a destroyed object.
    engine::Haptics::Use(nullptr);
    // Holds for each row, the switched-off one too: the preference holds back the taps but leaves
    // the haptics active.
    EXPECT_TRUE(haptics.active);
    EXPECT_EQ(haptics.taps, c.taps);
}

INSTANTIATE_TEST_SUITE_P(Gaps, Haptic,
                         ::testing::Values(HapticCase{2, false, 1},    // 0.033 s
                                           HapticCase{4, false, 2},    // 0.067 s
                                           HapticCase{0, false, 1},    // the same frame
                                           HapticCase{4, true, 0}));

TEST(DesktopHaptics, RumblesOnlyWhileSwitchedOn) {
    engine::DesktopHaptics h;
    int rumbles = 0;
    h.rumble = [&](float strength, int ms) {
        EXPECT_GT(strength, 0);
        EXPECT_GT(ms, 0);
        ++rumbles;
    };
    // Haptics are not active yet, so this call neither counts nor rumbles: taps ends at 1 after
    // two calls.
    h.LightImpact();
    h.SetHapticsActive(true);
    h.LightImpact();
    EXPECT_EQ(h.taps, 1);
    EXPECT_EQ(rumbles, 1);
}

// The watch-ad button follows whether an ad is ready.
class AdButton : public ::testing::Test {
protected:
    void SetUp() override {
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        ads->Initialize(0);
        // 60 frames make one second; the extra one carries the game past it.
        game->Step(61);  // the services start a second after the SDK
        canvas = &engine::UI::CreateCanvas("Canvas");
    }
    engine::Button& MakeButton(bool active) {
        engine::Button& b = engine::UI::CreateButton("Watch", canvas->transform(), "Watch", {0.2f, 0.8f, 0.3f, 1});
        // The object is off while UIAdButton is added, so the component first becomes active
        // through SetActive(true), when the button is complete.
        b.gameObject().SetActive(false);
        b.gameObject().AddComponent<UIAdButton>();
        if (active) b.gameObject().SetActive(true);
        return b;
    }
    ScopedAdNetwork<FakeAdNetwork> ads;
    std::unique_ptr<TestGame> game;
    engine::GameObject* canvas = nullptr;
};

TEST_F(AdButton, ShownWithoutAnAdItTurnsGreyAndUntappable) {
    engine::Button& b = MakeButton(true);
    EXPECT_FALSE(b.interactable);  // at once, before the fade ends
    game->Step(15);
    const engine::Color c = b.GetComponent<engine::Image>()->color;
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 1.0f, 1e-3f);
}

TEST_F(AdButton, ComesBackInItsOwnColourOnceAnAdIsReady) {
    engine::Button& b = MakeButton(true);
    auto* ad = b.GetComponent<UIAdButton>();
    EXPECT_FALSE(ad->IsCanSeeAd(true));
    // Loaded reaches the button without a frame being stepped: interactable is back at once, and
    // only the colour needs the fade frames below.
    ads->Loaded();
    EXPECT_TRUE(ad->IsCanSeeAd(true));
    EXPECT_TRUE(b.interactable);
    game->Step(15);
    const engine::Color c = b.GetComponent<engine::Image>()->color;
    EXPECT_NEAR(c.r, 0.2f, 1e-3f);
    EXPECT_NEAR(c.g, 0.8f, 1e-3f);
}

TEST_F(AdButton, WithoutAButtonThereIsNoAd) {
    // The element has no Button, so the answer stays false although an ad is loaded.
    engine::GameObject& o = engine::UI::CreateElement("Bare", canvas->transform());
    ads->Loaded();
    EXPECT_FALSE(o.AddComponent<UIAdButton>().IsCanSeeAd(true));
}

}  // namespace
