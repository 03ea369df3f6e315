/*
 * Turns the projectile table into templates and keeps, beside them, which template and cooldown
 * belong to each bullet id and weapon type. Registration reads names and cooldowns at once but
 * builds no object: each template carries its JSON node and a callback that later runs BuildArrow
 * or BuildBomb on it. The table lives in one static behind a mutex and is replaced whole by each
 * registration. FillSelectedBullet and BulletPoolCount read it, so registration has to come first.
 * Bad values are reported through the reader and mostly replaced by defaults, so loading carries
 * on.
 */
#include "content/BulletTemplates.h"

#include <mutex>
#include <vector>

#include "content/Look.h"
#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"
#include "game/battle/Arrow.h"
#include "game/battle/BombExplosion.h"
#include "game/battle/BombRotator.h"
#include "game/battle/SelectedBullet.h"

namespace content {

namespace {

// One projectile of the table. It holds the template's name, not an object; FillSelectedBullet
// looks the name up again when it needs the template.
struct Entry {
    std::string templateName;
    float cooldown = 0;
};

// The guard covers both other fields, and each function that touches them locks it first. Before
// any registration the lists are empty and the pool count is 15.
struct Table {
    std::mutex guard;
    std::vector<std::vector<Entry>> byId;  // [bullet id][weapon type]
    int poolCount = 15;
};

// Created on first use, which C++ makes thread-safe, so callers do not depend on the order in
// which statics are initialised.
Table& T() {
    static Table t;
    return t;
}

// Gives the default kind and the stem of default names from the place in the list: 1 is the bomb,
// any other id an arrow.
const char* KindName(int id) { return id == 1 ? "bomb" : "arrow"; }

// A non-negative number, else the fallback with a line naming the field.
float NonNegative(const engine::AssetReader& r, const std::string& field, float fallback) {
    const float v = r.Float(field, fallback);
    if (v >= 0) return v;
    r.Error(field, "must not be negative");
    return fallback;
}

// The effect object starts inactive and stays so until other code switches it on, as the bomb's
// OnEnd listener does with its blast.
engine::GameObject& Burst(const std::string& name, engine::Transform& parent, engine::Color colour, int count,
                          float size) {
    engine::GameObject& o = engine::Runtime::CreateObject(name, &parent);
    auto& p = o.AddComponent<engine::ParticleEffect>();
    p.color = colour;
    p.count = count;
    p.size = size;
    p.speed = 2.5f;
    p.lifetime = 0.6f;
    p.ReserveBurst();
    o.SetActive(false);
    return o;
}

// What an arrow and a bomb share: body, launch, ending and shakes.
Arrow& AddProjectile(engine::GameObject& root, const engine::AssetReader& r) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.mass = 1;  // the aim preview assumes a unit mass: the impulse is the launch velocity
    Arrow& arrow = root.AddComponent<Arrow>();
    arrow.rb = &body;
    const int damage = r.Int("damage", 1);
    // Zero is accepted as damage; a negative value is reported and becomes 1.
    if (damage < 0) r.Error("damage", "must not be negative");
    arrow.damage = damage < 0 ? 1 : damage;
    arrow.enemyMat = FlatMaterial(r.Colour("enemyColour", Palette::EnemyTeam));
    arrow.playerShake = ReadShake(r.Child("playerShake"));
    arrow.enemyShake = ReadShake(r.Child("enemyShake"));
    return arrow;
}

// Fills a local list first and takes the lock only to swap it in, together with the pool count. A
// reader on another thread therefore sees the old table or the new one, not a mix, and does not
// wait for the parsing.
void Register(const std::string& file, const nlohmann::json& table) {
    const engine::AssetReader asset(file, table);
    std::vector<std::vector<Entry>> byId;
    int poolCount = asset.Int("poolCount", 15);
    if (poolCount < 1) {
        asset.Error("poolCount", "must be at least 1");
        poolCount = 15;
    }
    const auto ids = asset.Array("bullets");
    for (size_t i = 0; i < ids.size(); ++i) {
        const engine::AssetReader& idr = ids[i];
        const int id = static_cast<int>(i);
        // The place in the list is the id that counts. A differing "id" field is reported but
        // moves nothing.
        if (idr.Int("id", id) != id) idr.Error("id", "must equal its place in the list (" + std::to_string(id) + ")");
        const std::string kind = idr.String("kind", KindName(id));
        // Only the exact word "bomb" sets this flag, so an unknown kind is reported and then built
        // as an arrow.
        const bool bomb = kind == "bomb";
        if (kind != "arrow" && kind != "bomb") idr.Error("kind", "must be \"arrow\" or \"bomb\"");
        std::vector<Entry> types;
        for (const engine::AssetReader& tr : idr.Array("types")) {
            Entry e;
            // An unnamed entry gets a name from its place: the second type of bullet 1 becomes
            // "bomb1". The stem follows the id, even where "kind" says otherwise.
            e.templateName = tr.String("name", std::string(KindName(id)) + std::to_string(types.size()));
            e.cooldown = NonNegative(tr, "cooldown", 0.15f);
            // One entry is pushed per pass, so the current size is this entry's index. The first
            // type of the bomb gives "bullets[1].types[0]", which lets an error found during a
            // later build still point at the right spot in the file.
            const std::string where = "bullets[" + std::to_string(i) + "].types[" + std::to_string(types.size()) + "]";
            // The callback outlives this loop, so it captures the file name, the path and the flag
            // by value; the projectile's own fields come from the template's data.
            engine::Templates::Register({e.templateName, tr.Node(), [file, where, bomb](const engine::Template& t) -> engine::GameObject& {
                                             const engine::AssetReader tr2(file, t.data, where);
                                             engine::GameObject& o = bomb ? BuildBomb(tr2) : BuildArrow(tr2);
                                             o.name = t.name;
                                             return o;
                                         }});
            types.push_back(e);
        }
        // An empty list is reported but still stored, because dropping it would shift every later
        // bullet id down by one.
        if (types.empty()) idr.Error("types", "must list at least one projectile");
        byId.push_back(std::move(types));
    }
    if (byId.empty()) asset.Error("bullets", "must list the arrow (id 0) and the bomb (id 1)");
    const std::lock_guard<std::mutex> lock(T().guard);
    T().byId = std::move(byId);
    T().poolCount = poolCount;
}

}  // namespace

