#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A perspective view along the object's forward (+z), +y up, +x right. Its matrices are the
// ones the drawing back end uses, so the point conversions match the picture.
class Camera final : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    RenderTexture* targetTexture = nullptr;  // not owned; when set the camera draws into it
    float depth = 0;                         // cameras draw in increasing depth
    int cullingMask = ~0;                    // bit per object layer

    // The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Every enabled camera on an active object, in creation order.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;  // target texture width, else Screen::width
    int pixelHeight() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;  // camera space: +z forward (left-handed)
    Matrix4 cameraToWorldMatrix() const;
    Matrix4 projectionMatrix() const;  // clip w = camera-space z; NDC z in [-1, 1]

    // Screen points are pixels with the origin at the bottom left and z = the distance in
    // front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // Viewport points are the same with x and y in [0, 1].
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // The view and lens as they are now, for frame code that projects many points at once: the
    // same numbers as WorldToScreenPoint without asking the transform each time.
    struct ScreenProjection {
        Matrix4 view{1}, lens{1};
        Vector2 pixels{0, 0};
        Vector3 WorldToScreenPoint(const Vector3& world) const;
    };
    ScreenProjection screenProjection() const;
    // From the near plane through the screen point, direction normalised.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Draws this camera now (into its target texture) through the back end's hook; does
    // nothing in headless runs.
    void Render();
    static inline void (*renderHook)(Camera&) = nullptr;

private:
    static std::vector<Camera*>& Registry();

    // The matrices as last worked out, for the pose and lens they were worked out from: frame
    // code projects many points a frame from a camera that moves at most once.
    mutable uint32_t viewPose = 0;  // the transform's poseVersion, 0 for none yet
    mutable Matrix4 toWorld{1}, toCamera{1};
    mutable Vector4 lens{0};  // field of view, near, far, aspect
    mutable Matrix4 projection{1};
};

}  // namespace engine
