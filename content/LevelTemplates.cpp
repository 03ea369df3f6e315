/*
 * Turns level JSON into scene objects in two stages. Registration stores the data with a builder;
 * when a template is built, the builder creates a root, fills its LevelManager, then adds the
 * ground, both bastions and the enemy's scenery. Values that break a rule are reported through the
 * reader and replaced, so the build carries on. The camera and the bomb charge belong to the
 * scene, not the level, so they must exist before the build or their settings are skipped. Parts
 * that need a start call are queued on the root's Initer.
 */
#include "content/LevelTemplates.h"

#include <memory>

#include "content/BastionBuilders.h"
#include "content/Look.h"
#include "content/SceneryBuilders.h"
#include "engine/core/AssetReader.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/battle/ArrowsRemover.h"
#include "game/battle/BombAdder.h"
#include "game/battle/CameraFollow.h"
#include "game/battle/Destroyable.h"
#include "game/battle/EnemyEndBonus.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "game/flow/Initer.h"
#include "game/flow/LevelManager.h"
#include "game/merge/Merger.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/tutorials/BombTutorialAdd.h"

namespace content {

namespace {

using engine::Vector3;

// The order is the slot order in CameraFollow's list: "Arrow" is index 2 and so fills cameras[2].
// ApplyViews counts to 4 on its own, so a new name needs that number changed too.
const char* const kViewNames[] = {"Merge", "Player", "Arrow", "EnemyArrow"};

// Copies the base first and uses it as the fallback, so a view that gives only "speedAdd" keeps
// the base's position, rotation and offsets.
ModeData ReadView(const engine::AssetReader& v, const ModeData& base) {
    ModeData m = base;
    m.name = v.String("name", base.name);
    m.pos = v.Vec3("pos", base.pos);
    m.rot = v.Vec3("rot", base.rot);
    m.offcet = v.Vec3("offcet", base.offcet);
    m.constantOffcet = v.Vec3("constantOffcet", base.constantOffcet);
    m.speedAdd = v.Float("speedAdd", base.speedAdd);
    return m;
}

// The level's views replace the scene's, by mode name; a view left out keeps the scene's.
void ApplyViews(const engine::AssetReader& cam) {
    if (!cam.Has("views")) return;
    CameraFollow* follow = engine::Runtime::FindObjectOfType<CameraFollow>(true);
    if (!follow) return;
    const engine::AssetReader views = cam.Child("views");
    // The slots must exist before they are indexed. A shorter list is padded with default views,
    // and a longer one keeps its extras.
    if (follow->cameras.size() < 4) follow->cameras.resize(4);
    for (size_t i = 0; i < 4; ++i)
        if (views.Has(kViewNames[i])) {
            ModeData base = follow->cameras[i];
            // Set before the read, so the slot's mode name is the fallback and only a "name"
            // inside the view itself overrides it.
            base.name = kViewNames[i];
            follow->cameras[i] = ReadView(views.Child(kViewNames[i]), base);
        }
}

void BuildGround(engine::Transform& root, const engine::AssetReader& g) {
    const float from = g.Float("from", -30);
    const float to = g.Float("to", 90);
    if (to <= from) g.Error("to", "must be greater than 'from'");
    // A reversed or empty range falls back to length 120 centred on 30, which is what the defaults
    // give: from -30 to 90.
    const float length = to > from ? to - from : 120;
    const float depth = g.Float("depth", 40);
    // The cube is 1 high and centred at -0.5, so its top lies at height 0, where the level stands.
    engine::GameObject& ground = Shape("Ground", root, engine::PrimitiveType::Cube,
                                       {to > from ? (from + to) * 0.5f : 30, -0.5f, 0}, {length, 1, depth},
                                       g.Colour("colour", Palette::Grass));
    ground.AddComponent<engine::BoxCollider>();
    if (auto* look = ground.GetComponent<engine::MeshRenderer>()) look->variation = 1;
    // Most missed arrows stick here; their hit holders are thinned out over a long battle.
    ground.AddComponent<ArrowsRemover>();
}

}  // namespace

// The order of the steps matters: the bastions come before the scenery that is attached to the
// enemy, and the Initer comes last because it collects components the earlier steps have made.
engine::GameObject& BuildLevel(const std::string& file, const nlohmann::json& data) {
    const engine::AssetReader r(file, data);
    engine::GameObject& root = engine::Runtime::CreateObject(r.String("name", "Level"));
    LevelManager& level = root.AddComponent<LevelManager>();
    level.rewardCoins = r.Float("rewardCoins", 0);
    if (level.rewardCoins < 0) {
        r.Error("rewardCoins", "must not be negative");
        level.rewardCoins = 0;
    }
    level.currentEnv = r.Int("currentEnv", 0);
    const engine::AssetReader cam = r.Child("camera");
    level.XMinCamera = cam.Float("XMinCamera", level.XMinCamera);
    level.XMaxCamera = cam.Float("XMaxCamera", level.XMaxCamera);
    // The LevelManager's own limits stand in for missing ones, so a file that sets just one limit
    // can also end up here. With a minimum of 10 and a maximum of 5, both become 10.
    if (level.XMaxCamera < level.XMinCamera) {
        cam.Error("XMaxCamera", "must not be below XMinCamera");
        level.XMaxCamera = level.XMinCamera;
    }
    level.EnemyZCamera = cam.Float("EnemyZCamera", level.EnemyZCamera);
    level.EnemyYCamera = cam.Float("EnemyYCamera", level.EnemyYCamera);
    level.globalCameraOffcet = cam.Vec3("globalCameraOffcet", level.globalCameraOffcet);
    ApplyViews(cam);

    // The bomb charge lives on the game manager's object; the level says how many turns it takes.
    if (r.Has("bombStepsCount")) {
        const int steps = r.Int("bombStepsCount", 3);
        if (steps < 1) r.Error("bombStepsCount", "must be at least 1");
        // A count of 0 is reported and 3 is used. Without the key the adder keeps the count it
        // has.
        if (BombAdder* adder = engine::Runtime::FindObjectOfType<BombAdder>(true)) adder->stepsCount = steps < 1 ? 3 : steps;
    }

    BuildGround(root.transform(), r.Child("ground"));
    Player_Bastion& player = BuildPlayerBastion(r.Child("player"), root.transform());
    const engine::AssetReader enemySide = r.Child("enemy");
    Enemy_Bastion& enemy = BuildEnemyBastion(enemySide, root.transform());
    level.player = &player;
    level.enemy = &enemy;

    // Has to run before the bomb tutorial is added, as that searches the enemy's children for a
    // Destroyable; scenery added later is not seen by the search.
    if (enemySide.Has("building")) BuildBuilding(enemySide.Child("building"), enemy);
    // The bomb tutorial's rules: a bomb every turn, an enemy that holds out until the building breaks.
    if (r.Bool("bombTutorial", false)) root.AddComponent<BombTutorialAdd>().build = enemy.GetComponentInChildren<Destroyable>(true);
    BuildBalloons(enemySide, enemy);
    if (enemySide.Has("castle")) BuildCastle(enemySide.Child("castle"), enemy);
    BuildReinforcements(enemySide, root.name, enemy, level);

    auto& initer = root.AddComponent<Initer>();
    // A bastion may have no trajectory, so empty handles are skipped and not queued.
    for (Trajectory* t : {player.trajectory.get(), player.lastTrajectory.get(), enemy.trajectory.get()})
        if (t) initer.startables.emplace_back(t);
    if (Merger* board = player.GetComponent<Merger>()) initer.startables.emplace_back(board);
    if (auto* skins = player.GetComponent<BastionSkinsManager>()) initer.startables.emplace_back(skins);

    // The end-game bonus must hear the crew being found, so it is set up at the level's start
    // (its first turn change), before the start button finds the crews.
    if (EnemyEndBonus* bonus = enemy.GetComponent<EnemyEndBonus>()) {
        engine::Handle<EnemyEndBonus> target = bonus;
        // The flag is on the heap because the listener captures by value: copies of the listener
        // share it, and a const lambda can still set it. Later turn changes then return early.
        auto done = std::make_shared<bool>(false);
        level.OnChangeTurn.Add(engine::Listener<>([target, done] {
            if (*done || !target) return;
            *done = true;
            target->BonusAdd();
        }));
    }
    return root;
}

void RegisterLevelTemplates() {
    for (auto& [name, json] : engine::Resources::LoadAll("levels")) {
        // The path is captured by value below, since the builder runs long after this loop has
        // ended.
        const std::string file = engine::Resources::PathOf("levels/" + name);
        engine::Templates::Register({name, json, [file](const engine::Template& t) -> engine::GameObject& {
                                         // Works on a copy, so the template's stored data stays as
                                         // loaded however often the level is built.
                                         nlohmann::json named = t.data;
                                         if (named.is_object() && !named.contains("name")) named["name"] = t.name;
                                         engine::GameObject& root = BuildLevel(file, named);
                                         // The template's name wins in the end, but a "name" in
                                         // the JSON is the one used during the build, for instance
                                         // by BuildReinforcements.
                                         root.name = t.name;
                                         return root;
                                     }});
    }
}

}  // namespace content
