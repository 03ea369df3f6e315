/*
 * Renders small worlds and checks the colours at projected points: placement, render textures,
 * culling, shadows, fog, sky, blend shapes, trails and particles. Most tests place a camera, a sun
 * and a few primitives, take a frame, and compare the pixel under a known world point with the
 * colour expected there. Where an effect is at stake, the same spot is probed before and after a
 * change, or against a spot the effect does not reach. The objects are coloured so that one
 * dominant channel tells them apart.
 */
#include <array>
#include <string>

#include "engine/core/Time.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextLabel.h"
#include "engine/render/TrailRenderer.h"
#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

const Color kSky{0.55f, 0.25f, 0.6f, 1};

// A camera tagged "MainCamera", a sun, green ground, a red cube and a blue sphere.
class SceneTest : public RenderTest {
protected:
    // Red, green and blue objects let Dominant tell by channel 0, 1 or 2 what a pixel shows. Tests
    // that need another layout skip this call and set the camera themselves.
    void BuildScene() {
        camera = &MakeCamera({0, 6, -10}, {0, 0.5f, 0}, kSky);
        MakeSun({50, -30, 0});
        MakePrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.2f, 0.7f, 0.2f, 1}, {3, 1, 3});
        cube = &MakePrimitive("Cube", PrimitiveType::Cube, {-1.5f, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
        sphere = &MakePrimitive("Sphere", PrimitiveType::Sphere, {1.5f, 0.5f, 0}, {0.1f, 0.2f, 0.9f, 1});
    }
    // Null until a test sets them; cube and sphere are filled by BuildScene alone.
    Camera* camera = nullptr;
    MeshRenderer* cube = nullptr;
    MeshRenderer* sphere = nullptr;
};

TEST_F(SceneTest, ProjectedCentresShowTheirObjectsAndTheCornersTheSky) {
    BuildScene();
    const Picture pic = Frame();
    ASSERT_EQ(pic.width, Screen::width);
    ASSERT_EQ(pic.height, Screen::height);
    EXPECT_TRUE(Dominant(pic.At(camera->WorldToScreenPoint(cube->transform().position())), 0));
    EXPECT_TRUE(Dominant(pic.At(camera->WorldToScreenPoint(sphere->transform().position())), 2));
    EXPECT_TRUE(Dominant(pic.At(camera->WorldToScreenPoint({0, 0, -4})), 1));  // ground in front
    // Row 0 is the bottom of the picture, so height - 3 lies just under the top edge.
    EXPECT_TRUE(Near(pic.At(2, pic.height - 3), kSky)) << "top left";
    EXPECT_TRUE(Near(pic.At(pic.width - 3, pic.height - 3), kSky)) << "top right";
    // Just beside the cube's projected silhouette is not the cube.
    const Vector3 side = camera->WorldToScreenPoint(cube->transform().position() + Vector3(-1.2f, 0, 0));
    EXPECT_FALSE(Dominant(pic.At(side), 0));
}

// A window larger than the world's pixel cap gets the world stretched onto it: the same things
// in the same places, at the window's size.
TEST_F(SceneTest, WorldDrawnSmallerThanTheWindowLandsWhereItWouldAtFullSize) {
    BuildScene();
    // In a window of 360 by 780 the first cap is 360 * 780 / 4 = 70200 pixels. Both rounds must
    // pass the same probes, at the window's own size.
    for (const int cap : {Screen::width * Screen::height / 4, 0}) {
        SCOPED_TRACE("cap " + std::to_string(cap));
        RenderSettings::maxScenePixels = cap;
        const Picture pic = Frame();
        ASSERT_EQ(pic.width, Screen::width);
        ASSERT_EQ(pic.height, Screen::height);
        EXPECT_TRUE(Dominant(pic.At(camera->WorldToScreenPoint(cube->transform().position())), 0));
        EXPECT_TRUE(Dominant(pic.At(camera->WorldToScreenPoint(sphere->transform().position())), 2));
        EXPECT_TRUE(Near(pic.At(2, pic.height - 3), kSky)) << "top left";
        const Vector3 side = camera->WorldToScreenPoint(cube->transform().position() + Vector3(-1.2f, 0, 0));
        EXPECT_FALSE(Dominant(pic.At(side), 0));
    }
}

