#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class HorseAnimator;

// Rides a horse to a point when the level starts.
class MoveHorsePoint final : public engine::Component {
public:
    engine::Handle<engine::Transform> point;
    float moveTime = 1;  // seconds
    engine::Handle<HorseAnimator> animator;

    void Start() override;

private:
    engine::Coroutine StopOnArrival();
};
