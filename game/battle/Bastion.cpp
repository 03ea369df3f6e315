#include "game/battle/Bastion.h"

void Bastion::Init() {
    IsThrowed = false;
    ++initCount;
}
