#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/battle/CameraMode.h"
#include "game/battle/ModeData.h"
#include "game/flow/InitObject.h"

namespace engine {
class Camera;
}
class Player_Bastion;

// The one battle camera: fixed views for the merge board and the player's bastion, following an
// arrow during volleys, holding on the landing area after the player's volley, and a field of
// view that widens with the player's pull. Moves in the physics step.
class CameraFollow final : public InitObject {
public:
    static inline engine::Handle<CameraFollow> Instance;
    // Turns off a scripted camera sequence's smooth look when the follower takes over again;
    // the sequence component plugs itself in here.
    static inline std::function<void()> DisableSmooth;

    engine::Handle<engine::GameObject> particles;  // win celebration, hidden until SetParticles
    engine::Handle<engine::Camera> camera;
    engine::Handle<engine::Transform> target;
    float startFOV = 100;
    float addFOV = 10;
    float addFovSpeed = 1;
    engine::Vector3 globalOffcet{0, 0, 0};
    bool canSet = false;  // holding the view after the player's volley
    CameraMode cameraMode = CameraMode::Merge;
    std::vector<ModeData> cameras;  // indexed by CameraMode
    float minX = -20;
    float maxX = 20;
    engine::Handle<Player_Bastion> player;
    bool cameraLock = false;
    engine::Vector3 lastTargetPos{0, 0, 0};

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;
    void FixedUpdate() override;

    void SetMode(CameraMode value);
    CameraMode GetMode() const { return cameraMode; }
    void SetParticles();
    void WaitToEnableStart();

private:
    void StopSequences();
    engine::Coroutine HoldAfterVolley();
    engine::Coroutine WaitToEnable();

    bool warnedViews = false;
};
