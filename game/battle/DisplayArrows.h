#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

class Arrowman;
class Player_Bastion;

// The arrows shown on an archer while aiming: they slide back as the player's pull grows.
class DisplayArrows final : public InitObject {
public:
    std::vector<engine::Handle<engine::GameObject>> arrows;  // shown arrows; each slides its first child
    std::vector<engine::Vector3> startPoses;
    std::vector<engine::Vector3> nextPoses;
    engine::Handle<Arrowman> man;  // the archer above when not set
    float nextPosMax = 1.9f;
    engine::Handle<Player_Bastion> playerBastion;

    // Registers the frame step and hooks Init to the archer's OnInit.
    void Awake() override;
    void UpdateObject() override;

    // Runs once per archer, from its OnInit.
    void Init();
    void MakeRoom();  // what Init fills, sized ahead for an archer built to wait
    void ActiveArrows();
    void DisableArrows();

private:
    bool inited = false;
};
