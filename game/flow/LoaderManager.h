#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {
class Image;
}

// The loading scene: brings in the game scene in the background and shows its progress in the
// bar's fill. Without a bar the load runs all the same.
class LoaderManager final : public engine::Component {
public:
    engine::Handle<engine::Image> loadBar;

    void Start() override;
    float fill() const { return shown; }

private:
    engine::Coroutine Load();
    void Show(float value);
    std::shared_ptr<engine::AsyncOperation> operation;
    float shown = 0;
};
