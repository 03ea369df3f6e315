/*
 * Each update eases the camera's local position, then handles the drag and the spin. A press
 * counts only if the topmost UI element under it is the preview; while it is held, mouse movement
 * turns the object directly, and the release makes the last movement a velocity that later updates
 * apply and wear down. StartObject takes the first child as point, without which updates do
 * nothing.
 */
#include "game/skins/SkinsCameraRotate.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRaycaster.h"

void SkinsCameraRotate::Awake() { RegisterUpdate(); }

void SkinsCameraRotate::OnDestroy() { UnregisterUpdate(); }

void SkinsCameraRotate::StartObject() {
    if (camera && engine::Screen::width > 0) {
        // At a width of 1170 the factor is 1 and the field of view stays; at 585 it is 2. At 1560
        // a is 0.75, below 0.9, so the factor becomes 1.125.
        const float a = 1170.0f / static_cast<float>(engine::Screen::width);
        camera->fieldOfView *= a < 0.9f ? 1.5f * a : a;
    }
    point = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

void SkinsCameraRotate::UpdateObject() {
    if (!isActiveAndEnabled() || !point) return;
    const float dt = engine::Time::deltaTime();
    // The view only draws while the skins window shows it; hidden, the ray would only cost.
    if (camera && camera->enabled()) {
        const engine::Vector3 forward = point->forward();
        engine::RaycastHit hit;
        // The ray starts 5 units behind point, so a hit nearer than 10 lies less than 5 units past
        // it. The camera then eases to local z -10, otherwise back to 0.
        const bool blocked = engine::Physics::Raycast(point->position() - 5.0f * forward, forward, hit) && hit.distance < 10;
        const engine::Vector3 target = blocked ? engine::Vector3(0, 0, -10) : engine::Vector3(0);
        engine::Transform& c = camera->transform();
        c.SetLocalPosition(engine::Lerp(c.localPosition(), target, dt * 10));
    }
    const bool pressed = engine::Input::GetMouseButtonDown(0);
    if (pressed) {
        const engine::Vector3 at = engine::Input::mousePosition();
        engine::Graphic* first = engine::UIRaycaster::Topmost({at.x, at.y});
        hold = first && preview && &first->gameObject() == preview.get();
        if (!hold) return;
    }
    const float udt = engine::Time::unscaledDeltaTime();
    if (pressed || hold) {
        const float dx = engine::Input::GetAxis("Mouse X");
        if (engine::Input::GetMouseButton(0)) {
            velocity = 0;
            transform().Rotate(engine::Vector3(0, speed * udt * dx, 0));
        }
        if (engine::Input::GetMouseButtonUp(0)) {
            // With speed 10, a 0.02 s frame and an axis value of 50, the spin starts at 10 degrees
            // per second.
            velocity = speed * udt * dx;
            hold = false;
        }
    }
    transform().Rotate(engine::Vector3(0, velocity * udt, 0));
    if (velocity > 0) velocity -= dt * gravity;
    if (velocity < 0) velocity += dt * gravity;
    if (background) background->SetLocalEulerAngles(engine::Vector3(0, -transform().localEulerAngles().y, 0));
}
