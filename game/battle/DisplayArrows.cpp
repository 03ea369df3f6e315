/*
 * Switches the arrows drawn on an archer on when an aim starts and off at the shot, and slides
 * them with the player's pull in between. Awake leads to Init, directly or through the archer's
 * OnInit. Init subscribes to the crew's events and records two positions per arrow, which
 * UpdateObject blends each frame by the force of the player's bastion.
 */
#include "game/battle/DisplayArrows.h"

#include "engine/core/Transform.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace {
engine::Transform* FirstChild(const engine::Handle<engine::GameObject>& arrow) {
    if (!arrow || arrow->transform().childCount() == 0) return nullptr;
    return arrow->transform().GetChild(0);
}
}  // namespace

void DisplayArrows::Awake() {
    RegisterUpdate();
    if (!man) man = GetComponentInParent<Arrowman>(true);
    if (!man) return;
    if (man->inited)
        Init();
    else
        man->OnInit += engine::Bind(this, &DisplayArrows::Init);
}

void DisplayArrows::Init() {
    if (inited) return;
    inited = true;
    if (man && man->GetMans()) {
        man->GetMans()->OnStartAim += engine::Bind(this, &DisplayArrows::ActiveArrows);
        man->GetMans()->OnShoot += engine::Bind(this, &DisplayArrows::DisableArrows);
    }
    startPoses.clear();
    nextPoses.clear();
    // One entry is pushed per arrow, even for an empty slot, so index i means the same arrow in
    // all three lists. With nextPosMax at 1.9, a child at x 0.2 gets a second pose at x 2.1.
    for (const auto& arrow : arrows) {
        const engine::Transform* child = FirstChild(arrow);
        const engine::Vector3 start = child ? child->localPosition() : engine::Vector3(0);
        startPoses.push_back(start);
        nextPoses.push_back(start + engine::Vector3(nextPosMax, 0, 0));
    }
    // Stays null when the level's player is not a Player_Bastion, and UpdateObject then does
    // nothing.
    if (GameManager::CurrentLevel)
        playerBastion = dynamic_cast<Player_Bastion*>(GameManager::CurrentLevel->Player());
}

void DisplayArrows::MakeRoom() {
    // Capacity only: Init's clear keeps it, so its push_backs need no new memory while arrows does
    // not grow.
    startPoses.reserve(arrows.size());
    nextPoses.reserve(arrows.size());
}

void DisplayArrows::UpdateObject() {
    if (!isActiveAndEnabled() || !playerBastion) return;
    const float k = playerBastion->GetForce();
    // Full force gives t = 0 and the start pose. Force 0.25 gives t = 0.75, which is 1.425 along x
    // at the default nextPosMax.
    const float t = engine::Mathf::Clamp01(1.0f - k);
    for (size_t i = 0; i < arrows.size() && i < startPoses.size(); ++i)
        if (engine::Transform* child = FirstChild(arrows[i]))
            child->SetLocalPosition(engine::Lerp(startPoses[i], nextPoses[i], t));
}

void DisplayArrows::ActiveArrows() {
    // A missing archer counts as dead. Disabling the component also stops UpdateObject, which
    // tests isActiveAndEnabled.
    const bool dead = !man || man->death || (man->GetData() && man->GetData()->isDead);
    if (dead) {
        SetEnabled(false);
        return;
    }
    for (const auto& arrow : arrows)
        if (arrow) arrow->SetActive(true);
}

void DisplayArrows::DisableArrows() {
    for (const auto& arrow : arrows)
        if (arrow) arrow->SetActive(false);
}
