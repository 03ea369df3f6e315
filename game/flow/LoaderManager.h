#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

// A fill value standing in for the loading bar image until the UI draws one.
struct FillImage {
    float fillAmount = 0;
};

// The loading scene: brings in the game scene in the background and shows its progress.
class LoaderManager final : public engine::Component {
public:
    FillImage loadBar;

    void Start() override;

private:
    engine::Coroutine Load();
    std::shared_ptr<engine::AsyncOperation> operation;
};
