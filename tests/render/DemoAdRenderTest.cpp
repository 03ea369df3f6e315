/*
 * Plays a demo rewarded ad over a sky-coloured scene and follows it from loading to closing. SetUp
 * creates the overlay, then initialises the network and loads the ad with a frame stepped after
 * each, so a test can show it at once. The network reports closing through its hidden event, which
 * the fixture counts, while pixels tell whether the backdrop or the sky is on screen.
 */
#include "engine/core/Input.h"
#include "engine/platform/DemoAdNetwork.h"
#include "engine/platform/DemoAdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/ServiceDoubles.h"

using namespace engine;

namespace {

const Color kSky{0.45f, 0.70f, 0.95f, 1};

DemoAdNetwork::Settings TwoSecondAd() {
    // Starts from the instant settings and changes just the countdown, so the wait before closing
    // is the one delay set here.
    DemoAdNetwork::Settings s = DemoAdNetwork::Instant();
    s.countdown = 2;
    return s;
}

class DemoAdRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!front) return;
        MakeCamera({0, 0, -10}, {0, 0, 0}, kSky);
        overlay = &Runtime::CreateObject("DemoAd").AddComponent<DemoAdOverlay>();
        ads->InitializeSdk();
        Runtime::Step();
        ads->LoadRewardedAd("unit");
        Runtime::Step();
        ASSERT_TRUE(ads->IsRewardedAdReady("unit"));
        ads->OnAdHiddenEvent.Add(Listener<const std::string&, const AdInfo&>(
            [this](const std::string&, const AdInfo&) { ++hidden; }));
    }
    void Tap(Vector2 at) {
        // Press and release fall in separate frames, so the button sees the pointer go down before
        // it comes up.
        Input::PointerDown(at);
        Runtime::Step();
        Input::PointerUp(at);
        Runtime::Step();
    }
    static bool Dark(const Color& c) { return c.r + c.g + c.b < 0.45f; }

    // A member, so the network exists before SetUp creates the overlay and loads the ad.
    ScopedAdNetwork<DemoAdNetwork> ads{TwoSecondAd()};
    DemoAdOverlay* overlay = nullptr;
    int hidden = 0;
};

TEST_F(DemoAdRenderTest, TheAdCoversTheWindowCountsDownThenClosesByItsButton) {
    EXPECT_FALSE(overlay->visible());
    ads->ShowRewardedAd("unit");
    Runtime::StepFrames(3);
    ASSERT_TRUE(overlay->visible());
    const int w = Screen::width, h = Screen::height;
    Picture pic = Frame();
    EXPECT_TRUE(Dark(pic.At(8, 8)));                     // the backdrop, not the sky
    EXPECT_TRUE(Dominant(pic.At(w / 2, h / 2 + h / 4), 2));  // the blue card
    ASSERT_NE(overlay->closeButton(), nullptr);
    // Read while the button is still inactive; the same point is tapped before and after the
    // countdown, so the difference comes from the ad's state and not from the aim.
    const Vector2 closeAt = overlay->closeButton()->GetComponent<RectTransform>()->screenPosition();
    EXPECT_FALSE(overlay->closeButton()->gameObject().activeInHierarchy());
    // A tap where the close button will be does nothing yet: the ad holds every touch.
    Tap(closeAt - Vector2(30, 30));
    EXPECT_EQ(hidden, 0);

    // At 60 frames a second the two-second countdown takes 120 frames; ten more are left as a
    // margin.
    Runtime::StepFrames(130);
    EXPECT_TRUE(ads->RewardEarned());
    ASSERT_TRUE(overlay->closeButton()->gameObject().activeInHierarchy());
    pic = Frame();
    // Earning the reward does not close the ad: the backdrop stays until the button is tapped.
    EXPECT_TRUE(Dark(pic.At(8, 8)));
    EXPECT_FALSE(Near(pic.At(static_cast<int>(closeAt.x) - 30, static_cast<int>(closeAt.y) - 30), kSky, 0.1f));

    Tap(closeAt - Vector2(30, 30));
    Runtime::Step();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(overlay->visible());
    pic = Frame();
    EXPECT_TRUE(Near(pic.At(w / 2, h / 2), kSky, 0.03f));
}

TEST_F(DemoAdRenderTest, WithAnOverlayTheAdWaitsForThePlayer) {
    ads->ShowRewardedAd("unit");
    // Ten seconds at 60 frames a second, five times the countdown, so an ad that closed by itself
    // would be caught.
    Runtime::StepFrames(60 * 10);
    EXPECT_TRUE(ads->IsShowing());
    EXPECT_EQ(hidden, 0);
}

}  // namespace
