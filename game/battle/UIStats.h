#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Text;
}
class Player_Bastion;

// The aim readout: elevation and pull strength, shown only while the player is dragging.
class UIStats final : public InitObject {
public:
    engine::Handle<engine::GameObject> statsUI;
    engine::Handle<engine::Component> statsCanvas;  // enabled exactly while the readout shows
    engine::Handle<engine::Text> angle;
    engine::Handle<engine::Text> force;
    engine::Handle<Player_Bastion> bastion;

    void Awake() override;
    void StartObject() override;
    void UpdateObject() override;

    // Whether the readout should show this frame.
    bool ShouldShow() const;
};
