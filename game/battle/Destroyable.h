#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/TweaksEvent.h"

namespace engine {
class MeshRenderer;
class Rigidbody;
}  // namespace engine

// The parts of one layer of a building; kinematic until knocked loose.
struct DestroyableLayers {
    std::vector<engine::Handle<engine::Rigidbody>> rigidbodies;
};

// A building that breaks in layers, outermost first, at most one layer per turn.
class Destroyable final : public engine::Component {
public:
    engine::Handle<engine::GameObject> particles;
    std::vector<DestroyableLayers> layers;                        // outermost first
    std::vector<engine::Handle<engine::MeshRenderer>> renderers;  // the broken pieces
    bool isRendererOn = true;                                     // the pieces are the visible model
    engine::Vector3 explosionOffcet{0, 0, 0};
    std::vector<engine::Handle<engine::GameObject>> toDestroy;  // hidden at the first blast
    Template::Tweaks::Event<> OnDestroyLayer;                   // once per part knocked loose
    bool canBoom = true;
    int layer = 0;                                // the next layer to knock off
    engine::Handle<engine::GameObject> fullMesh;  // intact model until the first blast

    void Start() override;
    void OnDestroy() override;

    void Demolish(engine::Vector3 explodePosition);
    // Re-arms the building at each turn change.
    void ResetBoom();
    void SetLayers(std::vector<DestroyableLayers> list);

private:
    std::vector<engine::Handle<engine::Rigidbody>> partsRoom;  // Demolish's copy of a layer
};
