// An open window lies over everything behind it: the gear, the money counter and the skins button
// are dimmed with the rest of the screen and take no taps.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/WindowAnimations.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::StepUntil;
using battle_render::Tap;

namespace {

GameObject* Named(const std::string& name) {
    for (RectTransform* rt : Runtime::FindObjectsOfType<RectTransform>())
        if (rt->gameObject().name == name) return &rt->gameObject();
    return nullptr;
}

engine::Rect ScreenBox(GameObject& o) {
    const auto c = o.GetComponent<RectTransform>()->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

Vector2 Centre(GameObject& o) {
    const engine::Rect r = ScreenBox(o);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The brightest pixel in the box: the white icon or digits of the element when it is on top.
float Brightest(const Picture& pic, const engine::Rect& r) {
    float best = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const Color c = pic.At(x, y);
            best = std::max(best, (c.r + c.g + c.b) / 3);
        }
    return best;
}

bool Shows(const char* windowObject) {
    GameObject* o = Named(windowObject);
    WindowAnimations* w = o ? o->GetComponent<WindowAnimations>() : nullptr;
    return w && w->isShowed;
}

struct CoverCase {
    const char* window;
    std::function<bool()> open;  // opens the window and waits for it; false when it never shows
};

class WindowsCoverHudTest : public BattleRenderTest, public ::testing::WithParamInterface<CoverCase> {};

const char* const kHud[] = {"OptionsButton", "MoneyCounter", "SkinsButton"};

TEST_P(WindowsCoverHudTest, TheOpenWindowDimsTheHudAndTakesItsTaps) {
    StartGame(1);
    ASSERT_TRUE(StepUntil(battle_render::Unlocked, 600));
    Runtime::StepFrames(10);
    const Picture before = Shot(std::string("hud_before_") + GetParam().window);
    for (const char* name : kHud) {
        GameObject* o = Named(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_GT(Brightest(before, ScreenBox(*o)), 0.8f) << name << " is drawn bright with no window";
    }

    ASSERT_TRUE(GetParam().open()) << GetParam().window << " did not open";
    const Picture with = Shot(std::string("hud_under_") + GetParam().window);
    for (const char* name : kHud)
        EXPECT_LT(Brightest(with, ScreenBox(*Named(name))), 0.6f) << name << " draws over the window's dimmer";

    // Taps on the dimmed buttons reach the window, not the buttons.
    const bool options = std::string(GetParam().window) == "options";
    Tap(Centre(*Named("SkinsButton")));
    if (!options) Tap(Centre(*Named("OptionsButton")));
    Runtime::StepFrames(30);
    EXPECT_FALSE(Shows("SkinsWindow"));
    EXPECT_EQ(Shows("OptionsWindow"), options);
}

bool WinWindow() {
    UIManager::Instance->Win();
    if (!StepUntil([] { return UIManager::Instance->winUI->activeSelf(); }, 200)) return false;
    Runtime::StepFrames(40);  // faded in
    return true;
}

bool LoseWindow() {
    UIManager::Instance->Loose();
    Runtime::StepFrames(40);
    return UIManager::Instance->deathUI->activeSelf();
}

bool OptionsWindow() {
    Tap(Centre(*Named("OptionsButton")));
    Runtime::StepFrames(40);
    return Shows("OptionsWindow");
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsCoverHudTest,
                         ::testing::Values(CoverCase{"win", WinWindow}, CoverCase{"lose", LoseWindow},
                                           CoverCase{"options", OptionsWindow}),
                         [](const auto& c) { return std::string(c.param.window); });

}  // namespace
