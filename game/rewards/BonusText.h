#pragma once
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class TextLabel;
}

// A floating text in the world: rises 5 units over 2 s facing the battle camera, fades out and
// removes itself.
class BonusText final : public InitObject {
public:
    engine::Handle<engine::TextLabel> text;

    void Awake() override;
    void Start() override;
    void UpdateObject() override;
};
