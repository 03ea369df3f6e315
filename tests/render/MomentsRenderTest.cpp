// The named moments of a first level as `volley --screenshots` reaches them, checked for what a
// person must see in each: an arc that reads as distance, the enemy in view while aiming, the
// number a hit raises, and no aiming dots over an open window.
#include <algorithm>
#include <vector>

#include "content/Moments.h"
#include "engine/render/TextLabel.h"
#include "game/battle/HitFeedback.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITree.h"
#include "game/flow/WindowAnimations.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;

namespace {

int Differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x) n += Near(a.At(x, y), b.At(x, y), 0.04f) ? 0 : 1;
    return n;
}

std::vector<Trajectory*> Arcs() { return Runtime::FindObjectsOfType<Trajectory>(true); }

// Every arc's dots switched off for one picture, then back as they were.
class DotsAway final {
public:
    DotsAway() {
        for (Trajectory* t : Arcs())
            if (t->dotsParent && t->dotsParent->activeSelf()) {
                t->dotsParent->SetActive(false);
                hidden.emplace_back(t->dotsParent.get());
            }
    }
    ~DotsAway() {
        for (auto& h : hidden)
            if (h) h->SetActive(true);
    }

private:
    std::vector<Handle<GameObject>> hidden;
};

int DotsShown() {
    int n = 0;
    for (Trajectory* t : Arcs())
        for (const auto& d : t->GetDots()) n += d && d->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
}

class MomentsTest : public BattleRenderTest {
protected:
    // The picture must be the same with every dot taken away: none is drawn over the window.
    void ExpectNoDotsDrawn(const char* what) {
        EXPECT_EQ(DotsShown(), 0) << what;
        const Picture as = Shot(std::string(what) + "_as_is");
        Picture away;
        {
            DotsAway gone;
            away = Shot(std::string(what) + "_without_dots");
        }
        EXPECT_EQ(Differing(as, away, 0, 0, as.width, as.height), 0) << "dots drawn while the " << what << " is open";
    }
};

