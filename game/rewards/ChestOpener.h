#pragma once
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Camera;
}

// Opens the chest under a finger lifted on the chest screen: a ray from the chest camera.
class ChestOpener final : public InitObject {
public:
    engine::Handle<engine::Camera> camera;

    void Awake() override;
    void OnDestroy() override;
    void UpdateObject() override;
};
