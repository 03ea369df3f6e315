#pragma once
#include <deque>

#include "engine/core/SmallBlocks.h"

#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

class Arrow;

// Keeps the number of landed projectiles in the scene bounded: oldest out first.
class ArrowsRemovePool final : public InitObject {
public:
    static inline engine::Handle<ArrowsRemovePool> Instance;

    // Its blocks come and go as landed projectiles pass through; kept ones, so a landing takes no heap.
    std::deque<engine::Handle<Arrow>, engine::SmallBlockAllocator<engine::Handle<Arrow>>> arrows;

    void Awake() override;
    void StartObject() override;

    void AddArrow(Arrow& arrow);
};
