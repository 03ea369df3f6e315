// The level-end windows of the real game as a player sees them: centred, with the reward text and
// its coin drawn.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/rewards/UIRouletteChance.h"
#include "game/rewards/UIRouletteLogic.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::StepUntil;

namespace {

// The handle is tested first, so an empty one counts as not showing and is not dereferenced.
bool Showing(const Handle<GameObject>& o) { return o && o->activeInHierarchy(); }

// Counts the pixels of a rectangle that pass the test. Its edges are cut to whole pixels and the
// far edge is left out: x from 10.7 to 20.3 covers columns 10 to 19.
template <class F>
int Count(const Picture& pic, const engine::Rect& r, F test) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) n += test(pic.At(x, y)) ? 1 : 0;
    return n;
}

// The three colour tests never overlap: a gold pixel sums to more than 1.35, over the limit for
// dark, and light needs blue above 0.85 where gold needs it below 0.45. Digits and coin can thus
// be counted apart in one rectangle.
bool Dark(const Color& c) { return c.r + c.g + c.b < 1.2f; }
bool Light(const Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
bool Gold(const Color& c) { return c.r > 0.8f && c.g > 0.55f && c.b < 0.45f; }

// Returns the first text whose object has this name, or null, so callers check the result before
// using it.
Text* TextNamed(GameObject& root, const std::string& name) {
    for (Text* t : root.GetComponentsInChildren<Text>(true))
        if (t->gameObject().name == name) return t;
    return nullptr;
}

RectTransform* PanelOf(GameObject& window) {
    Transform* panel = window.transform().Find("Panel");
    return panel ? panel->GetComponent<RectTransform>() : nullptr;
}

class EndWindowsRenderTest : public BattleRenderTest {
protected:
    // The panel's middle lies on the screen's middle.
    void ExpectCentred(GameObject& window) {
        RectTransform* panel = PanelOf(window);
        ASSERT_NE(panel, nullptr);
        const auto c = panel->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle of the panel and
        // their difference in x is its width.
        const Vector2 mid = (c[0] + c[2]) * 0.5f;
        EXPECT_NEAR(mid.x, Screen::width * 0.5f, 2.0f);
        EXPECT_NEAR(mid.y, Screen::height * 0.5f, 2.0f);
        // In a window 360 pixels wide the panel must be wider than 252 and narrower than 360.
        EXPECT_GT(c[2].x - c[0].x, Screen::width * 0.7f) << "a window, not a badge";
        EXPECT_LT(c[2].x - c[0].x, static_cast<float>(Screen::width));
    }
};

TEST_F(EndWindowsRenderTest, WinWindowShowsTheRouletteAndTheRewardItMultiplies) {
    StartGame(1);
    Runtime::StepFrames(5);
    UIManager& ui = *UIManager::Instance;
    // Set before Win is called, so that the roulette does not depend on luck.
    ui.winUI->GetComponent<UIRouletteChance>()->chance = 1;
    ControlledRandom::randoms.clear();
    ui.Win();
    ASSERT_TRUE(StepUntil([&] { return Showing(ui.winUI); }, 150));
    Runtime::StepFrames(150);  // the no-thanks button is up after two seconds
    const Picture pic = Shot("win_roulette");
    ExpectCentred(*ui.winUI);

    Text* reward = TextNamed(*ui.winUI, "Reward");
    ASSERT_NE(reward, nullptr);
    // The expected amount comes from the level itself, so the test holds when the reward is
    // retuned.
    const int coins = GameManager::CurrentLevel->RewardCoins();
    EXPECT_EQ(reward->text, std::to_string(coins) + " <sprite=15>");
    const engine::Rect r = reward->screenInkRect();
    ASSERT_GT(r.width, 20.0f);
    // The limits are shares of the ink box, not pixel counts, so they scale with the length of the
    // number and the window size.
    EXPECT_GT(Count(pic, r, Dark), r.width * r.height * 0.08f) << "the digits";
    EXPECT_GT(Count(pic, r, Gold), r.width * r.height * 0.05f) << "the coin after them";

    UIRouletteLogic* logic = ui.winUI->GetComponentInChildren<UIRouletteLogic>();
    ASSERT_NE(logic, nullptr);
    Text* amount = logic->buttonText.get();
    const engine::Rect a = amount->screenInkRect();
    // The amount follows the sector the roulette is on. Text and sector are read with no frame
    // stepped between them, so they belong to the same moment.
    EXPECT_EQ(amount->text, std::to_string(UIRouletteLogic::MultipliedReward(coins, logic->currentSectorType())) +
                                " <sprite=15>");
    EXPECT_GT(Count(pic, a, Light), a.width * a.height * 0.08f) << "the white amount on the green button";
    EXPECT_TRUE(Showing(logic->noThanksBtn));
    EXPECT_FALSE(Showing(logic->nextBtn)) << "no next button before a choice";
}

TEST_F(EndWindowsRenderTest, LoseWindowShowsHalfTheRewardOverTheRestartButton) {
    StartGame(1);
    Runtime::StepFrames(5);
    UIManager& ui = *UIManager::Instance;
    ui.Loose();
    Runtime::StepFrames(20);  // the label grows in over 0.2 s
    ASSERT_TRUE(Showing(ui.deathUI));
    const Picture pic = Shot("lose");
    ExpectCentred(*ui.deathUI);

    Text* coins = ui.coinsAdd->GetComponentInChildren<Text>();
    ASSERT_NE(coins, nullptr);
    // The reward is cut to a whole number before it is halved, and the halving drops the
    // remainder: 25 coins give "+12". Unlike in the win window, no space stands before the coin.
    EXPECT_EQ(coins->text, "+" + std::to_string(static_cast<int>(GameManager::CurrentLevel->rewardCoins) / 2) + "<sprite=15>");
    const engine::Rect r = coins->screenInkRect();
    ASSERT_GT(r.width, 20.0f);
    // Digits and coin are both gold here, so one count covers them and the share asked for is
    // higher than for the coin alone in the win window.
    EXPECT_GT(Count(pic, r, Gold), r.width * r.height * 0.15f) << "gold digits and coin";
    const RectTransform* restart = TextNamed(*ui.deathUI, "Label")->GetComponentInParent<RectTransform>();
    ASSERT_NE(restart, nullptr);
    // Screen y grows upwards, so r.y is the lower edge of the ink and a smaller y lies beneath it.
    EXPECT_LT(restart->screenPosition().y, r.y) << "the button under the reward";
    EXPECT_FALSE(Showing(ui.winUI));
}

}  // namespace
