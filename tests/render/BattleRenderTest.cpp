// The real game scene through the real renderer: the ground, the bastions, the archers and the
// arrows in flight are drawn where the game's camera projects them, in the colours content gave
// them.
#include <vector>

#include "content/BattleBot.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "game/battle/Arrow.h"
#include "game/battle/Arrowman.h"
#include "game/battle/Bastion.h"
#include "game/battle/BastionMans.h"
#include "game/services/AnalyticsManager.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::Shaded;

namespace {

// One place to look at in the picture and the surface colour expected there.
struct Probe {
    std::string what;
    Vector3 world;
    Color albedo;
};

MeshRenderer* ChildRenderer(const GameObject& root, const std::string& name) {
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>())
        if (r->gameObject().name == name) return r;
    return nullptr;
}

// The point of a unit-cube renderer given in its box coordinates (-0.5 .. 0.5), with x and z
// mirrored so the point sits on the side that faces the camera.
Vector3 OnBoxTowardCamera(const Renderer& box, const Camera& cam, Vector3 local) {
    const Transform& t = box.transform();
    const Vector3 eye = t.InverseTransformPoint(cam.transform().position());
    // The face whose outward axis points at the eye most, in the box's own units.
    const bool alongX = std::fabs(eye.x) >= std::fabs(eye.z);
    Vector3 p = local;
    if (alongX) {
        p.x = std::copysign(std::fabs(local.z), eye.x);
        p.z = local.x;
    } else {
        p.z = std::copysign(std::fabs(local.z), eye.z);
    }
    return t.TransformPoint(p);
}

class BattlePictureTest : public BattleRenderTest {
protected:
    // The stone front of each tower (low, clear of what stands on it), its battlements' top
    // corner beside the crew's floors, and every living archer's body.
    static std::vector<Probe> BastionProbes(Bastion& b, const Camera& cam) {
        std::vector<Probe> out;
        const std::string side = b.gameObject().name;
        if (MeshRenderer* tower = ChildRenderer(b.gameObject(), "Tower"))
            out.push_back({side + " tower", OnBoxTowardCamera(*tower, cam, {0.15f, -0.2f, 0.5f}),
                           tower->GetEffectiveColor()});
        if (MeshRenderer* banner = ChildRenderer(b.gameObject(), "Banner"))
            out.push_back({side + " battlements", OnBoxTowardCamera(*banner, cam, {0.4f, 0.5f, 0.42f}),
                           banner->GetEffectiveColor()});
        for (Arrowman* man : b.gameObject().GetComponentsInChildren<Arrowman>())
            if (!man->death && man->renderer)
                out.push_back({side + " archer " + man->gameObject().name, man->renderer->transform().position(),
                               man->renderer->GetEffectiveColor()});
        return out;
    }

    static std::vector<Probe> SceneProbes(const Camera& cam) {
        LevelManager& level = *GameManager::CurrentLevel;
        std::vector<Probe> out = BastionProbes(*level.Player(), cam);
        for (Probe& p : BastionProbes(*level.Enemy(), cam)) out.push_back(p);
        MeshRenderer* ground = ChildRenderer(level.gameObject(), "Ground");
        EXPECT_NE(ground, nullptr);
        if (ground) {
            const Vector3 mid = (level.Player()->transform().position() + level.Enemy()->transform().position()) * 0.5f;
            out.push_back({"ground between the bastions", {mid.x, 0, mid.z - 5}, ground->GetEffectiveColor()});
        }
        return out;
    }

    // Checks every probe the camera sees; returns the names of those it saw.
    static std::vector<std::string> Check(const Picture& pic, const Camera& cam, const std::vector<Probe>& probes) {
        std::vector<std::string> seen;
        for (const Probe& p : probes) {
            const Vector3 s = cam.WorldToScreenPoint(p.world);
            if (!OnScreen(s)) continue;
            EXPECT_TRUE(Shaded(pic.At(s), p.albedo)) << p.what << " at " << s.x << ", " << s.y;
            seen.push_back(p.what);
        }
        return seen;
    }

    static int Count(const std::vector<std::string>& seen, const std::string& prefix) {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const std::string& s) {
            return s.rfind(prefix, 0) == 0;
        }));
    }
};

// The game's own first view, on the merge board: the player's bastion and its crew.
TEST_F(BattlePictureTest, MergeViewShowsThePlayersBastionAndCrewInTheirColours) {
    StartGame(1);
    Runtime::StepFrames(120);
    ASSERT_EQ(CameraFollow::Instance->GetMode(), CameraMode::Merge);
    Camera& cam = *Camera::main();
    const Picture pic = Shot("merge_view");
    ASSERT_EQ(pic.width, Screen::width);
    ASSERT_EQ(pic.height, Screen::height);

    const std::vector<std::string> seen = Check(pic, cam, SceneProbes(cam));
    EXPECT_EQ(Count(seen, "Player_Bastion tower"), 1);
    EXPECT_EQ(Count(seen, "Player_Bastion battlements"), 1);
    EXPECT_EQ(Count(seen, "Player_Bastion archer"),
              static_cast<int>(GameManager::CurrentLevel->Player()->gameObject().GetComponentsInChildren<Arrowman>().size()));
}

