#pragma once
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

class Destroyable;

// The bomb tutorial level's rules: a bomb on every turn, and enemy archers that cannot be hurt
// until a layer of the building has fallen and the turn has changed.
class BombTutorialAdd final : public engine::Component {
public:
    engine::Handle<Destroyable> build;  // the level's building

    void Start() override;

private:
    engine::Coroutine SetUp();
};
