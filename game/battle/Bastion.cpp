/*
 * Turn start, trajectory lookup and the crew's dance for a bastion; a missing trajectory, crew or
 * archer is skipped.
 */
#include "game/battle/Bastion.h"

#include "game/battle/Arrowman.h"
#include "game/battle/BastionMans.h"
#include "game/battle/ManAnimation.h"
#include "game/battle/Trajectory.h"

void Bastion::Init() {
    IsThrowed = false;
    if (trajectory) trajectory->Hide();
    // Cleared so that the crew counts its new arrows and RemoveFromThrowed can pass the turn
    // again.
    if (mans) mans->isNextTurn = false;
}

void Bastion::CheckFinal() {}

engine::Transform* Bastion::GetTrajectory() const {
    return trajectory ? &trajectory->transform() : nullptr;
}

void Bastion::PlayDance() {
    if (!mans) return;
    for (const engine::Handle<Arrowman>& man : mans->arrowmans) {
        if (!man) continue;
        ManAnimation* anim = man->GetComponentInChildren<ManAnimation>(true);
        if (anim) anim->OnStartAim(5);
    }
}
