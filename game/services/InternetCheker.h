#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

// Blocks the game with the no-connection window while the device reports no network.
class InternetCheker final : public InitObject {
public:
    engine::Handle<engine::GameObject> window;

    void Awake() override;
    void StartObject() override;
    void UpdateObject() override;

    static bool IsHaveInternet();

private:
    bool checking = false;
};
