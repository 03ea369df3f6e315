#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

// Once the level list has been completed, the scenery takes its late look.
class AfterGameMaterials final : public InitObject {
public:
    std::shared_ptr<engine::Material> floor;
    std::shared_ptr<engine::Material> tree;
    std::shared_ptr<engine::Material> treeWood;
    std::shared_ptr<engine::Material> grass;
    engine::Color fog{0.5f, 0.5f, 0.5f, 1};
    std::vector<engine::Handle<engine::Renderer>> treesR;
    engine::Handle<engine::Renderer> grassR;
    engine::Handle<engine::Renderer> floorR;

    void StartObject() override;

    static bool GameCompleted();  // the stored flag
};
