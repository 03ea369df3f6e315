#pragma once
#include "game/battle/Bastion.h"

class Player_Bastion final : public Bastion {
public:
    int centerCount = 0;
    void MoveTrajectoryToCenter() { ++centerCount; }
};
