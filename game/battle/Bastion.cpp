#include "game/battle/Bastion.h"

#include "game/battle/BastionMans.h"

void Bastion::Init() {
    IsThrowed = false;
    if (mans) mans->isNextTurn = false;
}

void Bastion::CheckFinal() {}

engine::Transform* Bastion::GetTrajectory() const { return nullptr; }

void Bastion::PlayDance() {}
