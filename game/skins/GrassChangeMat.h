#pragma once
#include <memory>

#include "game/flow/InitObject.h"

namespace engine {
class Material;
}

// Once the level list has been completed, its object's renderer takes the late look.
class GrassChangeMat final : public InitObject {
public:
    std::shared_ptr<engine::Material> endGameMat;

    void StartObject() override;
};
