#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {
class Animator;
}
class Arrowman;

// One wave of enemy reinforcements.
struct ReinforceOption {
    const engine::Template* waveTemplate = nullptr;  // brings its arrival animation
    int turn = 0;                                    // the level's enemy-turn count at which the wave comes
    float speed = 1;                                 // playback speed of the arrival animation
    bool isEnded = false;                            // the wave has come
};

// On a wave's template: its archers and its arrival animation.
class ReinforceData final : public engine::Component {
public:
    std::vector<engine::Handle<Arrowman>> arrowmans;
    engine::Handle<engine::Animator> demoAnimator;
};

// Sends new archers to the enemy's crew at given enemy turns.
class Reinforce final : public engine::Component {
public:
    std::vector<ReinforceOption> reinforces;

    // Moves under the enemy bastion's people.
    void Start() override;
    void OnDestroy() override;

    // Brings every wave due at the current enemy turn; run once per enemy turn.
    void CheckReinforce();
    // The archers of the waves still to come, built now if they were not: the level's load stocks
    // the pool for them, so a wave's turn makes nothing.
    void WaitingArchers(std::vector<Arrowman*>& out);

private:
    engine::Handle<engine::GameObject> waiting;  // off: what is built under it sleeps until moved out
    std::vector<engine::Handle<engine::GameObject>> built;  // by wave: built with the level, asleep
};
