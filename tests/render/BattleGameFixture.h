#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/RealGame.h"

namespace battle_render {

inline bool LevelUp() { return GameManager::CurrentLevel && UIManager::Instance; }

template <class F>
bool StepUntil(F done, int limit) {
    for (int f = 0; f < limit && !done(); ++f) engine::Runtime::Step();
    return done();
}

// A person's tap: down one frame, up the next.
inline void Tap(engine::Vector2 at) {
    engine::Input::PointerDown(at);
    engine::Runtime::Step();
    engine::Input::PointerUp(at);
    engine::Runtime::Step();
}

// The services open the game (the input locker goes) once the ad network has started.
inline bool Unlocked() { return AnalyticsManager::Instance && !AnalyticsManager::Instance->_lockUI; }

inline engine::Vector2 ScreenMiddle() {
    return {static_cast<float>(engine::Screen::width) * 0.5f, static_cast<float>(engine::Screen::height) * 0.5f};
}

// Where a person presses the merge panel's start button.
inline engine::Vector2 StartButton() {
    for (engine::Button* b : engine::Runtime::FindObjectsOfType<engine::Button>())
        if (b->gameObject().name == "StartButton") return b->GetComponent<engine::RectTransform>()->screenPosition();
    ADD_FAILURE() << "no start button on the canvas";
    return ScreenMiddle();
}

// A canvas element's rectangle on screen in whole pixels, both edges inside.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float area() const { return static_cast<float>((x1 - x0 + 1) * (y1 - y0 + 1)); }
    engine::Vector2 At(float fx, float fy) const {
        return {static_cast<float>(x0) + static_cast<float>(x1 - x0) * fx,
                static_cast<float>(y0) + static_cast<float>(y1 - y0) * fy};
    }
    engine::Vector2 Centre() const { return At(0.5f, 0.5f); }
};

inline Box ScreenBox(const engine::GameObject* o) {
    EXPECT_NE(o, nullptr);
    const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return {};
    Box b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const engine::Vector2& c : rect->GetWorldCorners()) {
        b.x0 = std::min(b.x0, static_cast<int>(c.x));
        b.y0 = std::min(b.y0, static_cast<int>(c.y));
        b.x1 = std::max(b.x1, static_cast<int>(c.x));
        b.y1 = std::max(b.y1, static_cast<int>(c.y));
    }
    return b;
}

// Pixels inside the box that pass `test`.
template <class F>
int Count(const Picture& pic, const Box& b, F test) {
    int n = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) n += test(pic.At(x, y)) ? 1 : 0;
    return n;
}

// Whether a drawn pixel is the given surface colour under some light: the per-channel ratios
// agree with each other (the hue) and their mean is a factor that light and shadow can give.
inline ::testing::AssertionResult Shaded(const engine::Color& pixel, const engine::Color& albedo,
                                         float spread = 0.22f) {
    const float ratio[3] = {pixel.r / std::max(albedo.r, 0.02f), pixel.g / std::max(albedo.g, 0.02f),
                            pixel.b / std::max(albedo.b, 0.02f)};
    const float mean = (ratio[0] + ratio[1] + ratio[2]) / 3;
    bool ok = mean > 0.3f && mean < 1.5f;
    for (float r : ratio) ok = ok && std::fabs(r - mean) <= spread * mean;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << pixel.r << ", " << pixel.g << ", " << pixel.b
                                         << ") is not a shade of (" << albedo.r << ", " << albedo.g << ", "
                                         << albedo.b << ")";
}

}  // namespace battle_render

// The shared hidden window with the real game loaded in it.
class BattleRenderTest : public RenderTest {
protected:
    void TearDown() override {
        game.reset();
        RenderTest::TearDown();
    }

    // The real game at the level of the given list index, its canvas up; taps are a person's.
    void StartGame(unsigned seed, int levelIndex = 0) {
        game = std::make_unique<RealGame>(seed, true);
        ASSERT_TRUE(levelIndex == 0 ? game->WaitForLevel() : game->StartAt(levelIndex)) << "no level came up";
        ASSERT_TRUE(battle_render::StepUntil(battle_render::LevelUp, 60)) << "no canvas came up";
    }

    // Draws the current frame and reads it; also kept as a PNG in $VOLLEY_BATTLE_SHOTS when set.
    Picture Shot(const std::string& name) {
        front->Render();
        Picture p;
        EXPECT_TRUE(front->ReadPixels(p.rgba, p.width, p.height));
        if (const char* folder = std::getenv("VOLLEY_BATTLE_SHOTS"))
            front->SaveScreenshot(std::string(folder) + "/" + name + ".png");
        front->Swap();
        return p;
    }

    static bool OnScreen(const engine::Vector3& s, float margin = 2) {
        return s.z > 0 && s.x >= margin && s.y >= margin && s.x < static_cast<float>(engine::Screen::width) - margin &&
               s.y < static_cast<float>(engine::Screen::height) - margin;
    }

    std::unique_ptr<RealGame> game;
};
