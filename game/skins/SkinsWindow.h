#pragma once
#include <optional>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/flow/InitObject.h"

namespace engine {
class Light;
class Transform;
}  // namespace engine
class BastionSkinsManager;

// The skins window's view of the world: entering it turns the main camera off and eases the fog
// and the sun to the skins look; leaving it puts the main view's look back at once.
class SkinsWindow final : public InitObject {
public:
    struct Fog {
        engine::Color color{0.5f, 0.5f, 0.5f, 1};
        float max = 300;  // fog end distance
        float min = 0;    // fog start distance
        engine::Vector3 lightRot{0, 0, 0};
        int shadowLength = 40;
    };
    static constexpr float centerOffcet = 2.6f;

    engine::Handle<BastionSkinsManager> manager;
    Fog startFogData;  // the main view's look, recorded the first time the skins view opens
    Fog skinsData;     // the skins view's look
    engine::Handle<engine::GameObject> openButton;  // shown only in the merge phase

    void Awake() override;
    void OnDestroy() override;
    void StartObject() override;
    void UpdateObject() override;

    void ChangeSkin(int id);
    void ActiveMain(bool camera);  // true: the main view; false: the skins view
    void ResetPosToPlayer(engine::Transform& node);

private:
    static engine::Light* Sun();
    static void Apply(const Fog& look);
    engine::Coroutine ChangeTo(Fog look);

    bool recorded = false;
    bool fogWasOn = false;
};
