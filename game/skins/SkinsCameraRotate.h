#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

// Turns the skins view by a horizontal drag that starts on the preview picture, and keeps it
// turning after the release, slowing down by `gravity`.
class SkinsCameraRotate final : public InitObject {
public:
    float speed = 10;
    float velocity = 0;  // degrees per second
    float gravity = 60;  // degrees per second, per second
    engine::Handle<engine::GameObject> preview;  // the on-screen preview picture
    engine::Handle<engine::Camera> camera;
    engine::Handle<engine::Transform> background;  // counter-turned
    bool hold = false;
    engine::Handle<engine::Transform> point;

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;
    void UpdateObject() override;
};