// A field left out keeps the default that ShakeOptions gives itself. Duration and strength must
// not be negative; the other fields are taken as read.
CameraShake::ShakeOptions ReadShake(const engine::AssetReader& r) {
    CameraShake::ShakeOptions o;
    o.shakeLayer = r.Int("shakeLayer", o.shakeLayer);
    o.duration = NonNegative(r, "duration", o.duration);
    o.strength = NonNegative(r, "strength", o.strength);
    o.vibrato = r.Int("vibrato", o.vibrato);
    o.randomness = r.Float("randomness", o.randomness);
    o.snapping = r.Bool("snapping", o.snapping);
    o.fadeOut = r.Bool("fadeOut", o.fadeOut);
    return o;
}

engine::GameObject& BuildArrow(const engine::AssetReader& r) {
    engine::GameObject& root = engine::Runtime::CreateObject("Arrow");
    float length = r.Float("length", 1.0f);
    if (length <= 0.1f) {
        r.Error("length", "must be above 0.1");
        length = 1.0f;
    }
    // The rest pose points the nose along +x; the frame step turns it along the velocity.
    auto& hit = root.AddComponent<engine::BoxCollider>();
    hit.isTrigger = true;
    // The box covers only the front half of the arrow. With length 1 its centre is at x 0.25 and
    // its size 0.5, so it spans x 0 to 0.5, ending where the tip is centred, and the fletched tail
    // touches nothing.
    hit.center = {length * 0.25f, 0, 0};
    hit.size = {length * 0.5f, 0.12f, 0.12f};
    Arrow& arrow = AddProjectile(root, r);

    // The model is the first child; it spins about its own forward, so forward runs along the shaft.
    engine::GameObject& model = engine::Runtime::CreateObject("Model", &root.transform());
    // The parts below are laid out along the model's z axis; this quarter turn brings that axis
    // onto the root's +x, where the hit box lies.
    model.transform().SetLocalRotation(engine::Euler(0, 90, 0));
    const engine::Color wood = r.Colour("colour", Palette::Wood);
    engine::GameObject& shaft = Shape("Shaft", model.transform(), engine::PrimitiveType::Cube, {0, 0, 0},
                                      {0.05f, 0.05f, length}, wood);
    arrow.renderer = shaft.GetComponent<engine::MeshRenderer>();
    Shape("Tip", model.transform(), engine::PrimitiveType::Sphere, {0, 0, length * 0.5f}, {0.09f, 0.09f, 0.18f},
          r.Colour("tip", Palette::Iron));
    Shape("Fletch", model.transform(), engine::PrimitiveType::Cube, {0, 0, -length * 0.42f}, {0.02f, 0.16f, 0.18f},
          engine::Color::White());

    const engine::AssetReader tr = r.Child("trail");
    auto& trail = root.AddComponent<engine::TrailRenderer>();
    trail.time = NonNegative(tr, "time", 0.25f);
    trail.startWidth = NonNegative(tr, "width", 0.08f);
    trail.color = tr.Colour("colour", {1, 1, 1, 0.5f});
    arrow.trail = &trail;

    auto& ground = root.AddComponent<engine::Animation>();
    ground.AddClip("ArrowGround", 0.2f);
    arrow.animation = &ground;
    arrow.blood = &Burst("Blood", root.transform(), {0.75f, 0.05f, 0.05f, 1}, 10, 0.12f);
    arrow.bloodHead = &Burst("BloodHead", root.transform(), {0.9f, 0.1f, 0.1f, 1}, 24, 0.16f);
    return root;
}

