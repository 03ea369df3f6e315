#pragma once
#include <deque>

#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

class Arrow;

// Keeps the number of landed projectiles in the scene bounded: oldest out first.
class ArrowsRemovePool final : public InitObject {
public:
    static inline engine::Handle<ArrowsRemovePool> Instance;

    std::deque<engine::Handle<Arrow>> arrows;

    void Awake() override;
    void StartObject() override;

    void AddArrow(Arrow& arrow);
};
