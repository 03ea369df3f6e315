/*
 * Each physics step eases position, rotation and field of view toward goals set by cameraMode and,
 * while there is one, by target. SetMode changes the mode, except that going from Arrow to Player
 * first starts a timed hold. During the hold canSet is true, and FixedUpdate leaves out the glide
 * and the turn but still runs the field of view and the position limits. cameraLock stops the
 * whole step. StartObject supplies the level's x limits and the player whose pull widens the view.
 */
#include "game/battle/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/SmoothLookAt.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

void CameraFollow::Awake() {
    Instance = this;
    if (particles) particles->SetActive(false);
}

void CameraFollow::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraFollow::StartObject() {
    if (LevelManager* level = GameManager::CurrentLevel.get()) {
        minX = level->XMinCamera;
        maxX = level->XMaxCamera;
        player = dynamic_cast<Player_Bastion*>(level->Player());
    }
    transform().SetPosition(transform().position() + globalOffcet);
}

void CameraFollow::SetMode(CameraMode value) {
    if (cameraMode == CameraMode::Arrow) {
        // Player is not set here: the mode stays Arrow for the 1.2 s hold and then becomes
        // EnemyArrow. A later call moves on from there.
        if (value == CameraMode::Player && !canSet) {
            StopSequences();
            StartCoroutine(HoldAfterVolley());
            return;
        }
        cameraMode = value;
        return;
    }
    if (cameraMode == CameraMode::EnemyArrow) {
        cameraMode = value;
        StopSequences();
        return;
    }
    cameraMode = value;
}

void CameraFollow::StopSequences() {
    // This ends a waiting WaitToEnable as well as the hold.
    StopAllCoroutines();
    // A hold cut short must not leave the camera frozen on the landing area.
    canSet = false;
}

engine::Coroutine CameraFollow::HoldAfterVolley() {
    canSet = true;
    co_await engine::WaitForSeconds(1.2f);
    cameraMode = CameraMode::EnemyArrow;
    canSet = false;
}

void CameraFollow::SetParticles() {
    if (particles) particles->SetActive(true);
}

void CameraFollow::WaitToEnableStart() {
    StartCoroutine(WaitToEnable());
}

engine::Coroutine CameraFollow::WaitToEnable() {
    co_await engine::WaitForSeconds(1.5f);
    // With the hook set, the hand-over is left to it: this coroutine neither enables the follower
    // nor clears cameraLock.
    if (DisableSmooth) {
        DisableSmooth();
        co_return;
    }
    // Without a scripted camera sequence component the follower takes over by itself.
    if (SmoothLookAt* look = GetComponent<SmoothLookAt>()) look->SetEnabled(false);
    SetEnabled(true);
    cameraLock = false;
}

void CameraFollow::FixedUpdate() {
    if (cameraLock) return;
    const float step = engine::Time::deltaTime();
    LevelManager* level = GameManager::CurrentLevel.get();
    const float enemyY = level ? level->EnemyYCamera : 0.0f;
    const float enemyZ = level ? level->EnemyZCamera : 0.0f;
    engine::Transform& t = transform();
    // Stays at startFOV during the hold, so any widening eases away while the view stands still.
    float fovTarget = startFOV;

    if (!canSet) {
        const size_t index = static_cast<size_t>(cameraMode);
        if (index >= cameras.size() && !warnedViews) {
            engine::Log::Warning("CameraFollow: no view for camera mode " + std::to_string(index) +
                                 ", using a default view");
            warnedViews = true;
        }
        const ModeData m = index < cameras.size() ? cameras[index] : ModeData{};
        engine::Vector3 p = t.position();
        float glide;  // the fraction of the way the camera moves this step
        if (target) {
            const engine::Vector3 tp = target->position();
            // Targets below 6 are followed as if at 6, so a landing arrow does not drag the view
            // down. The z goal starts from the camera itself: a nonzero offset keeps pushing it
            // until the limit below.
            const engine::Vector3 goal(tp.x + m.offcet.x, std::max(tp.y, 6.0f) + m.offcet.y,
                                       p.z + m.offcet.z);
            // With speedAdd 1 and a 0.02 s step this is 0.04 of the way, four times the rate used
            // without a target. The clamp keeps a long step from overshooting.
            glide = engine::Mathf::Clamp01(2.0f * step * m.speedAdd);
            p += (goal - p) * glide;
            // Kept for when the target is gone: Arrow then rests here, and EnemyArrow adds the
            // level's offsets to it.
            lastTargetPos = goal;
        } else {
            engine::Vector3 goal = p;
            switch (cameraMode) {
                case CameraMode::Merge:
                case CameraMode::Player:
                    goal = m.pos + m.constantOffcet + globalOffcet;
                    break;
                case CameraMode::Arrow:
                    goal = lastTargetPos;
                    break;
                case CameraMode::EnemyArrow:
                    goal = lastTargetPos + engine::Vector3(0, enemyY, enemyZ);
                    break;
            }
            glide = engine::Mathf::Clamp01(0.5f * step * m.speedAdd);
            p += (goal - p) * glide;
        }
        t.SetPosition(p);
        // Turning slower than the camera moves would swing the view past what it frames: on the
        // way from the board to the bastion the crew left the picture.
        t.SetRotation(engine::QuatLerp(t.rotation(), engine::Euler(m.rot), std::max(step, glide)));
        const float pull = player ? player->GetForce() : 0.0f;
        // With the defaults Merge is a fixed 110, while a pull of 0.5 in another mode gives 105.
        fovTarget = cameraMode == CameraMode::Merge ? startFOV + 10.0f : startFOV + addFOV * pull;
    }

    if (camera) camera->fieldOfView = engine::Mathf::Lerp(camera->fieldOfView, fovTarget, addFovSpeed * step);

    const bool arrow = cameraMode == CameraMode::Arrow;
    // Only Arrow shifts the lower limits: an EnemyZCamera of -4 lets the camera back to z -12
    // instead of -8.
    const float lowY = arrow ? enemyY + 9.0f : 9.0f;
    const float lowZ = arrow ? enemyZ - 8.0f : -8.0f;
    // Read afresh because the hold skips the glide; the limits apply in both cases.
    engine::Vector3 p = t.position();
    p.x = engine::Mathf::Clamp(p.x, minX, maxX);
    p.y = engine::Mathf::Clamp(p.y, lowY + globalOffcet.y, globalOffcet.y + 30.0f);
    p.z = engine::Mathf::Clamp(p.z, lowZ, 0.0f);
    t.SetPosition(p);
}
