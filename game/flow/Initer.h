#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

// Runs StartObject of each listed object in list order at its start; a call that adds to the
// list extends the walk.
class Initer final : public engine::Component {
public:
    std::vector<engine::Handle<InitObject>> startables;

    void Start() override;
};