engine::GameObject& BuildBomb(const engine::AssetReader& r) {
    engine::GameObject& root = engine::Runtime::CreateObject("Bomb");
    float radius = r.Float("radius", 0.3f);
    if (radius <= 0.05f) {
        r.Error("radius", "must be above 0.05");
        radius = 0.3f;
    }
    auto& hit = root.AddComponent<engine::SphereCollider>();
    hit.isTrigger = true;
    hit.radius = radius;
    Arrow& arrow = AddProjectile(root, r);

    engine::GameObject& model = engine::Runtime::CreateObject("Model", &root.transform());
    engine::GameObject& ball = Shape("Ball", model.transform(), engine::PrimitiveType::Sphere, {0, 0, 0},
                                     engine::Vector3(radius * 2), r.Colour("colour", Palette::Bomb));
    ball.AddComponent<BombRotator>();
    // The fuse is a child of the ball, not of the model, so it follows whatever rotation the ball
    // gets.
    Shape("Fuse", ball.transform(), engine::PrimitiveType::Cylinder, {0, 0.55f, 0}, {0.15f, 0.15f, 0.15f},
          Palette::Wood);
    arrow.renderer = ball.GetComponent<engine::MeshRenderer>();

    const engine::AssetReader er = r.Child("explosion");
    auto& explosion = root.AddComponent<BombExplosion>();
    explosion.arrow = &arrow;
    explosion.destructionRadius = NonNegative(er, "destructionRadius", explosion.destructionRadius);
    explosion.damageRadius = NonNegative(er, "damageRadius", explosion.damageRadius);
    // A negative radius has already been replaced by the component's default, so this catches
    // zero, which NonNegative lets through. The destruction radius may stay zero.
    if (explosion.damageRadius <= 0) {
        er.Error("damageRadius", "must be above 0");
        explosion.damageRadius = 1;
    }
    explosion.maxDamage = NonNegative(er, "maxDamage", explosion.maxDamage);

    engine::GameObject& blast = Burst("Blast", root.transform(), {1, 0.6f, 0.1f, 1}, 40, 0.3f);
    // The listener holds handles and tests them when it runs, since the explosion or the flash may
    // be gone by the time the bomb ends.
    engine::Handle<BombExplosion> boom = &explosion;
    engine::Handle<engine::GameObject> flash = &blast;
    // The bomb goes off when it ends, wherever that is. The flash plays on its own, free of the
    // bomb, and goes back under it when the pool makes the bomb fresh again.
    arrow.OnEnd.Add(engine::Listener<Arrow&>([boom, flash](Arrow&) {
        if (!boom) return;
        boom->Explosion();
        if (flash) {
            flash->transform().SetParent(nullptr, true);
            flash->SetActive(true);
        }
    }));
    return root;
}

void RegisterBulletTemplates(const std::string& file, const nlohmann::json& table) { Register(file, table); }

void RegisterBulletTemplates() {
    auto json = engine::Resources::Load("bullets");
    const std::string file = engine::Resources::PathOf("bullets");
    if (!json) {
        engine::Log::Error(file + ": missing or unreadable; the crews have no projectiles");
        // Registering an empty object still replaces the table, so no bullets from an earlier
        // registration remain.
        json = nlohmann::json::object();
    }
    Register(file, *json);
}

// Rebuilds the list from scratch, so a repeated call does not add duplicates. Both levels keep the
// table's order, which makes bullets[1].bulletTypes[0] the first bomb.
void FillSelectedBullet(SelectedBullet& selected) {
    const std::lock_guard<std::mutex> lock(T().guard);
    selected.bullets.clear();
    for (const auto& types : T().byId) {
        BulletTypes b;
        for (const Entry& e : types) b.bulletTypes.push_back({engine::Templates::Find(e.templateName), e.cooldown});
        selected.bullets.push_back(std::move(b));
    }
}

int BulletPoolCount() {
    const std::lock_guard<std::mutex> lock(T().guard);
    return T().poolCount;
}

}  // namespace content
