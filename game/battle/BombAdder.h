#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The player's bomb charge. Stand-in until the battle lands.
class BombAdder final : public engine::Component {
public:
    static inline engine::Handle<BombAdder> Instance;
    void Init() {}
    void AddShot() {}
};
