// The consent and rate-us windows as a person sees them: what each must show, read from the
// pixels of the real renderer.
#include <string>

#include "engine/core/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/services/RateUsWindow.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::Box;
using battle_render::Count;
using battle_render::ScreenBox;

namespace {

// A part of the named window's panel, by its path under the panel.
GameObject* Part(const std::string& panel, const std::string& path) {
    GameObject* p = Runtime::Find(panel);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a missing panel is reported and then ends in a null result.
    EXPECT_NE(p, nullptr) << panel;
    Transform* t = p ? &p->transform() : nullptr;
    // Takes one name per pass. For "Stars/Star3" the first pass finds "Stars" and moves from to 6;
    // the second meets no slash, so to is clamped to the length 11, "Star3" is found and from
    // becomes 12, which ends the loop. A step that is not found leaves t null and stops the walk.
    for (size_t from = 0; t && from <= path.size();) {
        const size_t to = std::min(path.find('/', from), path.size());
        t = t->Find(path.substr(from, to - from));
        from = to + 1;
    }
    return t ? &t->gameObject() : nullptr;
}

bool White(const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }
bool Cream(const Color& c) { return c.r > 0.93f && c.g > 0.91f && c.b > 0.83f && c.b < 0.96f; }
bool Ink(const Color& c) { return c.r < 0.4f && c.g < 0.4f && c.b < 0.45f; }
bool Green(const Color& c) { return c.g > 0.65f && c.r < 0.45f && c.b < 0.4f; }
bool Teal(const Color& c) { return c.g > 0.5f && c.b > 0.55f && c.r < 0.3f; }
bool LinkBlue(const Color& c) { return c.b > 0.7f && c.r < 0.35f && c.g > 0.3f && c.g < 0.6f; }
bool Pink(const Color& c) { return c.r > 0.85f && c.g > 0.3f && c.g < 0.55f && c.b > 0.4f && c.b < 0.65f; }
// Gold needs green above 0.6 and Pink needs it below 0.55, so a pixel is never both.
bool Gold(const Color& c) { return c.r > 0.85f && c.g > 0.6f && c.b < 0.4f; }

// The platform is a static shared by all tests in the process, so a test that changes it must not
// leak the change into the next one.
class PromptPictureTest : public BattleRenderTest {
protected:
    void TearDown() override {
        // The base tears down first, while the platform is still the one the test ran with.
        BattleRenderTest::TearDown();
        Application::platform = platform;
    }
    // Initialised when the fixture is constructed, before SetUp and the test body, so it holds the
    // value from before any change.
    std::string platform = Application::platform;
};

TEST_F(PromptPictureTest, APhoneOpensOnTheConsentWindowWithItsTextLinkAndAcceptButton) {
    // Has to be set before the game starts, as the consent window comes up on its own during the
    // start.
    Application::platform = "android";
    StartGame(1);
    Runtime::StepFrames(60);
    const Picture pic = Shot("privacy");

    const Box panel = ScreenBox(Runtime::Find("PrivacyWindowPanel"));
    EXPECT_NEAR((panel.x0 + panel.x1) * 0.5f, pic.width * 0.5f, pic.width * 0.01f);
    EXPECT_GT(panel.x1 - panel.x0, pic.width * 0.7f);
    EXPECT_GT(Count(pic, panel, Cream), panel.area() * 0.5f);

    const Box ribbon = ScreenBox(Part("PrivacyWindowPanel", "Ribbon"));
    EXPECT_GT(Count(pic, ribbon, Teal), ribbon.area() * 0.3f);
    EXPECT_GT(Count(pic, ribbon, White), ribbon.area() * 0.05f) << "the title's letters";
    // A fixed number of pixels instead of a share, since thin letters cover little of their box.
    EXPECT_GT(Count(pic, ScreenBox(Part("PrivacyWindowPanel", "Text")), Ink), 200) << "the policy's summary";
    const Box link = ScreenBox(Part("PrivacyWindowPanel", "PolicyLink"));
    EXPECT_GT(Count(pic, link, LinkBlue), 100) << "the blue link";
    const Box accept = ScreenBox(Part("PrivacyWindowPanel", "AcceptButton"));
    EXPECT_GT(Count(pic, accept, Green), accept.area() * 0.4f);
    EXPECT_GT(Count(pic, accept, White), accept.area() * 0.04f) << "its label";
    // Screen y grows upwards, so the button's top edge must lie below the link's bottom edge.
    EXPECT_LT(accept.y1, link.y0) << "accept under the link";
}

TEST_F(PromptPictureTest, TheRateUsWindowLightsTheChosenStarsGold) {
    StartGame(1);
    Runtime::StepFrames(90);
    GameManager::currentLevelNumber = 5;
    // The level number is set before this request, and a refusal ends the test because the rest
    // needs the window's stars.
    ASSERT_TRUE(RateUsWindow::Instance->ShowRateUsWindow([] {}));
    Runtime::StepFrames(40);
    // Measured after the frames above, so the tap lands where the star stands once the window has
    // opened.
    const Box third = ScreenBox(Part("RateUsWindowPanel", "Stars/Star3"));
    battle_render::Tap(third.Centre());
    Runtime::StepFrames(2);
    const Picture pic = Shot("rate_us");

    const Box panel = ScreenBox(Runtime::Find("RateUsWindowPanel"));
    EXPECT_GT(Count(pic, panel, Cream), panel.area() * 0.4f);
    const Box ribbon = ScreenBox(Part("RateUsWindowPanel", "Ribbon"));
    EXPECT_GT(Count(pic, ribbon, Pink), ribbon.area() * 0.3f);
    EXPECT_GT(Count(pic, ribbon, White), ribbon.area() * 0.05f);
    for (int i = 1; i <= 5; ++i) {
        const Box star = ScreenBox(Part("RateUsWindowPanel", "Stars/Star" + std::to_string(i)));
        const int gold = Count(pic, star, Gold);
        // Tapping the third star must light the first three and leave two dark. For a star box of
        // 1000 pixels that means over 200 gold ones against fewer than 20, so a few stray pixels
        // do not matter.
        if (i <= 3) EXPECT_GT(gold, star.area() * 0.2f) << "star " << i << " chosen";
        else EXPECT_LT(gold, star.area() * 0.02f) << "star " << i << " not chosen";
    }
    const Box rate = ScreenBox(Part("RateUsWindowPanel", "RateButton"));
    EXPECT_GT(Count(pic, rate, Green), rate.area() * 0.4f);
    EXPECT_GT(Count(pic, ScreenBox(Part("RateUsWindowPanel", "LaterButton")), White), 100) << "later's label";
}

}  // namespace