// The game's camera pulled back over the whole field once the battle has begun: both bastions,
// both crews and the ground between them, each where the camera projects it.
TEST_F(BattlePictureTest, WholeFieldShowsBothBastionsBothCrewsAndTheGround) {
    StartGame(1);
    // The locker takes taps until the services open the game.
    ASSERT_TRUE(battle_render::StepUntil([] { return AnalyticsManager::Instance && !AnalyticsManager::Instance->_lockUI; }, 600));
    Runtime::StepFrames(2);
    battle_render::Tap(battle_render::StartButton());
    Runtime::Step();  // the stage follows the button a frame later
    ASSERT_EQ(GameManager::CurrentLevel->gameStage, LevelManager::GameStage::Game);
    Runtime::StepFrames(60);

    LevelManager& level = *GameManager::CurrentLevel;
    const Vector3 a = level.Player()->transform().position(), b = level.Enemy()->transform().position();
    const Vector3 middle = (a + b) * 0.5f;
    CameraFollow::Instance->SetEnabled(false);
    Transform& rig = CameraFollow::Instance->transform();
    rig.SetPosition(middle + Vector3(0, 20, -58));
    rig.LookAt(middle + Vector3(0, 2, 0));
    Camera& cam = *Camera::main();
    cam.fieldOfView = 62;
    Runtime::Step();

    const Picture pic = Shot("whole_field");
    // The sky: a shade between its horizon and its zenith colour, bluer towards the top.
    const Color top = pic.At(2, pic.height - 3), lower = pic.At(2, pic.height * 3 / 4);
    const Color& zenith = RenderSettings::skyTop;
    const Color& horizon = RenderSettings::skyHorizon;
    const float channels[3][3] = {{top.r, zenith.r, horizon.r}, {top.g, zenith.g, horizon.g}, {top.b, zenith.b, horizon.b}};
    for (const auto& c : channels)
        EXPECT_TRUE(c[0] >= std::min(c[1], c[2]) - 4.0f / 255 && c[0] <= std::max(c[1], c[2]) + 24.0f / 255)
            << "sky at the top left: " << c[0] << " not between " << c[1] << " and " << c[2];
    EXPECT_LT(top.r, lower.r) << "the sky darkens towards the top";
    const std::vector<std::string> seen = Check(pic, cam, SceneProbes(cam));
    for (const char* part : {"Player_Bastion tower", "Player_Bastion battlements", "Enemy_Bastion tower",
                             "Enemy_Bastion battlements", "ground"})
        EXPECT_EQ(Count(seen, part), 1) << part;
    EXPECT_EQ(Count(seen, "Player_Bastion archer"), static_cast<int>(level.Player()->GetMans()->arrowmans.size()));
    EXPECT_EQ(Count(seen, "Enemy_Bastion archer"), static_cast<int>(level.Enemy()->GetMans()->arrowmans.size()));
    EXPECT_GE(level.Enemy()->GetMans()->arrowmans.size(), 1u);
}

// In the middle of the player's volley the camera follows the arrows: each one it sees changes
// the picture where it projects, and turning the arrows' renderers off takes that away again.
TEST_F(BattlePictureTest, VolleyShowsTheArrowsInFlightWhereTheyProject) {
    StartGame(1);
    content::BattleBot bot(1, content::BotSkill{});
    int inFlight = 0;
    std::vector<Arrow*> flying;
    for (int f = 0; f < 1500; ++f) {
        Runtime::Step();
        bot.AfterFrame();
        flying.clear();
        for (Arrow* arrow : Runtime::FindObjectsOfType<Arrow>())
            if (arrow->actived && !arrow->IsDestroying()) flying.push_back(arrow);
        // Some frames into the flight, so the arrows have left the bows.
        inFlight = flying.size() >= 3 ? inFlight + 1 : 0;
        if (inFlight == 12 && CameraFollow::Instance->GetMode() == CameraMode::Arrow) break;
    }
    ASSERT_GE(flying.size(), 3u) << "no volley in flight";
    Camera& cam = *Camera::main();
    const Picture with = Shot("volley");

    std::vector<Component*> drawn;
    for (Arrow* arrow : flying) {
        for (MeshRenderer* r : arrow->gameObject().GetComponentsInChildren<MeshRenderer>()) drawn.push_back(r);
        for (TrailRenderer* t : arrow->gameObject().GetComponentsInChildren<TrailRenderer>()) drawn.push_back(t);
    }
    for (Component* c : drawn) c->SetEnabled(false);
    const Picture without = Shot("volley_without_arrows");
    for (Component* c : drawn) c->SetEnabled(true);

    int visible = 0, shown = 0;
    for (Arrow* arrow : flying) {
        const Vector3 s = cam.WorldToScreenPoint(arrow->transform().position());
        if (!OnScreen(s, 4)) continue;
        ++visible;
        int changed = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int x = static_cast<int>(s.x) + dx, y = static_cast<int>(s.y) + dy;
                changed += Near(with.At(x, y), without.At(x, y), 0.08f) ? 0 : 1;
            }
        shown += changed > 0 ? 1 : 0;
    }
    EXPECT_GE(visible, 3) << "the arrow camera sees fewer than three of " << flying.size() << " arrows";
    EXPECT_GE(shown * 10, visible * 9) << shown << " of " << visible << " arrows on screen were drawn";
}

}  // namespace
