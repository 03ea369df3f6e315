#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class Animation;
class Collider;
}  // namespace engine

// The key hanging from a balloon: a player's arrow sends the balloon up and the key to the
// first empty slot of the key counter.
class BaloonKey final : public engine::Component {
public:
    engine::Handle<engine::Animation> animator;
    engine::Handle<engine::Collider> collider;
    engine::Handle<engine::Transform> key;
    engine::Handle<engine::Transform> baloon;
    bool collected = false;  // hit once; later arrows pass through

    void Execute();

private:
    engine::Coroutine Fly();
};
