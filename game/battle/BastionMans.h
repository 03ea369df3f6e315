#pragma once
#include "engine/core/Component.h"

// A bastion's crew. Stand-in until the battle lands.
class BastionMans final : public engine::Component {
public:
    int initCount = 0;
    void Init() { ++initCount; }
};
