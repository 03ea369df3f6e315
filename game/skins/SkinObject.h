#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"

namespace engine {
class RenderTexture;
}

// One bastion skin: the tower and one podium per pit of the merge board.
class SkinObject final {
public:
    struct TowerOptions {
        const engine::Template* template_ = nullptr;
        engine::Vector3 position{0, 0, 0};  // local, under the bastion
        engine::Vector3 rotation{0, 0, 0};  // local Euler angles, degrees
    };
    struct PodiumOptions {
        std::vector<const engine::Template*> podiumLevels;  // entry i: the podium of pit i
        std::vector<engine::Vector3> offcets{{0, 0, 0}, {-0.5f, 0, 0}};
        std::vector<engine::Vector3> personsOffcet{{0, 0, 0}, {0, 0, 0}};
    };
    struct PreviewOptions {
        engine::Vector3 localPos{0, 0, 0};
        engine::Vector3 localRot{0, 45, 0};
        engine::Vector3 localScale{1, 1, 1};
    };
    struct ChestOptions {
        float scaleDivider = 2;
    };

    std::string name;
    std::string icon;  // sprite name
    std::shared_ptr<engine::RenderTexture> rnTexture;  // the preview picture; made with the scene's list
    TowerOptions tower;
    PodiumOptions podiums;
    PreviewOptions preview;
    ChestOptions chest;
};
