/*
 * Keeps a list of the cameras alive and converts points between world, viewport and screen space.
 * Viewport coordinates run from 0 to 1 across the target and screen coordinates count its pixels,
 * while z in both is the distance along the view axis. The view matrices and the projection are
 * cached and rebuilt on demand when their inputs change, so the const conversion methods may write
 * to those caches. Drawing itself is left to a hook.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace engine {

std::vector<Camera*>& Camera::Registry() {
    // Never destroyed: cameras still in the scene at exit unregister after other statics are gone.
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}

Camera::Camera() {
    Registry().push_back(this);
}
Camera::~Camera() {
    std::erase(Registry(), this);
}

// With several matching cameras, the one constructed earliest wins, because the registry keeps
// construction order.
Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->IsDestroying() && c->gameObject().CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->IsDestroying()) out.push_back(c);
    return out;
}

// At least 1, so that aspect() and ScreenToViewportPoint never divide by zero, even with a
// zero-sized window.
int Camera::pixelWidth() const {
    return std::max(1, targetTexture ? targetTexture->width : Screen::width);
}
int Camera::pixelHeight() const {
    return std::max(1, targetTexture ? targetTexture->height : Screen::height);
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    const Vector3 p = t.position();
    const Quaternion r = t.rotation();
    // Read after the pose: a clean transform bumps its version at the next change.
    if (viewPose != t.poseVersion()) {
        // Scale is ignored: a scaled camera rig must not distort the view.
        toWorld = glm::translate(Matrix4(1.0f), p) * glm::mat4_cast(glm::normalize(r));
        // Both directions are refreshed together under one pose version, so they always describe
        // the same pose.
        toCamera = glm::inverse(toWorld);
        viewPose = t.poseVersion();
    }
    return toWorld;
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Called for its side effect: it brings toCamera up to date.
    cameraToWorldMatrix();
    return toCamera;
}

Matrix4 Camera::projectionMatrix() const {
    const Vector4 now(fieldOfView, nearClipPlane, farClipPlane, aspect());
    // The cache key holds the raw settings and the aspect, so a resized target triggers a rebuild
    // as well as a changed field.
    if (now != lens) {
        const float fov = Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad;
        const float n = std::max(nearClipPlane, 1e-4f);
        // Far is kept beyond near, since equal planes would divide by zero in the projection.
        const float f = std::max(farClipPlane, n + 1e-3f);
        projection = glm::perspectiveLH_NO(fov, now.w, n, f);
        lens = now;
    }
    return projection;
}

namespace {
Vector3 ToViewport(const Matrix4& toCamera, const Matrix4& lens, const Vector3& world) {
    const Vector4 view = toCamera * Vector4(world, 1.0f);
    const Vector4 clip = lens * view;
    const float w = std::fabs(clip.w) < 1e-8f ? 1e-8f : clip.w;
    // Halving and shifting maps clip range -1..1 to 0..1. The z returned is view depth, not the
    // projected depth, so it is negative for points behind the camera.
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return ToViewport(worldToCameraMatrix(), projectionMatrix(), world);
}

// Takes both matrices and the pixel size once, so a batch of points can be projected without
// checking the caches for each.
Camera::ScreenProjection Camera::screenProjection() const {
    return {worldToCameraMatrix(), projectionMatrix(),
            Vector2(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()))};
}

Vector3 Camera::ScreenProjection::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = ToViewport(view, lens, world);
    return {v.x * pixels.x, v.y * pixels.y, v.z};
}

// Undoes the projection by trigonometry instead of inverting the matrix. With a 90 degree field of
// view and aspect 2, viewport (1, 0.5, 10) becomes view position (20, 0, 10). At z = 0 every
// viewport point lands on the camera position.
Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    const float z = viewport.z;
    const Vector4 view((viewport.x * 2.0f - 1.0f) * z * tanHalf * aspect(),
                       (viewport.y * 2.0f - 1.0f) * z * tanHalf, z, 1.0f);
    return Vector3(cameraToWorldMatrix() * view);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Two points at the same viewport position but one unit apart in depth give the direction; the ray
// starts on the near plane, not at the camera.
Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vector3 far = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1.0f});
    return {origin, glm::normalize(far - origin)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Render() {
    if (renderHook) renderHook(*this);
}

}  // namespace engine
