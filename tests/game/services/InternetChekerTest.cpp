/*
 * Tests that the no-internet window follows a reachability answer held by the fixture. The
 * override reads the online flag, so a test flips the flag, steps the game and looks at whether
 * the window is active.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Reachability.h"
#include "game/services/InternetCheker.h"
#include "tests/support/TestGame.h"

namespace {

class InternetChekerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads online at each call, which lets a test change the network mid-run. It
        // captures the fixture, so TearDown must clear it before the fixture is gone.
        engine::Reachability::SetOverride([this] { return online; });
        game = TestGame::Fresh();
        game->AddLevel("L0");
        game->LoadGameScene(1);
        window = &engine::Runtime::CreateObject("NoInternetWindow");
        window->SetActive(false);
        checker = &engine::Runtime::CreateObject("InternetCheker").AddComponent<InternetCheker>();
        checker->window = window;
    }
    void TearDown() override { engine::Reachability::SetOverride({}); }
    bool online = true;
    std::unique_ptr<TestGame> game;
    engine::GameObject* window = nullptr;
    InternetCheker* checker = nullptr;
};

TEST_F(InternetChekerTest, OnlineAtStartShowsNothing) {
    checker->StartObject();
    game->Step(2);
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(InternetChekerTest, OfflineWindowStaysUntilANetworkIsReportedThenStopsChecking) {
    online = false;
    // The flag is already false here, so the check begins offline.
    checker->StartObject();
    game->Step(30);
    EXPECT_TRUE(window->activeSelf());
    online = true;
    game->Step(1);
    EXPECT_FALSE(window->activeSelf());
    online = false;  // checking has stopped: a later drop does not bring the window back
    game->Step(5);
    EXPECT_FALSE(window->activeSelf());
}

}  // namespace
