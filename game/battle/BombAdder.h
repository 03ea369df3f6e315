#pragma once
#include "engine/core/Component.h"

// The player's bomb charge. Stand-in until the battle lands.
class BombAdder final : public engine::Component {
public:
    void Init() {}
};
