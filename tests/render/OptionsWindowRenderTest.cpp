// The settings window as a person sees it: opened by the gear over a darkened game, a centred
// panel with its title on a ribbon and the two switches, whose icons cross out when pressed.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/UIBackKey.h"
#include "game/flow/WindowAnimations.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::Tap;

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float area() const { return static_cast<float>((x1 - x0 + 1) * (y1 - y0 + 1)); }
};

Box ScreenBox(const std::string& objectName) {
    GameObject* o = Runtime::Find(objectName);
    EXPECT_NE(o, nullptr) << objectName;
    if (!o) return {};
    const auto corners = o->GetComponent<RectTransform>()->GetWorldCorners();
    Box b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const Vector2& c : corners) {
        b.x0 = std::min(b.x0, static_cast<int>(c.x));
        b.y0 = std::min(b.y0, static_cast<int>(c.y));
        b.x1 = std::max(b.x1, static_cast<int>(c.x));
        b.y1 = std::max(b.y1, static_cast<int>(c.y));
    }
    return b;
}

template <class F>
int Count(const Picture& pic, const Box& b, F test) {
    int n = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x) n += test(pic.At(x, y)) ? 1 : 0;
    return n;
}

float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
bool White(const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }
bool Cream(const Color& c) { return c.r > 0.93f && c.g > 0.91f && c.b > 0.83f && c.b < 0.96f; }
bool Blue(const Color& c) { return c.b > 0.8f && c.r < 0.4f && c.g > 0.4f && c.g < 0.7f; }
bool Green(const Color& c) { return c.g > 0.65f && c.r < 0.45f && c.b < 0.4f; }
bool Orange(const Color& c) { return c.r > 0.9f && c.g > 0.45f && c.g < 0.7f && c.b < 0.3f; }

class OptionsPictureTest : public BattleRenderTest {};

TEST_F(OptionsPictureTest, TheGearOpensACentredPanelOverTheDarkenedGame) {
    StartGame(1);
    Runtime::StepFrames(90);
    const Picture before = Shot("options_closed");
    const Box corner{4, before.height - 60, 60, before.height - 4};  // sky, top left
    EXPECT_EQ(Runtime::Find("OptionsPanel"), nullptr) << "hidden until asked for";

    const Box gear = ScreenBox("OptionsButton");
    EXPECT_GT(gear.x0, before.width * 3 / 4) << "on the right";
    EXPECT_GT(gear.y0, before.height * 3 / 4) << "near the top";
    EXPECT_GT(Count(before, gear, White), gear.area() * 0.1f) << "the gear's white icon";
    Tap({(gear.x0 + gear.x1) * 0.5f, (gear.y0 + gear.y1) * 0.5f});
    Runtime::StepFrames(40);
    const Picture pic = Shot("options");

    // The scene behind goes dark.
    float was = 0, now = 0;
    for (int y = corner.y0; y <= corner.y1; y += 8)
        for (int x = corner.x0; x <= corner.x1; x += 8) {
            was += Luma(before.At(x, y));
            now += Luma(pic.At(x, y));
        }
    EXPECT_LT(now, was * 0.6f) << "the dimmer";

    // The panel: cream, centred across the screen, a good part of its width.
    const Box panel = ScreenBox("OptionsPanel");
    const int row = (panel.y0 + panel.y1) / 2 - (panel.y1 - panel.y0) / 3;  // under the switches
    int left = -1, right = -1;
    for (int x = 0; x < pic.width; ++x)
        if (Cream(pic.At(x, row))) {
            if (left < 0) left = x;
            right = x;
        }
    ASSERT_GE(left, 0) << "no cream panel on row " << row;
    EXPECT_NEAR((left + right) * 0.5f, pic.width * 0.5f, pic.width * 0.01f);
    EXPECT_GT(right - left, pic.width * 0.65f);

    // The title's white letters on the blue ribbon.
    const Box ribbon = ScreenBox("Ribbon");
    EXPECT_GT(Count(pic, ribbon, Blue), ribbon.area() * 0.3f);
    EXPECT_GT(Count(pic, ribbon, White), ribbon.area() * 0.05f);
    Text* title = nullptr;
    for (Text* t : Runtime::FindObjectsOfType<Text>())
        if (t->gameObject().name == "Title" && t->transform().parent()->gameObject().name == "Ribbon") title = t;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Settings");

    // Both switches, each in its colour with a white icon.
    const Box sound = ScreenBox("SoundSwitch"), vibration = ScreenBox("VibrationSwitch");
    EXPECT_GT(Count(pic, sound, Green), sound.area() * 0.4f);
    EXPECT_GT(Count(pic, vibration, Orange), vibration.area() * 0.4f);
    EXPECT_GT(Count(pic, sound, White), sound.area() * 0.05f);
    EXPECT_GT(Count(pic, vibration, White), vibration.area() * 0.05f);
    EXPECT_LT(sound.x1, vibration.x0) << "side by side";
}

TEST_F(OptionsPictureTest, ASwitchedOffSoundShowsItsIconCrossedOut) {
    StartGame(1);
    Runtime::StepFrames(90);
    Runtime::FindObjectOfType<UIBackKey>()->Toggle();
    Runtime::StepFrames(40);
    const Box sound = ScreenBox("SoundSwitch");
    // The stroke of the cross runs from the icon's top left to its bottom right, where the
    // loudspeaker shows green between its waves and its body.
    const Picture on = Shot("options_sound_on");
    Tap({(sound.x0 + sound.x1) * 0.5f, (sound.y0 + sound.y1) * 0.5f});
    Runtime::StepFrames(20);
    const Picture off = Shot("options_sound_off");
    int changed = 0;
    for (int y = sound.y0; y <= sound.y1; ++y)
        for (int x = sound.x0; x <= sound.x1; ++x) changed += White(on.At(x, y)) != White(off.At(x, y)) ? 1 : 0;
    EXPECT_GT(changed, sound.area() * 0.02f) << "the icon changed";
    EXPECT_GT(Count(off, sound, Green), sound.area() * 0.4f) << "still the green switch";
}

}  // namespace