TEST_F(MomentsTest, EachMomentShowsWhatAPlayerMustSee) {
    StartGame(1);
    content::MomentTour tour([] { Runtime::Step(); });
    ASSERT_TRUE(tour.Reach(content::Moment::Merge));

    // Aiming: the arc's dots run across the screen, not up it, and are drawn where they project.
    ASSERT_TRUE(tour.Reach(content::Moment::Aiming));
    Camera& cam = *Camera::main();
    auto* player = dynamic_cast<Player_Bastion*>(GameManager::CurrentLevel->Player());
    ASSERT_NE(player, nullptr);
    const Picture aiming = Shot("moment_aiming");
    float lo = 1e9f, hi = -1e9f;
    int onScreen = 0, bright = 0;
    for (const auto& dot : player->trajectory->GetDots()) {
        if (!dot || !dot->gameObject().activeInHierarchy()) continue;
        const Vector3 s = cam.WorldToScreenPoint(dot->position());
        if (!OnScreen(s, 4)) continue;
        ++onScreen;
        lo = std::min(lo, s.x);
        hi = std::max(hi, s.x);
        const Color c = aiming.At(s);
        bright += (c.r + c.g + c.b) / 3 > 0.75f ? 1 : 0;
    }
    ASSERT_GE(onScreen, 6) << "the arc is out of the picture";
    EXPECT_GE(hi - lo, 0.2f * static_cast<float>(aiming.width)) << "the dots stack up instead of spreading across";
    EXPECT_GE(bright * 10, onScreen * 7) << bright << " of " << onScreen << " dots look like dots";

    // The HUD's panels at the top are see-through: no dot may show through one.
    Picture noDots;
    {
        DotsAway gone;
        noDots = Shot("moment_aiming_without_dots");
    }
    int panels = 0;
    for (const UIElement& e : UITree::Walk()) {
        const Image* image = e.rect->gameObject().GetComponent<Image>();
        if (!image || !image->enabled() || image->color.a * e.alpha < 0.1f) continue;
        Vector2 from(1e9f), to(-1e9f);
        for (const Vector2 corner : {Vector2(e.local.x, e.local.y), Vector2(e.local.xMax(), e.local.yMax())}) {
            const Vector2 p(e.toScreen * glm::vec3(corner, 1));
            from = glm::min(from, p);
            to = glm::max(to, p);
        }
        if (from.y < 0.75f * static_cast<float>(aiming.height)) continue;
        ++panels;
        EXPECT_EQ(Differing(aiming, noDots, static_cast<int>(from.x) + 1, static_cast<int>(from.y) + 1,
                            static_cast<int>(to.x) - 1, static_cast<int>(to.y) - 1),
                  0)
            << "a dot shows through " << e.rect->gameObject().name;
    }
    EXPECT_GT(panels, 0) << "no HUD panel at the top of the aiming picture";

    // ... and the enemy's tower stands whole inside the frame, in its stone colour.
    MeshRenderer* tower = nullptr;
    for (MeshRenderer* r : GameManager::CurrentLevel->Enemy()->gameObject().GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject().name == "Tower") tower = r;
    ASSERT_NE(tower, nullptr);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        EXPECT_TRUE(OnScreen(cam.WorldToScreenPoint(tower->transform().TransformPoint(corner)), 0))
            << "corner " << i << " of the enemy tower is out of the frame";
    }

    ASSERT_TRUE(tour.Reach(content::Moment::Volley));

    // A hit: its number is drawn, in its colour, where the struck archer is.
    ASSERT_TRUE(tour.Reach(content::Moment::Hit));
    TextLabel* number = nullptr;
    for (TextLabel* l : HitFeedback::Instance->gameObject().GetComponentsInChildren<TextLabel>())
        if (!number && OnScreen(Camera::main()->WorldToScreenPoint(l->transform().position()), 20)) number = l;
    ASSERT_NE(number, nullptr);
    const Vector3 at = Camera::main()->WorldToScreenPoint(number->transform().position());
    const Picture with = Shot("moment_hit");
    number->SetEnabled(false);
    const Picture without = Shot("moment_hit_without_number");
    number->SetEnabled(true);
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    const int changed = Differing(with, without, x - 40, y - 20, x + 40, y + 20);
    EXPECT_GE(changed, 40) << "the hit number " << number->text << " is hardly drawn";
    int inColour = 0;
    for (int dy = -20; dy < 20; ++dy)
        for (int dx = -40; dx < 40; ++dx) inColour += Near(with.At(x + dx, y + dy), number->color, 0.12f) ? 1 : 0;
    EXPECT_GE(inColour, 10) << "no pixel in the number's colour";

    ASSERT_TRUE(tour.Reach(content::Moment::Win));
    ExpectNoDotsDrawn("win window");
    ASSERT_TRUE(tour.Reach(content::Moment::Lose));
    ExpectNoDotsDrawn("lose window");
}

// The previous volley's arc shows at the next turn, until a window opens over the battle.
TEST_F(MomentsTest, TheLastArcGivesWayToAWindowOpenedOnThePlayersTurn) {
    StartGame(2);
    content::MomentTour tour([] { Runtime::Step(); });
    ASSERT_TRUE(tour.Reach(content::Moment::Aiming));
    ASSERT_TRUE(tour.Reach(content::Moment::Volley));
    auto* player = dynamic_cast<Player_Bastion*>(GameManager::CurrentLevel->Player());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(battle_render::StepUntil([&] { return player->enabled() && !player->IsThrowed; }, 60 * 30))
        << "the player's turn never came back";
    Runtime::StepFrames(60);
    ASSERT_GT(DotsShown(), 0) << "the last arc is not shown at the turn's start";

    WindowAnimations* options = nullptr;
    for (WindowAnimations* w : Runtime::FindObjectsOfType<WindowAnimations>(true))
        if (w->gameObject().name.find("Options") != std::string::npos) options = w;
    ASSERT_NE(options, nullptr) << "no options window on the canvas";
    options->ShowWindow();
    Runtime::StepFrames(40);
    ExpectNoDotsDrawn("options window");

    options->HideWindow(true);
    Runtime::StepFrames(40);
    EXPECT_GT(DotsShown(), 0) << "the last arc comes back once the window is closed";
}

}  // namespace
