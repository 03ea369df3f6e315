#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/Bastion.h"

class Trajectory;

// The player's bastion: turns one drag into the crew's launch force, previews the arc and fires
// on release. Loses the level when its crew is empty.
class Player_Bastion final : public Bastion {
public:
    using UIHitTest = std::function<bool(engine::Vector2)>;  // true when a UI element is under the point

    // The UI layer plugs its raycaster in here; without one the pointer is never over the UI.
    static inline UIHitTest UIRaycaster;

    float XOrt = 1;                             // weight of the horizontal force, 0..1
    float YOrt = 1;                             // weight of the vertical force, 0..1
    engine::Handle<Trajectory> lastTrajectory;  // previous shot's arc, may be absent
    float trajectoryXOffcet = 0;                // when non-zero the preview's x force
    UIHitTest raycaster;                        // taken from UIRaycaster at each turn start
    engine::Vector2 startPoint{0, 0};           // screen pixels where the drag began
    engine::Vector2 maxForce{20, 40};
    engine::Vector2 minForce{0, -5};
    float forceSence = 30;  // drag length, percent of `sceen`, for full strength
    bool cliked = true;     // a drag that began off the UI is in progress
    bool waitForUntap = false;
    float minimalAimForce = 0.96f;  // 0..1
    float minimumAngle = 20;        // degrees
    static constexpr float sceen = 1242;

    void Awake() override;
    void UpdateObject() override;

    void Init() override;
    void CheckFinal() override;

    // The pull in percent of `sceen`, measured on a screen scaled to `sceen` across its short side,
    // so the same share of the screen gives the same strength on any window or phone.
    float GetDist() const;
    float GetForce() const;
    float GetAngle() const;
    engine::Vector2 GetCurrentForce() const;
    bool IsOverUI() const;  // true when the pointer is free for aiming
    void UpdateTrajectory(Trajectory& traj);
    void MoveTrajectoryToCenter();
    void RemoveLastTrajectory();
    void SetWait() { waitForUntap = true; }
    bool GetWait() const { return waitForUntap; }

private:
    void Fire();

    bool arcsGiveWay = false;            // the arcs are hidden under an open window
    bool lastShownBeforeWindow = false;  // the last arc was up when the window opened
};
