#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine
class ArrowmanData;

// Ties a horse to its rider: it stops when the rider's animation stops and greys out when the
// rider dies.
class HorseAnimator final : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;        // the horse's
    engine::Handle<engine::Animator> playerAnimator;  // the rider's
    engine::Handle<engine::Renderer> renderer;        // the horse's
    engine::Handle<ArrowmanData> arrowman;            // the rider
    static const int Walk;                            // animator hash of "Walk"
    bool stopOnStart = false;

    void Start() override;
    void LateUpdate() override;

    void Play(bool isWalks);
    // Starts the grey fade, once.
    void ChangeC();

private:
    bool fading = false;
};
