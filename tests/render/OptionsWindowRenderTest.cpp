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
using battle_render::Box;
using battle_render::Count;
using battle_render::ScreenBox;
using battle_render::Tap;

namespace {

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

    const Box gear = ScreenBox(Runtime::Find("OptionsButton"));
    EXPECT_GT(gear.x0, before.width * 3 / 4) << "on the right";
    EXPECT_GT(gear.y0, before.height * 3 / 4) << "near the top";
    EXPECT_GT(Count(before, gear, White), gear.area() * 0.1f) << "the gear's white icon";
    Tap(gear.Centre());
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
    const Box panel = ScreenBox(Runtime::Find("OptionsPanel"));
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
    const Box ribbon = ScreenBox(Runtime::Find("Ribbon"));
    EXPECT_GT(Count(pic, ribbon, Blue), ribbon.area() * 0.3f);
    EXPECT_GT(Count(pic, ribbon, White), ribbon.area() * 0.05f);
    Text* title = nullptr;
    for (Text* t : Runtime::FindObjectsOfType<Text>())
        if (t->gameObject().name == "Title" && t->transform().parent()->gameObject().name == "Ribbon") title = t;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Settings");

    // Both switches, each in its colour with a white icon.
    const Box sound = ScreenBox(Runtime::Find("SoundSwitch")), vibration = ScreenBox(Runtime::Find("VibrationSwitch"));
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
    const Box sound = ScreenBox(Runtime::Find("SoundSwitch"));
    // The stroke of the cross runs from the icon's top left to its bottom right, where the
    // loudspeaker shows green between its waves and its body.
    const Picture on = Shot("options_sound_on");
    Tap(sound.Centre());
    Runtime::StepFrames(20);
    const Picture off = Shot("options_sound_off");
    int changed = 0;
    for (int y = sound.y0; y <= sound.y1; ++y)
        for (int x = sound.x0; x <= sound.x1; ++x) changed += White(on.At(x, y)) != White(off.At(x, y)) ? 1 : 0;
    EXPECT_GT(changed, sound.area() * 0.02f) << "the icon changed";
    EXPECT_GT(Count(off, sound, Green), sound.area() * 0.4f) << "still the green switch";
}

}  // namespace
