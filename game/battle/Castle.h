#pragma once
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/flow/TweaksEvent.h"

class HorseAnimator;

// The enemy's castle: its horsemen wait at the gate and ride out to their places when the
// level's opening sequence calls Init.
class Castle final : public engine::Component {
public:
    engine::Handle<engine::Transform> point;  // the gate
    float moveDugration = 2;                  // seconds of the ride out
    std::vector<engine::Handle<HorseAnimator>> horses;
    std::vector<engine::Vector3> mansPosses;  // the riders' places
    engine::Handle<engine::Transform> door;
    Template::Tweaks::Event<> OnStart;
    Template::Tweaks::Event<> OnEnd;

    // Gathers the horses below the enemy bastion and puts them at the gate.
    void Start() override;

    // The ride out.
    void Init();
    void MainCanvasActive(bool state);

private:
    engine::Coroutine RideOut();
};