TEST_F(SceneTest, RenderTextureCameraDrawsTheSameSceneIntoItsTexture) {
    BuildScene();
    // With the main camera off, the preview camera is the one left to draw the scene.
    camera->SetEnabled(false);
    RenderTexture target(200, 300);
    GameObject& o = Runtime::CreateObject("Preview camera");
    o.transform().SetPosition({2, 3, -6});
    o.transform().LookAt({0, 0.5f, 0});
    Camera& preview = o.AddComponent<Camera>();
    preview.backgroundColor = kSky;
    preview.targetTexture = &target;

    front->Render();
    EXPECT_EQ(target.renderCount, 1u);
    EXPECT_NE(target.nativeTextureId, 0u);
    Picture pic;
    // The read-back is given the bytes alone, so the size is set by hand. It must match the
    // target's, because At computes its index from the width.
    pic.width = 200;
    pic.height = 300;
    ASSERT_TRUE(front->renderer().ReadRenderTexture(target, pic.rgba));
    EXPECT_TRUE(Dominant(pic.At(preview.WorldToScreenPoint(cube->transform().position())), 0));
    EXPECT_TRUE(Dominant(pic.At(preview.WorldToScreenPoint(sphere->transform().position())), 2));
    // Row 298 of 300 is next to the top edge, where the sky shows.
    EXPECT_TRUE(Near(pic.At(1, 298), kSky));

    // Camera::Render draws at once, between frames: the sphere turned green shows up.
    sphere->material()->color = {0.1f, 0.9f, 0.1f, 1};
    preview.Render();
    // One more than before: the direct call drew exactly once, without another front->Render.
    EXPECT_EQ(target.renderCount, 2u);
    ASSERT_TRUE(front->renderer().ReadRenderTexture(target, pic.rgba));
    EXPECT_TRUE(Dominant(pic.At(preview.WorldToScreenPoint(sphere->transform().position())), 1));
    // Frame is not used here, so the test swaps the buffers itself.
    front->Swap();
}

TEST_F(SceneTest, DisabledRenderersInactiveObjectsAndOtherLayersAreNotDrawn) {
    BuildScene();
    // Two ways to hide an object: the cube loses its renderer alone, the sphere its whole object.
    // Both keep their positions, so their centres can still be projected.
    cube->SetEnabled(false);
    sphere->gameObject().SetActive(false);
    const Picture pic = Frame();
    EXPECT_FALSE(Dominant(pic.At(camera->WorldToScreenPoint(cube->transform().position())), 0));
    EXPECT_FALSE(Dominant(pic.At(camera->WorldToScreenPoint(sphere->transform().position())), 2));

    // The renderer is switched on again so that only the layer mask can keep the cube out of the
    // second picture.
    cube->SetEnabled(true);
    cube->gameObject().layer = 5;
    // Clears bit 5 and leaves the other 31 set, so layer 5 is the only one this camera leaves out.
    camera->cullingMask = ~(1 << 5);
    const Picture masked = Frame();
    EXPECT_FALSE(Dominant(masked.At(camera->WorldToScreenPoint(cube->transform().position())), 0));
}

TEST_F(SceneTest, OverrideColourWinsOverTheMaterial) {
    BuildScene();
    // The material is red, so a blue pixel can only come from the override.
    cube->SetPropertyColor("_BaseColor", {0.1f, 0.1f, 0.95f, 1});
    const Picture pic = Frame();
    EXPECT_TRUE(Dominant(pic.At(camera->WorldToScreenPoint(cube->transform().position())), 2));
}

