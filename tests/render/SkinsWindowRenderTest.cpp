/*
 * Plays the game up to the merge screen, opens the skins window with a tap and checks its picture.
 * UI objects are found by name, turned into screen boxes, and probed at fractions of those boxes,
 * so the checks follow the layout. Lettering and icons are judged by counting hits on a grid,
 * since a single pixel could fall in a gap. The order matters: the last part taps on to another
 * page, so the first page is checked before it.
 */
#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/UISkinsDawer.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::Box;
using battle_render::ScreenBox;

namespace {

// Returns the first match under root that is active in the hierarchy, so a hidden object of the
// same name is passed over. Null when there is none.
GameObject* Named(const std::string& name, const GameObject& root) {
    for (RectTransform* rt : root.GetComponentsInChildren<RectTransform>())
        if (rt->gameObject().name == name && rt->gameObject().activeInHierarchy()) return &rt->gameObject();
    return nullptr;
}

Color Px(const Picture& pic, Vector2 at) { return pic.At(static_cast<int>(at.x), static_cast<int>(at.y)); }

bool Gold(const Color& c) { return c.r > 0.75f && c.g > 0.55f && c.b < 0.45f; }
bool Bright(const Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

// How many of a grid of probes over the box look unlike the card behind the list.
int Varied(const Picture& pic, const Box& b, const Color& card) {
    int n = 0;
    // 7 by 7 probes from 1/8 to 7/8 of each side, so 49 is the highest count and the box's rim is
    // left out.
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j)
            n += Near(Px(pic, b.At(i / 8.0f, j / 8.0f)), card, 0.08f) ? 0 : 1;
    return n;
}

class SkinsWindowRender : public BattleRenderTest {};

TEST_F(SkinsWindowRender, TheButtonOnTheMergeScreenOpensTheSkinsWithTheirPicturesLocksAndTheLiveBastion) {
    StartGame(1);
    ASSERT_TRUE(battle_render::StepUntil(battle_render::Unlocked, 600));
    Runtime::StepFrames(30);
    GameObject* canvas = Runtime::Find("SkinsCanvas");
    ASSERT_NE(canvas, nullptr);
    GameObject* open = Named("SkinsButton", UIManager::Instance->gameObject());
    ASSERT_NE(open, nullptr) << "no skins button on the merge screen";
    // The window is opened by a tap, as a player would, and then gets 60 frames before anything is
    // checked.
    battle_render::Tap(ScreenBox(open).Centre());
    Runtime::StepFrames(60);
    ASSERT_EQ(Camera::main(), nullptr) << "the main view keeps drawing under the window";

    const Picture pic = Shot("skins_window");
    GameObject* panel = Named("Panel", *canvas);
    ASSERT_NE(panel, nullptr);
    const Box p = ScreenBox(panel);
    // Centred, at its full size, inside the screen.
    EXPECT_NEAR(p.Centre().x, Screen::width * 0.5f, 2);
    EXPECT_NEAR(p.Centre().y, Screen::height * 0.5f, 2);
    EXPECT_GT(p.x1 - p.x0, Screen::width * 0.9f);
    EXPECT_LE(p.x1, static_cast<float>(Screen::width));

    // The title in gold over the cream card.
    const Box title = ScreenBox(Named("Title", *panel));
    int goldPixels = 0;
    // 40 probes along the middle line, from 30% to 69% of the width. Many fall between or inside
    // the letters, so a few gold ones are enough.
    for (int i = 0; i < 40; ++i) goldPixels += Gold(Px(pic, title.At(0.3f + i * 0.01f, 0.5f))) ? 1 : 0;
    EXPECT_GT(goldPixels, 3) << "no title lettering";

    // The live view of the player's bastion: a picture, not the card and not black.
    const Box view = ScreenBox(Named("Preview", *panel));
    // More than 40 of the 49 probes must differ from the cream card, so an empty or half-drawn
    // view fails.
    EXPECT_GT(Varied(pic, view, Color{1.0f, 0.97f, 0.90f, 1}), 40);
    EXPECT_TRUE(battle_render::Shaded(Px(pic, view.At(0.5f, 0.95f)), Color{0.74f, 0.80f, 0.93f, 1}))
        << "the skins view's sky";

    // Skin 0 is worn and open: its cell shows its picture (the blue-trimmed keep) and the gold mark.
    BastionSkinsManager& skins = *BastionSkinsManager::Instance;
    ASSERT_GE(skins.skinsList.size(), 6u);
    // Checked first, so that a blank picture below points to the cell and not to the preview
    // camera.
    ASSERT_GT(skins.skinsList[0].rnTexture->renderCount, 0u) << "the preview camera never drew skin 0";
    auto cells = canvas->GetComponentsInChildren<RectTransform>();
    std::vector<GameObject*> cards;
    // The parent's name tells a skin cell's card from other objects called Card, and the active
    // check drops cells that are not shown.
    for (RectTransform* rt : cells)
        if (rt->gameObject().name == "Card" && rt->gameObject().transform().parent()->gameObject().name == "SkinButton" &&
            rt->gameObject().activeInHierarchy())
            cards.push_back(&rt->gameObject());
    ASSERT_EQ(cards.size(), 9u) << "one page of nine";
    const Box first = ScreenBox(cards[0]);
    int blue = 0;
    // 81 probes inside the card; the trim is a small part of the picture, so three blue ones will
    // do.
    for (int i = 1; i < 10; ++i)
        for (int j = 1; j < 10; ++j) blue += Dominant(Px(pic, first.At(i / 10.0f, j / 10.0f)), 2) ? 1 : 0;
    EXPECT_GT(blue, 2) << "skin 0's picture is missing from its cell";
    // Searched from the card's parent, because the mark is not looked for inside the card itself,
    // and no other cell's mark can match there.
    GameObject* mark = Named("Select", cards[0]->transform().parent()->gameObject());
    ASSERT_NE(mark, nullptr) << "the worn skin has no mark";
    EXPECT_TRUE(Gold(Px(pic, ScreenBox(mark).At(0.5f, 0.975f)))) << "the worn skin's mark";

    // The locked ones show a padlock over a dark card.
    for (size_t i = 1; i < cards.size(); ++i) {
        const Box c = ScreenBox(cards[i]);
        int white = 0;
        // 25 probes over the middle of the card, from 40% to 60% each way, where the padlock sits.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) white += Bright(Px(pic, c.At(0.4f + x * 0.05f, 0.4f + y * 0.05f))) ? 1 : 0;
        EXPECT_GT(white, 3) << "cell " << i << " has no padlock";
        const Color edge = Px(pic, c.At(0.12f, 0.12f));
        // The bare cream card would sum to 1 + 0.97 + 0.9 = 2.87, so it cannot pass as shaded.
        EXPECT_LT(edge.r + edge.g + edge.b, 2.0f) << "cell " << i << " is not shaded as locked";
    }

    // The ad for a skin, in green.
    EXPECT_TRUE(Dominant(Px(pic, ScreenBox(Named("GetSkin", *panel)).At(0.1f, 0.5f)), 1));

    // A tap on the right arrow slides to the last page, where the arrow goes.
    GameObject* next = Named("NextPage", *panel);
    ASSERT_NE(next, nullptr);
    // Kept from before the tap: once the arrow is gone, Named would no longer find it, yet its old
    // place must still be probed.
    const Vector2 arrowAt = ScreenBox(next).Centre();
    EXPECT_TRUE(Dominant(Px(pic, arrowAt + Vector2(0, 20)), 2)) << "no right arrow on the first page";
    battle_render::Tap(arrowAt);
    Runtime::StepFrames(30);
    const Picture last = Shot("skins_window_last_page");
    // The same pixel that was blue must now show the bare card.
    EXPECT_TRUE(Near(Px(last, arrowAt + Vector2(0, 20)), Color{1.0f, 0.97f, 0.90f, 1}, 0.04f)) << "the right arrow stays";
    EXPECT_TRUE(Dominant(Px(last, ScreenBox(Named("PrevPage", *panel)).Centre() + Vector2(0, 20)), 2)) << "no way back";
}

}  // namespace
