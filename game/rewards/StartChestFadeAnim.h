#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

// The cut from the battle to the chest screen: a fade to white, the swap of what is shown, a
// fade back.
class StartChestFadeAnim final : public engine::Component {
public:
    engine::Handle<engine::Image> fade;
    std::vector<engine::Handle<engine::GameObject>> objectsToActive;
    std::vector<engine::Handle<engine::GameObject>> objectsToDisable;

    void Awake() override;
    void Start() override;

private:
    engine::Coroutine Swap();
};
