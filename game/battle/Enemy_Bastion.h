#pragma once
#include "game/battle/Bastion.h"

class Enemy_Bastion final : public Bastion {};
