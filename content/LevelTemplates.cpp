#include "content/LevelTemplates.h"

#include "engine/core/AssetReader.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "game/battle/BastionMans.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/flow/LevelManager.h"

namespace content {

namespace {

template <class B>
B& BuildBastion(const std::string& name, engine::Transform& parent, bool enabled) {
    engine::GameObject& o = engine::Runtime::CreateObject(name, &parent);
    B& bastion = o.AddComponent<B>();
    bastion.mans = &o.AddComponent<BastionMans>();
    bastion.SetEnabled(enabled);
    return bastion;
}

}  // namespace

engine::GameObject& BuildLevel(const std::string& file, const nlohmann::json& data) {
    const engine::AssetReader r(file, data);
    engine::GameObject& root = engine::Runtime::CreateObject(r.String("name", "Level"));
    LevelManager& level = root.AddComponent<LevelManager>();
    level.rewardCoins = r.Float("rewardCoins", 0);
    level.currentEnv = r.Int("currentEnv", 0);
    const engine::AssetReader cam = r.Child("camera");
    level.XMinCamera = cam.Float("XMinCamera", level.XMinCamera);
    level.XMaxCamera = cam.Float("XMaxCamera", level.XMaxCamera);
    level.EnemyZCamera = cam.Float("EnemyZCamera", level.EnemyZCamera);
    level.EnemyYCamera = cam.Float("EnemyYCamera", level.EnemyYCamera);
    level.globalCameraOffcet = cam.Vec3("globalCameraOffcet", level.globalCameraOffcet);
    // The player acts first: only its bastion starts enabled.
    level.player = &BuildBastion<Player_Bastion>("PlayerBastion", root.transform(), true);
    level.enemy = &BuildBastion<Enemy_Bastion>("EnemyBastion", root.transform(), false);
    return root;
}

void RegisterLevelTemplates() {
    for (auto& [name, json] : engine::Resources::LoadAll("levels")) {
        const std::string file = engine::Resources::PathOf("levels/" + name);
        engine::Templates::Register({name, json, [file](const engine::Template& t) -> engine::GameObject& {
                                         engine::GameObject& root = BuildLevel(file, t.data);
                                         root.name = t.name;
                                         return root;
                                     }});
    }
}

}  // namespace content
