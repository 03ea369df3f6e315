/*
 * Drives SocialSdkInit with a fake SDK that counts its calls. Starting the component initialises
 * the SDK if needed and then reports an activation, while the stored visibility callback stops and
 * resumes game time. The fixture installs the fake and puts the previous SDK back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/SocialSdk.h"
#include "game/services/SocialSdkInit.h"

namespace {

// A social SDK that initialises as told and keeps its visibility callback.
struct FakeSocial final : engine::SocialSdk {
    bool initialized = false;
    bool initSucceeds = true;
    int inits = 0, activations = 0;
    Visibility visibility;
    bool IsInitialized() const override { return initialized; }
    void Init(Completion done, Visibility v) override {
        ++inits;
        // The outcome and the visibility callback are set before done runs, so code called from
        // done already sees the final state.
        initialized = initSucceeds;
        visibility = std::move(v);
        done();
    }
    void ActivateApp() override { ++activations; }
    void SetAdvertiserTrackingEnabled(bool) override {}
    void InitializeAudienceNetwork() override {}
};

class SocialStart : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::Reset();
        auto owned = std::make_unique<FakeSocial>();
        // Install takes ownership, so the test keeps a plain pointer, which is valid while the
        // fake stays installed.
        social = owned.get();
        previous = engine::SocialSdk::Install(std::move(owned));
    }
    void TearDown() override {
        // The components are removed while the fake is still installed, so none of them outlives
        // its SDK.
        engine::Runtime::Reset();
        engine::SocialSdk::Install(std::move(previous));
    }
    void StartOne() {
        engine::Runtime::CreateObject("Social").AddComponent<SocialSdkInit>();
        engine::Runtime::Step();
    }
    FakeSocial* social = nullptr;
    std::unique_ptr<engine::SocialSdk> previous;
};

TEST_F(SocialStart, InitialisesOnceThenReportsEachActivation) {
    StartOne();
    EXPECT_EQ(social->inits, 1);
    EXPECT_EQ(social->activations, 1);
    // A second component finds the SDK initialised, so inits stays at 1 and only the activation
    // count rises.
    StartOne();
    EXPECT_EQ(social->inits, 1);
    EXPECT_EQ(social->activations, 2);
}

TEST_F(SocialStart, AFailedInitialisationIsLogged) {
    social->initSucceeds = false;
    engine::LogCapture log;
    StartOne();
    EXPECT_EQ(social->activations, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Failed to Initialize the Social SDK"));
}

TEST_F(SocialStart, CoveringTheGamePausesIt) {
    StartOne();
    ASSERT_TRUE(social->visibility);
    social->visibility(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    social->visibility(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
