#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

// Shows the one scenery variant the current level asks for.
class EnviromentsManager final : public InitObject {
public:
    std::vector<engine::Handle<engine::GameObject>> enviroments;

    void StartObject() override;
};
