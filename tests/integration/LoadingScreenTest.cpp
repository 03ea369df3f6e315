/*
 * Steps the real game from its start to the game scene, sampling the loading bar before each
 * frame, and then checks that the samples never fall and end nearly full.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoaderManager.h"
#include "tests/support/RealGame.h"

namespace {

TEST(LoadingScreen, TheBarFillsUpAndTheGameSceneFollowsOnlyOnceItIsAlmostFull) {
    RealGame game(1);
    std::vector<float> fills;
    float lastFill = 0;
    int frames = 0;
    // The limit of 2000 frames turns a loader that never finishes into a failed assertion below,
    // not an endless loop.
    while (engine::SceneManager::ActiveSceneIndex() != GameManager::gameScene && frames++ < 2000) {
        if (LoaderManager* loader = engine::Runtime::FindObjectOfType<LoaderManager>()) {
            ASSERT_TRUE(loader->loadBar);
            EXPECT_EQ(loader->loadBar->fillAmount, loader->fill()) << "the bar draws the loader's fill";
            fills.push_back(loader->fill());
            lastFill = loader->fill();
        }
        game.Step();
    }
    ASSERT_EQ(engine::SceneManager::ActiveSceneIndex(), GameManager::gameScene);
    // With too few samples the comparison of neighbours would pass without proving much.
    ASSERT_GT(fills.size(), 3u);
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
    EXPECT_GE(lastFill, 0.98f) << "the game scene came before the bar was full";
    EXPECT_LE(fills.front(), 0.9f);
}

}  // namespace