TEST_F(SceneTest, SunShadowDarkensTheGroundUnderACube) {
    camera = &MakeCamera({0, 8, -8}, {0, 0, 0}, kSky);
    MakeSun({90, 0, 0});  // straight down
    MakePrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.2f, 0.6f, 0.2f, 1});
    MakePrimitive("Block", PrimitiveType::Cube, {0, 1.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
    // A label ends each frame with 2D state; the next frame's shadows must not inherit it.
    auto& label = Runtime::CreateObject("Label").AddComponent<TextLabel>();
    label.text = "shadow";
    label.screenPosition = {100, 100};
    Color shaded, lit;
    // The label's leftover state can only harm the frame after it, so the check needs a second
    // one.
    for (int frame = 0; frame < 2; ++frame) {
        const Picture pic = Frame();
        // The spot lies under the block yet in plain view: the line from the camera at (0, 8, -8)
        // passes height 1, the block's underside, at about z = -1.26, well in front of the block.
        shaded = pic.At(camera->WorldToScreenPoint({0, 0, -0.3f}));
        lit = pic.At(camera->WorldToScreenPoint({3, 0, -0.3f}));
        // The shadow is judged against lit ground in the same picture, not a fixed brightness: lit
        // green of 0.5 needs less than 0.4 in the shade.
        EXPECT_LT(shaded.g, lit.g * 0.8f) << "frame " << frame << ": " << shaded.g << " vs " << lit.g;
    }

    // Beyond the shadow distance the same spot is lit.
    RenderSettings::shadowDistance = 2;
    const Picture far = Frame();
    // Compared with the lit ground of the loop's last frame, which was taken at the default
    // distance.
    EXPECT_NEAR(far.At(camera->WorldToScreenPoint({0, 0, -0.3f})).g, lit.g, 0.03f);
}

// Surfaces are drawn with the lighting they ask for: a ground with colour patches still takes
// shadows, and one that does not receive them stays lit.
struct ReceiverCase {
    // Whether the ground takes shadows, and how strong its colour patches are, 0 being a plain
    // ground.
    bool receives;
    float variation;
};

class ShadowReceiverTest : public RenderTest, public ::testing::WithParamInterface<ReceiverCase> {};

TEST_P(ShadowReceiverTest, GroundIsShadedExactlyWhenItReceives) {
    const ReceiverCase& c = GetParam();
    const Camera& cam = MakeCamera({0, 8, -8}, {0, 0, 0}, kSky);
    MakeSun({90, 0, 0});  // straight down
    MeshRenderer& ground = MakePrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.2f, 0.6f, 0.2f, 1});
    ground.receiveShadows = c.receives;
    ground.variation = c.variation;
    MeshRenderer& block = MakePrimitive("Block", PrimitiveType::Cube, {0, 1.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
    // The same spot with the block above it and without: the patches are the same in both.
    const Vector3 spot = cam.WorldToScreenPoint({0, 0, -0.3f});
    // This frame must be taken before the block is hidden; the second one gives the same pixel
    // without its shadow.
    const float under = Frame().At(spot).g;
    block.gameObject().SetActive(false);
    const float open = Frame().At(spot).g;
    // A receiver must lose more than a fifth of its green under the block. A ground that takes no
    // shadows must keep it within 0.02, whether the block is there or not.
    if (c.receives)
        EXPECT_LT(under, open * 0.8f) << under << " vs " << open;
    else
        EXPECT_NEAR(under, open, 0.02f);
}

// Both values of receives with and without patches, so neither setting can hide a break in the
// other.
INSTANTIATE_TEST_SUITE_P(Table, ShadowReceiverTest,
                         ::testing::Values(ReceiverCase{true, 0}, ReceiverCase{true, 1}, ReceiverCase{false, 0},
                                           ReceiverCase{false, 1}));

// The sun's map keeps what stood still between frames; a caster that moves or goes takes its
// shadow along, and one that stays keeps it.
TEST_F(SceneTest, ShadowsFollowCastersThatMoveOrGoAfterStandingStill) {
    camera = &MakeCamera({0, 8, -8}, {0, 0, 0}, kSky);
    MakeSun({90, 0, 0});  // straight down
    MakePrimitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {0.2f, 0.6f, 0.2f, 1});
    MeshRenderer& stays = MakePrimitive("Stays", PrimitiveType::Cube, {-1.5f, 1.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
    MeshRenderer& moves = MakePrimitive("Moves", PrimitiveType::Cube, {0, 1.5f, 0}, {0.8f, 0.8f, 0.8f, 1});
    // The left, middle and right spots. The cubes start over the first two, and the third is free
    // for the one that moves.
    const float xs[3] = {-1.5f, 0, 1.5f};
    // Which of the three spots on the ground lie in shadow, against a spot nothing covers.
    auto shaded = [&](const Picture& pic) {
        // Taken from the picture under test, so each frame is measured against its own light.
        const float lit = pic.At(camera->WorldToScreenPoint({3.5f, 0, -0.3f})).g;
        std::array<bool, 3> s{};
        for (int i = 0; i < 3; ++i) s[i] = pic.At(camera->WorldToScreenPoint({xs[i], 0, -0.3f})).g < lit * 0.8f;
        return s;
    };
    using Spots = std::array<bool, 3>;
    Picture pic;
    // The first frames may still draw the map; by the fourth, with nothing moving, it has to be
    // reused. The picture and the stats checked below are those of the last frame.
    for (int frame = 0; frame < 4; ++frame) pic = Frame();
    EXPECT_EQ(shaded(pic), (Spots{true, true, false}));
    EXPECT_EQ(front->renderer().lastStats().shadowCasters, 0) << "nothing moved, yet the map was drawn again";

    moves.transform().SetPosition({1.5f, 1.5f, 0});
    // Checked on the very first frame after the move: the middle spot must clear and the right one
    // darken at once, with no stale shadow for a frame.
    EXPECT_EQ(shaded(Frame()), (Spots{true, false, true}));
    // Three more frames at rest check that the shadow also survives once the cube counts as
    // standing still again.
    for (int frame = 0; frame < 3; ++frame) pic = Frame();
    EXPECT_EQ(shaded(pic), (Spots{true, false, true}));

    // The left shadow must go with its caster, while the one that moved earlier keeps its own.
    stays.gameObject().SetActive(false);
    EXPECT_EQ(shaded(Frame()), (Spots{false, false, true}));
}

TEST_F(SceneTest, FogFadesFarObjectsToTheFogColour) {
    camera = &MakeCamera({0, 1, -5}, {0, 1, 0}, kSky);
    MakeSun({50, -30, 0});
    // About 5.1 units from the camera, nearer than the fog's start at 10, so it must keep its red.
    auto& nearCube = MakePrimitive("Near", PrimitiveType::Cube, {-1, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    // At z = 60 it is 65 units ahead of the camera, past the fog's end at 40, so nothing of its
    // red may be left. The scale of 6 keeps it large enough to probe.
    auto& farCube = MakePrimitive("Far", PrimitiveType::Cube, {8, 5, 60}, {0.9f, 0.1f, 0.1f, 1}, {6, 6, 6});
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.9f, 0.9f, 0.2f, 1};
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 40;
    const Picture pic = Frame();
    EXPECT_TRUE(Dominant(pic.At(camera->WorldToScreenPoint(nearCube.transform().position())), 0));
    EXPECT_TRUE(
        Near(pic.At(camera->WorldToScreenPoint(farCube.transform().position())), RenderSettings::fogColor));
}

// The sky of an empty world just below the horizon: the horizon's colour, unless a low sun
// ahead lights it with its glow.
TEST_F(SceneTest, SkyBelowTheHorizonGlowsOnlyTowardsALowSun) {
    RenderSettings::skyGradient = true;
    camera = &MakeCamera({0, 0, 0}, {0, 0, 10}, kSky);
    // A yaw of 180 sends the light towards -z, at the camera, which puts the sun itself ahead on
    // +z.
    Light& sun = MakeSun({3, 180, 0});  // 3 degrees above the horizon, straight ahead
    // 0.35 down over 10 ahead is about 2 degrees below the horizon.
    const Vector3 below = camera->WorldToScreenPoint({0, -0.35f, 10});
    const Color& horizon = RenderSettings::skyHorizon;
    // Taken before the sun turns round; the same pixel is read again afterwards, so only the sun
    // differs.
    const Color ahead = Frame().At(below);
    EXPECT_GT(ahead.r, horizon.r + 0.1f) << "the glow of the sun ahead";
    sun.transform().SetEulerAngles({3, 0, 0});  // behind the camera
    EXPECT_TRUE(Near(Frame().At(below), horizon)) << "no sun ahead: the horizon's colour";
}

TEST_F(SceneTest, DeflatedBalloonShrinksTowardItsBase) {
    camera = &MakeCamera({0, 1, -6}, {0, 1, 0}, kSky);
    MakeSun({50, -30, 0});
    GameObject& o = Runtime::CreateObject("Balloon");
    o.transform().SetPosition({0, 1, 0});
    // Scale 2 around y = 1 makes the balloon reach from y = 0 to y = 2, so the probes at 1.8 and
    // 0.15 lie just inside its top and its base.
    o.transform().SetLocalScale({2, 2, 2});
    auto& balloon = o.AddComponent<SkinnedMeshRenderer>(PrimitiveType::Sphere,
                                                        Material::Create("b", {0.9f, 0.1f, 0.1f, 1}));
    const Vector3 nearTop = camera->WorldToScreenPoint({0, 1.8f, 0});
    const Vector3 nearBase = camera->WorldToScreenPoint({0, 0.15f, 0});
    Picture full = Frame();
    EXPECT_TRUE(Dominant(full.At(nearTop), 0));
    EXPECT_TRUE(Dominant(full.At(nearBase), 0));
    // Full weight on the first blend shape lets the air out. The upper probe must then see sky
    // while the lower one still hits the balloon.
    balloon.SetBlendShapeWeight(0, 100);
    Picture flat = Frame();
    EXPECT_TRUE(Near(flat.At(nearTop), kSky));
    EXPECT_TRUE(Dominant(flat.At(nearBase), 0));
}

TEST_F(SceneTest, TrailAndParticleBurstLeaveMarksAlongTheirPaths) {
    camera = &MakeCamera({0, 2, -10}, {0, 2, 0}, Color::Black());
    GameObject& arrow = Runtime::CreateObject("Arrow");
    arrow.transform().SetPosition({-4, 1, 0});
    auto& trail = arrow.AddComponent<TrailRenderer>();
    trail.time = 2;
    trail.startWidth = trail.endWidth = 0.3f;
    trail.color = {1, 1, 1, 1};
    // One step for each move, so the trail can record the path point by point: 40 moves of 0.2
    // take the arrow from x = -4 to x = 4, rising from 1 to 1.8.
    for (int i = 0; i < 40; ++i) {
        arrow.transform().Translate({0.2f, 0.02f, 0});
        Runtime::Step();
    }

    GameObject& burstObject = Runtime::CreateObject("Burst");
    burstObject.transform().SetPosition({0, 4, 0});
    Runtime::BeginBuild();
    auto& burst = burstObject.AddComponent<ParticleEffect>();
    // Nothing starts by itself: Play is called after the build, so the burst is 12 steps old when
    // the picture is taken.
    burst.playOnAwake = false;
    burst.count = 40;
    burst.size = 0.3f;
    burst.color = {1, 0.8f, 0.2f, 1};
    burst.gravityModifier = 0.2f;
    burst.lifetime = 5;
    Runtime::EndBuild();
    burst.Play();
    Runtime::StepFrames(12);

    const Picture pic = Frame();
    // Without this guard a trail with hardly any points would pass the count below, since its
    // bound falls with the number of points.
    ASSERT_GE(trail.positionCount(), 30);
    int lit = 0;
    // Probes lie midway between neighbouring points, where a gap in the strip would show. 30
    // points have 29 midpoints, of which 27 must be lit, so two may miss.
    for (int i = 0; i + 1 < trail.positionCount(); ++i) {
        const Vector3 mid = (trail.GetPosition(i) + trail.GetPosition(i + 1)) * 0.5f;
        const Color c = pic.At(camera->WorldToScreenPoint(mid));
        lit += c.r + c.g + c.b > 0.3f;
    }
    EXPECT_GE(lit, trail.positionCount() - 3);

    int marked = 0;
    for (const auto& p : burst.Particles()) {
        const Color c = pic.At(camera->WorldToScreenPoint(p.position));
        marked += c.r > 0.3f && c.g > 0.2f;
    }
    // Integer arithmetic: of 40 particles, 36 must show. Some may fail the colour test without the
    // burst being wrong.
    EXPECT_GE(marked, burst.particleCount() * 9 / 10);
    // Away from both, the background is untouched.
    EXPECT_TRUE(Near(pic.At(camera->WorldToScreenPoint({0, -1.5f, 0})), Color::Black()));
}

TEST_F(SceneTest, RenderingLeavesTheSceneAlone) {
    BuildScene();
    const Vector3 before = cube->transform().position();
    // Frame draws without stepping the runtime, so the clock must not advance, however many
    // pictures are taken.
    const int frame = Time::frameCount();
    const Color colour = cube->GetEffectiveColor();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(cube->transform().position(), before);
    EXPECT_EQ(Time::frameCount(), frame);
    EXPECT_EQ(cube->GetEffectiveColor(), colour);
    EXPECT_EQ(cube->sharedMaterial()->name, "Cube");  // no private copy was made
}

}  // namespace
