#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/InitObject.h"

class BastionMans;
class Trajectory;

// Base of the player's and the enemy's bastion: the crew, the aim and the turn flags.
class Bastion : public InitObject {
public:
    engine::Handle<Trajectory> trajectory;
    engine::Handle<BastionMans> mans;
    engine::Vector2 currentForce{0, 0};
    engine::Vector3 trajectoryOffcet{0, 0, 0};
    float arrowDevider = 1;  // each archer's arrow count is divided by it
    float heathDevider = 1;  // each archer's health is divided by it when the crew is found
    bool IsThrowed = true;   // fired this turn; cleared at the next turn start
    bool locker = false;     // no aim input while set (windows, tutorials)
    engine::Handle<engine::Transform> persons;  // container of the bastion's people

    bool Locker() const { return locker; }
    void Locker(bool value) { locker = value; }

    // Start of this bastion's turn.
    virtual void Init();
    // Win and loss test; the base has none.
    virtual void CheckFinal();

    BastionMans* GetMans() const { return mans.get(); }
    engine::Transform* GetTrajectory() const;  // null without a trajectory
    engine::Vector3 GetTrajectoryOffcet() const { return trajectoryOffcet; }
    // Every archer of the crew fades in its dance layer.
    void PlayDance();
};
