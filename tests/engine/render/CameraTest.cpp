/*
 * Tests the camera's conversions between world, screen and viewport space, its choice of main
 * camera, and its projection matrix. The parameterized tests place one camera in several poses and
 * screen sizes, then check that each conversion agrees with its inverse and with the camera's own
 * axes, so no pixel values need working out by hand. The plain tests use simple poses where the
 * answer is easy to see. Objects live in the global Runtime, which each fixture resets first, and
 * the size comes from the static Screen fields unless a target texture is set.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// One pose to test: position, Euler angles in degrees, vertical field of view in degrees, and
// screen size in pixels.
struct CameraCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    int width, height;
};

class CameraConversionTest : public ::testing::TestWithParam<CameraCase> {
protected:
    void SetUp() override {
        Runtime::Reset();
        const CameraCase& c = GetParam();
        Screen::width = c.width;
        Screen::height = c.height;
        GameObject& o = Runtime::CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.transform().SetPosition(c.position);
        o.transform().SetEulerAngles(c.euler);
        // The object in the Runtime owns the component; the fixture only borrows a pointer, which
        // the next Reset makes stale.
        camera = &o.AddComponent<Camera>();
        camera->fieldOfView = c.fov;
    }
    void TearDown() override {
        // The Screen fields are static and outlast the test, so a size such as 512 by 512 would
        // otherwise carry over into later tests.
        Screen::width = 1080;
        Screen::height = 2340;
    }
    Camera* camera = nullptr;
};

// Points spread over the view: in front, off to the sides, near and far.
std::vector<Vector3> ViewPoints(const Camera& cam) {
    // Offsets are multiplied by the distance, so a point keeps its direction at each depth: (0.3,
    // -0.2) at 25 units is 7.5 right and 5 down. With the 15-degree case the half height is only
    // about 0.13 per unit, so the offset points fall outside the screen, and the conversions must
    // hold there too.
    std::vector<Vector3> out;
    const Transform& t = cam.transform();
    for (float d : {0.5f, 3.0f, 25.0f, 400.0f})
        for (Vector2 off : {Vector2(0, 0), Vector2(0.3f, -0.2f), Vector2(-0.4f, 0.45f)})
            out.push_back(t.position() + t.forward() * d + (t.right() * off.x + t.up() * off.y) * d);
    return out;
}

TEST_P(CameraConversionTest, ScreenPointRoundTripsAndItsRayPassesThroughTheWorldPoint) {
    for (const Vector3& p : ViewPoints(*camera)) {
        const Vector3 s = camera->WorldToScreenPoint(p);
        // The z of a screen point is the depth along the view direction, not the straight-line
        // distance, and ScreenToWorldPoint needs it to undo the conversion.
        const float distanceAlongForward =
            glm::dot(p - camera->transform().position(), camera->transform().forward());
        // The tolerance grows with depth because float error does: 0.001 up to one unit away, 0.4
        // at 400 units.
        EXPECT_NEAR(s.z, distanceAlongForward, 1e-3f * std::max(1.0f, s.z));
        const Vector3 back = camera->ScreenToWorldPoint(s);
        EXPECT_LT(glm::distance(back, p), 1e-3f * std::max(1.0f, s.z)) << GetParam().name;

        const Ray ray = camera->ScreenPointToRay(s);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const Vector3 toPoint = p - ray.origin;
        // Splits the offset into a part along the ray and a remainder. The remainder's length is
        // how far the ray misses the point, and a negative part along it would put the point
        // behind the ray's start.
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, -1e-3f);
        EXPECT_LT(glm::length(toPoint - ray.direction * along), 2e-3f * std::max(1.0f, s.z))
            << GetParam().name;
        // The ray starts on the near plane.
        EXPECT_NEAR(glm::dot(ray.origin - camera->transform().position(), camera->transform().forward()),
                    camera->nearClipPlane, 1e-4f);

        const Vector3 v = camera->WorldToViewportPoint(p);
        // Viewport coordinates are fractions of the screen, so multiplying x by the width must
        // give the pixel position.
        EXPECT_NEAR(v.x * static_cast<float>(Screen::width), s.x, 1e-2f);
        EXPECT_LT(glm::distance(camera->ViewportToWorldPoint(v), p), 1e-3f * std::max(1.0f, s.z));
    }
}

TEST_P(CameraConversionTest, ScreenAxesFollowTheCameraFrame) {
    const Transform& t = camera->transform();
    const Vector3 ahead = t.position() + t.forward() * 10.0f;
    const Vector3 centre = camera->WorldToScreenPoint(ahead);
    EXPECT_NEAR(centre.x, Screen::width / 2.0f, 1e-2f);
    EXPECT_NEAR(centre.y, Screen::height / 2.0f, 1e-2f);
    // The extra 1 demands a shift of more than a pixel, so rounding noise cannot pass for
    // movement. Screen y grows upwards, as the next line checks.
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.right()).x, centre.x + 1);
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.up()).y, centre.y + 1);
    // The top edge of the view is half the vertical field of view up.
    const float halfFov = camera->fieldOfView * 0.5f * Mathf::Deg2Rad;
    // At 60 degrees, ten units ahead, the edge is 10 * tan(30°), about 5.77 units up, and it must
    // land on the last pixel row.
    const Vector3 top = ahead + t.up() * (10.0f * std::tan(halfFov));
    EXPECT_NEAR(camera->WorldToScreenPoint(top).y, static_cast<float>(Screen::height), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, CameraConversionTest,
    ::testing::Values(CameraCase{"identity", {0, 0, 0}, {0, 0, 0}, 60, 1080, 2340},
                      CameraCase{"battle view", {2, 14, -18}, {25, 10, 0}, 100, 1080, 2340},
                      CameraCase{"rolled wide", {-5, 3, 7}, {-10, 200, 15}, 40, 1920, 1080},
                      CameraCase{"square narrow", {0, 50, 0}, {89, 0, 0}, 15, 512, 512}),
    [](const auto& p) {
        // GoogleTest does not accept spaces in test names, so "battle view" becomes "battle_view".
        std::string n = p.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
};

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& untagged = Runtime::CreateObject("Other");
    untagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);

    GameObject& a = Runtime::CreateObject("A");
    a.tag = "MainCamera";
    Camera& ca = a.AddComponent<Camera>();
    GameObject& b = Runtime::CreateObject("B");
    b.tag = "MainCamera";
    Camera& cb = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &ca);
    ca.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &cb);
    ca.SetEnabled(true);
    a.SetActive(false);
    EXPECT_EQ(Camera::main(), &cb);
    // The expectation comes after a Step, which gives the Runtime a frame to carry out the
    // destruction. A is still inactive, so no camera qualifies once B is gone.
    Runtime::Destroy(b);
    Runtime::Step();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, TargetTextureSetsPixelSizeAndAspect) {
    GameObject& o = Runtime::CreateObject("Preview");
    Camera& cam = o.AddComponent<Camera>();
    // Without a target texture the aspect comes from the screen; once one is set, its 300 by 200
    // pixels give 1.5.
    EXPECT_FLOAT_EQ(cam.aspect(), static_cast<float>(Screen::width) / static_cast<float>(Screen::height));
    RenderTexture rt(300, 200);
    cam.targetTexture = &rt;
    EXPECT_EQ(cam.pixelWidth(), 300);
    EXPECT_FLOAT_EQ(cam.aspect(), 1.5f);
    o.transform().SetPosition({0, 0, -10});
    // The origin lies straight ahead, ten units from the camera, so it must map to the middle of
    // the texture at (150, 100) with a depth of 10.
    const Vector3 s = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 150, 1e-3f);
    EXPECT_NEAR(s.y, 100, 1e-3f);
    EXPECT_NEAR(s.z, 10, 1e-4f);
}

TEST_F(CameraTest, ProjectionMapsClipPlanesToTheDepthRange) {
    GameObject& o = Runtime::CreateObject("Cam");
    Camera& cam = o.AddComponent<Camera>();
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 200;
    // The camera keeps its default pose, at the origin looking along +z, so points at z 0.5 and
    // 200 lie exactly on the two clip planes.
    const Matrix4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const Vector4 nearClip = vp * Vector4(0, 0, 0.5f, 1);
    const Vector4 farClip = vp * Vector4(0, 0, 200, 1);
    // Dividing by w gives normalized depth, which runs from -1 at the near plane to 1 at the far
    // one, as in OpenGL.
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f);
}

}  // namespace
