#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIRaycaster.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/UIWindowsOpener.h"
#include "game/flow/WindowAnimations.h"
#include "game/services/AnalyticsManager.h"
#include "tests/support/BattleFixture.h"

namespace {

// Counts the locker calls a window makes after an unblocking hide.
class CountingWindow final : public WindowAnimations {
public:
    int lockerCalls = 0;
    void OnOffLocker() override { ++lockerCalls; }
};

// A window under its own inactive holder, opened at start by a UIWindowsOpener, as content
// builds them.
class WindowTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // The services open the game once their start-up is settled; windows lock it after that.
        for (int f = 0; f < 600 && AnalyticsManager::Instance && AnalyticsManager::Instance->_lockUI; ++f)
            engine::Runtime::Step(1.0f / 60);
        engine::GameObject& canvas = engine::UI::CreateCanvas("Canvas");
        engine::GameObject& holder = engine::UI::CreateElement("Options", canvas.transform());
        holder.GetComponent<engine::RectTransform>()->Stretch();
        holder.SetActive(false);
        dimmer = &engine::UI::CreateImage("Dimmer", holder.transform(), "", engine::Color{0, 0, 0, 1});
        dimmer->rectTransform().Stretch();
        panel = &engine::UI::CreateImage("Panel", holder.transform(), "panel").transform();
        window = &holder.AddComponent<CountingWindow>();
        window->SetParts(dimmer, panel);
        window->OnShow += engine::Listener<>([this] { ++shows; });
        window->OnShowed += engine::Listener<>([this] { ++showed; });
        window->OnHide += engine::Listener<>([this] { ++hides; });
        auto& opener = canvas.AddComponent<UIWindowsOpener>();
        opener.animations.emplace_back(window);
        opener.StartObject();
        engine::Runtime::Step(1.0f / 60);
    }
    void Seconds(float s) { engine::Runtime::StepSeconds(s); }
    bool PanelShown() const { return panel->gameObject().activeInHierarchy(); }

    engine::Image* dimmer = nullptr;
    engine::Transform* panel = nullptr;
    CountingWindow* window = nullptr;
    int shows = 0, showed = 0, hides = 0;
};

TEST_F(WindowTest, OpensHiddenThenShowsWithDimmerAndLock) {
    EXPECT_FALSE(window->isShowed);
    EXPECT_EQ(panel->localScale().x, 0);
    EXPECT_EQ(dimmer->color.a, 0);
    EXPECT_FALSE(dimmer->raycastTarget);
    EXPECT_EQ(dimmer->color.r, 0);  // the dimmer keeps its colour

    window->ShowWindow();
    EXPECT_TRUE(window->isShowed);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Player().Locker());
    EXPECT_EQ(shows, 1);
    Seconds(0.45f);
    EXPECT_EQ(showed, 0);
    Seconds(0.1f);
    EXPECT_EQ(showed, 1);
    EXPECT_NEAR(panel->localScale().x, 1, 1e-4);
    EXPECT_NEAR(dimmer->color.a, 0.9f, 1e-4);
    // The dimmer now takes the touches behind the window.
    EXPECT_TRUE(engine::UIRaycaster::IsPointerOverUI({5, 5}));

    window->ShowWindow();  // a second show while showing does nothing
    EXPECT_EQ(shows, 1);
}

TEST_F(WindowTest, HideWithoutUnblockKeepsTheAimLocked) {
    window->ShowWindow();
    Seconds(1);
    window->HideWindow(false);
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(window->isShowed);  // still showing while it hides
    EXPECT_FALSE(dimmer->raycastTarget);
    Seconds(0.5f);
    EXPECT_FALSE(window->isShowed);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Player().Locker());
    EXPECT_EQ(window->lockerCalls, 0);
    window->HideWindow(true);  // hide while hidden does nothing
    EXPECT_EQ(hides, 1);
}

TEST_F(WindowTest, HideWithUnblockGivesTheAimBackAfterTheHide) {
    window->ShowWindow();
    Seconds(1);
    window->HideWindow(true);
    Seconds(0.3f);
    EXPECT_TRUE(Player().Locker());
    Seconds(0.15f);
    EXPECT_FALSE(Player().Locker());
    EXPECT_EQ(window->lockerCalls, 1);
    // It can show again.
    window->ShowWindow();
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(PanelShown());
}

TEST_F(WindowTest, HidingSoonAfterShowingDropsOnShowed) {
    window->ShowWindow();
    Seconds(0.2f);
    window->HideWindow(true);
    Seconds(1);
    EXPECT_EQ(showed, 0);
    EXPECT_FALSE(window->isShowed);
}

}  // namespace
