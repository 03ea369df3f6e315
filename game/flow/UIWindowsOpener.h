#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/flow/InitObject.h"
#include "game/flow/WindowAnimations.h"

// Activates every window of the list at the level's start, in list order, so their creation
// steps run and they start hidden.
class UIWindowsOpener final : public InitObject {
public:
    std::vector<engine::Handle<WindowAnimations>> animations;

    void StartObject() override {
        for (const auto& w : animations)
            if (w) w->gameObject().SetActive(true);
    }
};
