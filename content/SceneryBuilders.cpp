/*
 * Turns the enemy part of a level's data into scene objects: a destructible building, bomb
 * balloons, a castle with horsemen, and waves of reinforcements. The first three are built at
 * once, while a wave is registered as a template and its archers are made when that template's
 * factory runs. Archers come from BuildCrewArcher and are parented to the Persons node, to their
 * balloon or to their wave. A number that fails its check is reported through the reader and
 * replaced, so building goes on. The castle and the reinforcements then wait for events of the
 * crew and the level.
 */
#include "content/SceneryBuilders.h"

#include "content/ArcherTemplates.h"
#include "content/BastionBuilders.h"
#include "content/Layers.h"
#include "content/Look.h"
#include "content/WaveArrival.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Baloon.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BombExplosion.h"
#include "game/battle/Castle.h"
#include "game/battle/Destroyable.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/HorseAnimator.h"
#include "game/battle/MassiveObject.h"
#include "game/battle/Reinforce.h"
#include "game/flow/LevelManager.h"

namespace content {

namespace {

using engine::PrimitiveType;
using engine::Vector3;

// Falls back to the enemy's own transform when no persons node is set, so callers get a valid
// parent either way.
engine::Transform& Persons(Enemy_Bastion& enemy) {
    return enemy.persons ? *enemy.persons : enemy.transform();
}

// Missing keys keep the values the component already has. A damage radius of zero or less is
// reported and becomes 1, so code that uses the radius later gets a positive number.
void ReadExplosion(BombExplosion& e, const engine::AssetReader& r) {
    e.destructionRadius = r.Float("destructionRadius", e.destructionRadius);
    e.damageRadius = r.Float("damageRadius", e.damageRadius);
    if (e.damageRadius <= 0) {
        r.Error("damageRadius", "must be above 0");
        e.damageRadius = 1;
    }
    e.maxDamage = r.Float("maxDamage", e.maxDamage);
}

// Makes a one-shot particle object under `parent` and returns it switched off; the owner has to
// activate it to show the burst.
engine::GameObject& Burst(engine::Transform& parent, engine::Color colour, int count) {
    engine::GameObject& o = engine::Runtime::CreateObject("Burst", &parent);
    auto& p = o.AddComponent<engine::ParticleEffect>();
    p.color = colour;
    p.count = count;
    p.size = 0.3f;
    p.speed = 4;
    // Comes after the count is set, so the reserve can match the number of particles.
    p.ReserveBurst();
    o.SetActive(false);
    return o;
}

}  // namespace

// Builds the building as three levels, root, layer and part, and records the same parts in
// Destroyable: renderers in one flat list, rigidbodies grouped by layer. Layers keep the order of
// the data, which the header gives as outermost first, so reordering them changes which parts
// count as outer.
void BuildBuilding(const engine::AssetReader& r, Enemy_Bastion& enemy) {
    engine::GameObject& root = engine::Runtime::CreateObject("Building", &enemy.transform());
    root.transform().SetLocalPosition(r.Vec3("position", Vector3(0, 0, 0)));
    auto& building = root.AddComponent<Destroyable>();
    building.explosionOffcet = r.Vec3("explosionOffcet", building.explosionOffcet);
    const auto layers = r.Array("layers");
    // An empty list is reported but not fatal: the loop below is skipped and the building has no
    // parts, though it can still get a flag.
    if (layers.empty()) r.Error("layers", "must list at least one layer of parts");
    for (size_t i = 0; i < layers.size(); ++i) {
        // A part's parent is its layer and the layer's parent the building: the blast finds the
        // building that way.
        engine::GameObject& layer = engine::Runtime::CreateObject("Layer" + std::to_string(i), &root.transform());
        DestroyableLayers entry;
        for (const engine::AssetReader& p : layers[i].Array("parts")) {
            const Vector3 size = p.Vec3("size", Vector3(1, 1, 1));
            const Vector3 at = p.Vec3("position", Vector3(0, 0, 0));
            engine::GameObject& part = Shape("Part", layer.transform(), PrimitiveType::Cube, at, size,
                                             p.Colour("colour", Palette::Wood));
            auto& body = part.AddComponent<engine::Rigidbody>();
            // Kinematic bodies are not moved by gravity or contacts, so the building stands still
            // until something releases its parts.
            body.isKinematic = true;
            body.mass = p.Float("mass", 5);
            part.AddComponent<engine::BoxCollider>();
            if (p.Bool("massive", false)) {
                part.AddComponent<MassiveObject>();
                // Slightly larger than the part, so a falling part reaches the archers it lands on.
                auto& reach = part.AddComponent<engine::BoxCollider>();
                // The part now has two box colliders: the first is solid, and this one reports
                // overlaps without pushing anything.
                reach.isTrigger = true;
                reach.size = Vector3(1.15f);
            }
            building.renderers.emplace_back(part.GetComponent<engine::MeshRenderer>());
            entry.rigidbodies.emplace_back(&body);
            if (p.Has("carries")) {
                const engine::AssetReader c = p.Child("carries");
                // Works on a copy of the node, because the archer's position is worked out here
                // and must not be written into the level's data.
                nlohmann::json placed = c.Node();
                // The archer is parented to Persons and not to the part, so the offsets are added
                // by hand: a building at (8, 0, 0) with a part at (0, 2, 0) that is 1 high puts
                // the archer at (8, 2.5, 0). The sum counts on Persons sharing the enemy's origin
                // and on the layer staying at zero.
                const Vector3 top = root.transform().localPosition() + at + Vector3(0, size.y * 0.5f, 0);
                placed["position"] = {top.x, top.y, top.z};
                placed["floor"] = false;
                BuildCrewArcher(engine::AssetReader(c.File(), placed, "carries"), Team::Enemy, Persons(enemy),
                                {Team::Enemy, false});
            }
        }
        building.layers.push_back(std::move(entry));
    }
    if (r.Bool("flag", true)) {
        const Vector3 top = r.Vec3("flagPosition", Vector3(0, 4, 0));
        engine::GameObject& flag = engine::Runtime::CreateObject("Flag", &root.transform());
        flag.transform().SetLocalPosition(top);
        Shape("Pole", flag.transform(), PrimitiveType::Cube, {0, 0, 0}, {0.05f, 1.2f, 0.05f}, Palette::Wood);
        Shape("Cloth", flag.transform(), PrimitiveType::Cube, {0, 0.35f, 0.3f}, {0.05f, 0.3f, 0.6f}, Palette::EnemyTeam);
        // The flag is not part of a layer, so it is listed here separately for the building to
        // remove.
        building.toDestroy.emplace_back(&flag);
    }
}

// Builds one balloon per entry. The entry's own node also serves as the description of its rider,
// so keys such as `unit` are written directly on the balloon.
void BuildBalloons(const engine::AssetReader& r, Enemy_Bastion& enemy) {
    for (const engine::AssetReader& b : r.Array("balloons")) {
        engine::GameObject& root = engine::Runtime::CreateObject("Balloon", &Persons(enemy));
        root.transform().SetLocalPosition(b.Vec3("position", Vector3(0, 10, 0)));
        // On the enemy's layer, so the falling balloon passes its own rider's bones and the crew
        // below and bursts on the ground, the floors or the tower.
        root.layer = Layers::Enemie;
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.isKinematic = true;
        body.mass = 1;
        auto& skin = root.AddComponent<engine::SphereCollider>();
        // Matches the envelope below: the same centre at height 2.4, and a radius of 1.1, which is
        // half the envelope's width of 2.2.
        skin.center = {0, 2.4f, 0};
        skin.radius = 1.1f;
        auto& balloon = root.AddComponent<Baloon>();
        balloon.body = &body;
        engine::GameObject& envelope = engine::Runtime::CreateObject("Envelope", &root.transform());
        envelope.transform().SetLocalPosition({0, 2.4f, 0});
        envelope.transform().SetLocalScale({2.2f, 2.4f, 2.2f});
        balloon.baloon = &envelope.AddComponent<engine::SkinnedMeshRenderer>(
            PrimitiveType::Sphere, FlatMaterial(b.Colour("colour", Palette::Balloon)));
        Shape("Basket", root.transform(), PrimitiveType::Cube, {0, -0.1f, 0}, {1.2f, 0.5f, 1.2f}, Palette::Wood);
        auto& explosion = root.AddComponent<BombExplosion>();
        ReadExplosion(explosion, b.Child("explosion"));
        balloon.explosion = &explosion;
        balloon.particles = &Burst(root.transform(), {1, 0.55f, 0.1f, 1}, 40);

        nlohmann::json rider = b.Node();
        // The rider is a child of the balloon, so this is relative to the basket and replaces the
        // balloon's own position, which was copied along with the node.
        rider["position"] = {0, 0.15f, 0};
        rider["floor"] = false;
        if (!rider.contains("unit")) rider["unit"] = "Archer1";
        BuildCrewArcher(engine::AssetReader(b.File(), rider, "balloons"), Team::Enemy, root.transform(),
                        {Team::Enemy, false});
    }
}

// Builds the castle's fixed shapes, then its horsemen, and finally subscribes Castle::Init to the
// crew's OnFindMans. It has to run before that event fires, or the castle misses the start of the
// battle.
void BuildCastle(const engine::AssetReader& r, Enemy_Bastion& enemy) {
    engine::GameObject& root = engine::Runtime::CreateObject("Castle", &enemy.transform());
    root.transform().SetLocalPosition(r.Vec3("position", Vector3(8, 0, 0)));
    auto& castle = root.AddComponent<Castle>();
    castle.moveDugration = r.Float("moveDugration", 2.5f);
    // A value that is too short goes back to the default of 2.5 seconds and is not raised to the
    // 0.5 limit: 0.3 becomes 2.5.
    if (castle.moveDugration < 0.5f) {
        r.Error("moveDugration", "must be at least 0.5 (seconds)");
        castle.moveDugration = 2.5f;
    }
    // Walls either side of the gate; the keep behind.
    const engine::Color stone = r.Colour("colour", Palette::DarkStone);
    // Walls 5 long centred at -3.5 and 3.5 cover -6 to -1 and 1 to 6, which leaves a gateway 2
    // wide between them.
    for (float z : {-3.5f, 3.5f}) {
        engine::GameObject& wall = Shape("Wall", root.transform(), PrimitiveType::Cube, {0, 2.5f, z}, {2, 5, 5}, stone);
        wall.AddComponent<engine::BoxCollider>();
    }
    engine::GameObject& keep = Shape("Keep", root.transform(), PrimitiveType::Cube, {2.5f, 4, 0}, {3, 8, 4}, stone);
    keep.AddComponent<engine::BoxCollider>();
    Shape("Roof", keep.transform(), PrimitiveType::Cone, {0, 0.65f, 0}, {1.2f, 0.3f, 1.2f}, Palette::EnemyTeam);
    engine::GameObject& gate = engine::Runtime::CreateObject("Gate", &root.transform());
    gate.transform().SetLocalPosition(r.Vec3("gate", Vector3(0, 0, 0)));
    castle.point = &gate.transform();
    engine::GameObject& hinge = engine::Runtime::CreateObject("DoorHinge", &root.transform());
    // The hinge sits at one edge of the gateway, z = -1, and the door hangs 1 further along, so it
    // covers -1 to 1. Turning the hinge swings the door about that edge and not about its middle.
    hinge.transform().SetLocalPosition({-1, 0, -1});
    Shape("Door", hinge.transform(), PrimitiveType::Cube, {0, 1.5f, 1}, {0.2f, 3, 2}, Palette::Wood);
    castle.door = &hinge.transform();

    for (const engine::AssetReader& h : r.Array("horsemen")) {
        engine::GameObject* rider = BuildCrewArcher(h, Team::Enemy, Persons(enemy), {Team::Enemy, true});
        // BuildCrewArcher can return null; that horseman is then left out, horse included, and the
        // rest are still built.
        if (!rider) continue;
        engine::GameObject& horse = engine::Runtime::CreateObject("Horse", &rider->transform());
        auto& look = AddLook(horse, PrimitiveType::Cube, h.Colour("horseColour", Palette::Horse));
        horse.transform().SetLocalPosition({0, 0.75f, 0});
        horse.transform().SetLocalScale({1.6f, 0.6f, 0.5f});
        // Positions and sizes under the horse are multiplied by its scale of 1.6, 0.6, 0.5: the
        // neck's x of 0.55 becomes 0.88 and its height of 1.2 becomes 0.72.
        Shape("Neck", horse.transform(), PrimitiveType::Cube, {0.55f, 0.8f, 0}, {0.25f, 1.2f, 0.8f}, Palette::Horse);
        for (float x : {-0.4f, 0.4f})
            Shape("Legs", horse.transform(), PrimitiveType::Cube, {x, -0.9f, 0}, {0.12f, 1.0f, 0.9f}, Palette::Horse);
        auto& horseAnimator = horse.AddComponent<engine::Animator>();
        auto& tie = horse.AddComponent<HorseAnimator>();
        tie.animator = &horseAnimator;
        tie.renderer = &look;
        // The horse follows its rider through these two references, both taken from the archer
        // object that is the horse's parent.
        tie.arrowman = rider->GetComponent<ArrowmanData>();
        tie.playerAnimator = rider->GetComponent<engine::Animator>();
        tie.stopOnStart = h.Bool("stopOnStart", false);
    }
    // The horsemen ride out as the battle begins.
    if (BastionMans* crew = enemy.GetMans()) crew->OnFindMans.Add(engine::Bind(&castle, &Castle::Init));
}

// Registers one template per wave and lists it with its turn and speed in a single Reinforce,
// which is then called at turn changes. No wave archers are created here; that work is in the
// factory.
void BuildReinforcements(const engine::AssetReader& r, const std::string& levelName, Enemy_Bastion& enemy,
                         LevelManager& level) {
    const auto waves = r.Array("reinforcements");
    // Without waves there is no holder object and nothing is subscribed to the turn event.
    if (waves.empty()) return;
    engine::GameObject& holder = engine::Runtime::CreateObject("Reinforce", &enemy.transform());
    auto& reinforce = holder.AddComponent<Reinforce>();
    for (size_t i = 0; i < waves.size(); ++i) {
        const engine::AssetReader& w = waves[i];
        ReinforceOption option;
        option.turn = w.Int("turn", 1);
        if (option.turn < 1) {
            w.Error("turn", "must be an enemy turn (1 or later)");
            option.turn = 1;
        }
        option.speed = w.Float("speed", 1);
        if (option.speed <= 0) {
            w.Error("speed", "must be above 0");
            option.speed = 1;
        }
        // The factory can run after this function has returned and its readers are gone, so it
        // captures the file name by value.
        const std::string file = w.File();
        // Waves count from zero in the order of the data: a level named "L" gets "L.wave0", then
        // "L.wave1".
        const std::string name = levelName + ".wave" + std::to_string(i);
        // The option stores the address of the registered template, so that entry must stay in
        // place for as long as Reinforce may use it.
        option.waveTemplate = &engine::Templates::Register(
            {name, w.Node(), [file](const engine::Template& t) -> engine::GameObject& {
                 // The reader is made afresh from the template's own data and name, so errors
                 // found while building a wave name that wave.
                 const engine::AssetReader wr(file, t.data, t.name);
                 engine::GameObject& wave = engine::Runtime::CreateObject("Wave");
                 const Vector3 from = wr.Vec3("from", Vector3(6, 0, 0));
                 wave.transform().SetLocalPosition(from);
                 auto& data = wave.AddComponent<ReinforceData>();
                 data.demoAnimator = &wave.AddComponent<engine::Animator>();
                 auto& arrival = wave.AddComponent<WaveArrival>();
                 // WaveArrival and ReinforceData share this one animator, so both refer to the
                 // same playback.
                 arrival.animator = data.demoAnimator;
                 arrival.duration = wr.Float("duration", 1.5f);
                 for (const engine::AssetReader& e : wr.Array("archers"))
                     if (engine::GameObject* a = BuildCrewArcher(e, Team::Enemy, wave.transform(), {Team::Enemy, false}))
                         data.arrowmans.emplace_back(a->GetComponent<Arrowman>());
                 // Checked on the result and not on the data: a wave whose listed archers all came
                 // back null is reported too.
                 if (data.arrowmans.empty()) wr.Error("archers", "must list the wave's archers");
                 return wave;
             }});
        reinforce.reinforces.push_back(option);
    }
    level.OnChangeTurn.Add(engine::Bind(&reinforce, &Reinforce::CheckReinforce));
}

}  // namespace content
