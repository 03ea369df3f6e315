/*
 * Turns unit entries from a JSON table into archers: a root object with a skeleton of kinematic
 * bones, decoration, a weapon, armour and the battle components wired to one another.
 * RegisterArcherTemplates stores the entries in one table and registers a template for each named
 * entry, whose builder calls BuildArcher with the template's data. UnitWithChanges reads that same
 * table, so it finds nothing until registration has run, and hands back an altered copy. Within
 * BuildArcher the order matters: bones come before the joints and details hung on them, and layers
 * and outlines are set after the last child is attached.
 */
#include "content/ArcherTemplates.h"

#include <algorithm>

#include "content/Layers.h"
#include "content/Look.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEffect.h"
#include "game/battle/Arrowman.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/DisplayArrows.h"
#include "game/battle/ManAnimation.h"
#include "game/battle/ManWeapon.h"
#include "game/services/AudioSourcePlayer.h"

namespace content {

namespace {

using engine::PrimitiveType;
using engine::Vector3;

// A value that is too small is reported and replaced by the fallback, not raised to the minimum:
// arrowsCount -3 with fallback 1 and least 0 gives 1, not 0. The fallback should itself be at
// least `least`, or a missing field would be reported as an error.
int AtLeast(const engine::AssetReader& r, const std::string& field, int fallback, int least) {
    const int v = r.Int(field, fallback);
    if (v >= least) return v;
    r.Error(field, "must be at least " + std::to_string(least));
    return fallback;
}

// Walks the children attached at the moment of the call, so an object added afterwards keeps its
// own layer.
void SetLayerBelow(engine::GameObject& o, int layer) {
    o.layer = layer;
    for (engine::Transform* c : o.transform().Children()) SetLayerBelow(c->gameObject(), layer);
}

// A skeleton bone: kinematic until a death topples it. Masses of a grown person's parts, so the
// death's push tips the figure over and throws it a step or two rather than across the field.
engine::GameObject& Bone(const std::string& name, engine::Transform& parent, Vector3 at, Vector3 size,
                         PrimitiveType mesh, const engine::Color& colour, float mass, bool sphere = false) {
    // The size goes to the collider and to the mesh child, never to the bone's own scale, so
    // pieces hung on the bone later are not stretched by it. The mesh is made here, before any
    // detail, which makes it the bone's child 0; BuildArcher relies on that.
    engine::GameObject& bone = engine::Runtime::CreateObject(name, &parent);
    bone.transform().SetLocalPosition(at);
    auto& body = bone.AddComponent<engine::Rigidbody>();
    body.isKinematic = true;
    body.mass = mass;
    body.drag = 0.1f;
    body.angularDrag = 0.8f;
    if (sphere) {
        // Only size.x counts for a sphere: the head, 0.4 wide, gets a radius of 0.2.
        bone.AddComponent<engine::SphereCollider>().radius = size.x * 0.5f;
    } else {
        bone.AddComponent<engine::BoxCollider>().size = size;
    }
    Shape("Mesh", bone.transform(), mesh, {0, 0, 0}, size, colour);
    return bone;
}

// Hangs `bone` from `trunk` at `anchor` (in the bone's frame), bending about `axis` within limits.
void Joint(engine::Transform& bone, engine::Transform& trunk, Vector3 anchor, Vector3 axis, float swing, float twist) {
    // The trunk must already carry its Rigidbody, so both bones have to be built with Bone before
    // they are joined.
    auto& joint = bone.gameObject().AddComponent<engine::CharacterJoint>();
    joint.connectedBody = trunk.gameObject().GetComponent<engine::Rigidbody>();
    joint.anchor = anchor;
    joint.axis = axis;
    joint.swingLimit = swing;
    joint.twistLimit = twist;
}

// A small piece of the look with no physics of its own.
engine::GameObject& Detail(const std::string& name, engine::Transform& parent, PrimitiveType mesh, Vector3 at,
                           Vector3 size, const engine::Color& colour, Vector3 euler = Vector3(0)) {
    engine::GameObject& o = Shape(name, parent, mesh, at, size, colour);
    if (euler != Vector3(0)) o.transform().SetLocalEulerAngles(euler);
    return o;
}

// Scales the colour channels and leaves alpha alone: 0.5 with k = 0.8 becomes 0.4. The cap at 1
// matters only for a k above 1.
engine::Color Shade(const engine::Color& c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

// The weapon in hand by the unit's weapon type: a longbow, a crossbow, or a heavy iron crossbow.
engine::GameObject& BuildWeapon(engine::Transform& arm, int weapon) {
    // Types have no upper bound here: 0 is the longbow, 1 the wooden crossbow, and 2 or anything
    // higher the iron one. Each form returns its outermost object with the other parts as
    // children, so switching that one object switches the whole weapon.
    if (weapon <= 0) {
        engine::GameObject& bow =
            Detail("Bow", arm, PrimitiveType::Arc, {0.32f, 0, 0}, {0.9f, 1.05f, 1.0f}, Palette::Wood, {0, 180, 0});
        Detail("String", bow.transform(), PrimitiveType::Cube, {0, 0, 0}, {0.015f, 1.0f, 0.015f}, Palette::String);
        Detail("Grip", bow.transform(), PrimitiveType::RoundedCube, {-0.29f, 0, 0}, {0.07f, 0.14f, 0.07f},
               Palette::Leather);
        return bow;
    }
    const engine::Color body = weapon >= 2 ? Palette::Iron : Palette::Wood;
    engine::GameObject& crossbow =
        Detail("Bow", arm, PrimitiveType::RoundedCube, {0.3f, 0.02f, 0}, {0.62f, 0.09f, 0.1f}, body);
    const float span = weapon >= 2 ? 0.95f : 0.8f;
    engine::GameObject& prod = Detail("Prod", crossbow.transform(), PrimitiveType::Arc, {0.42f, 0, 0},
                                      {0.5f, span, 0.9f}, weapon >= 2 ? Palette::DarkIron : Palette::Wood,
                                      {90, 180, 0});
    Detail("String", prod.transform(), PrimitiveType::Cube, {0, 0, 0}, {0.02f, 1.0f, 0.02f}, Palette::String);
    return crossbow;
}

// An object without a renderer is passed over, but its children are still visited; bones and
// holders have none of their own, only their mesh children do.
void SetOutlineBelow(engine::GameObject& o) {
    if (auto* r = o.GetComponent<engine::MeshRenderer>()) r->outline = true;
    for (engine::Transform* c : o.transform().Children()) SetOutlineBelow(c->gameObject());
}

// Borrowed pointers into the archer's object tree, valid only while those objects live.
// ArmourPiece dereferences head, hips and legs without a check, so these must be filled in first.
struct Rig {
    engine::Transform* root = nullptr;
    engine::Transform* hips = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* rightArm = nullptr;
    engine::Transform* leftArm = nullptr;
    engine::Transform* legs = nullptr;
};

// The armour piece named `piece`, on the bone it protects; null for an unknown name.
engine::GameObject* ArmourPiece(const std::string& piece, const Rig& rig) {
    const engine::Color iron = Palette::Iron;
    engine::GameObject* o = nullptr;
    if (piece == "helmet") {
        o = &Shape("Helmet", *rig.head, PrimitiveType::Dome, {0, 0.02f, 0}, {0.5f, 0.5f, 0.5f}, iron);
        Detail("Rim", o->transform(), PrimitiveType::Cylinder, {0, 0.02f, 0}, {1.08f, 0.05f, 1.08f}, Palette::DarkIron);
    } else if (piece == "chestPlate") {
        o = &Shape("ChestPlate", *rig.hips, PrimitiveType::RoundedCube, {0, 0.05f, 0}, {0.58f, 0.55f, 0.44f}, iron);
    } else if (piece == "shoulders") {
        o = &Shape("Shoulders", *rig.hips, PrimitiveType::RoundedCube, {0, 0.33f, 0}, {0.5f, 0.14f, 0.74f},
                   Palette::Gold);
    } else if (piece == "greaves") {
        o = &Shape("Greaves", *rig.legs, PrimitiveType::RoundedCube, {0, -0.05f, 0}, {0.46f, 0.3f, 0.36f}, iron);
    }
    // Runs after the piece is made because the box is taken from its scale, at nine tenths of it.
    // An unknown name has left `o` null and gets no collider.
    if (o) o->AddComponent<engine::BoxCollider>().size = o->transform().localScale() * 0.9f;
    return o;
}

// The registered entries by unit name, with the file they came from for error messages. Starting
// as an empty object rather than null lets lookups before registration simply find nothing.
struct Units {
    std::string file;
    nlohmann::json byName = nlohmann::json::object();
};

// A function-local static is built on first use, so the table exists even if another static
// initialiser asks for it early.
Units& U() {
    static Units u;
    return u;
}

}  // namespace

// Empty until a table is registered. The reference stays valid across a later registration, but
// the text behind it changes.
const std::string& UnitsFile() { return U().file; }

engine::GameObject& BuildArcher(const engine::AssetReader& unit, const ArcherPlacement& place) {
    const bool enemy = place.team == Team::Enemy;
    const int level = AtLeast(unit, "level", 1, 1);
    engine::GameObject& root = engine::Runtime::CreateObject(unit.String("name", "Archer"));
    // Bigger units read as stronger from afar.
    const float size = 0.85f + 0.04f * static_cast<float>(std::min(level, 10));
    // Level 1 gives 0.85 + 0.04 = 0.89 and level 10 gives 1.25, where growth stops. Scaling the
    // root scales everything below it, so the offsets in this function are in unscaled units.
    root.transform().SetLocalScale(Vector3(size));
    // The figure is modelled facing +x, with eyes and buckle on that side, so an enemy is turned
    // half round to face -x.
    if (enemy) root.transform().SetLocalRotation(engine::Euler(0, 180, 0));
    const engine::Color team = unit.Colour("colour", enemy ? Palette::EnemyTeam : Palette::PlayerTeam);
    // Raises the rig, the body capsule and the death dust together; the root itself stays at
    // ground level. Anything new placed directly under the root at body height needs this offset
    // too.
    const float saddle = place.onHorse ? 1.0f : 0.0f;

    // The skeleton root is the first child. Every collider sits above 0.2 so the floor ray,
    // cast from 0.1 above the feet, starts outside the archer.
    Rig rig;
    engine::GameObject& rigRoot = engine::Runtime::CreateObject("Rig", &root.transform());
    rigRoot.transform().SetLocalPosition({0, saddle, 0});
    rig.root = &rigRoot.transform();
    // The lowest bone collider: its underside is at 0.48 - 0.275 = 0.205, so a longer or lower leg
    // box would break the floor clearance described above.
    rig.legs = &Bone("CATRigLegs", *rig.root, {0, 0.48f, 0}, {0.4f, 0.55f, 0.3f}, PrimitiveType::RoundedCube,
                     Palette::Trousers, 16).transform();
    rig.hips = &Bone("CATRigSpine", *rig.root, {0, 1.05f, 0}, {0.5f, 0.62f, 0.36f}, PrimitiveType::RoundedCube, team,
                     22).transform();
    engine::GameObject& head = Bone("CATRigHead", *rig.root, {0, 1.6f, 0}, {0.4f, 0.4f, 0.4f}, PrimitiveType::Sphere,
                                    Palette::Skin, 6, true);
    // The tag goes on the bone because that object holds the sphere collider, not on its mesh
    // child.
    head.tag = "Head";
    rig.head = &head.transform();
    rig.rightArm = &Bone("CATRigRArm2", *rig.root, {0.22f, 1.12f, 0.24f}, {0.5f, 0.13f, 0.13f},
                         PrimitiveType::RoundedCube, team, 4).transform();
    rig.leftArm = &Bone("CATRigLArm2", *rig.root, {0.15f, 1.12f, -0.24f}, {0.4f, 0.13f, 0.13f},
                        PrimitiveType::RoundedCube, team, 4).transform();
    // The joints of the fall: hips, neck and shoulders, all hung from the trunk.
    Joint(*rig.legs, *rig.hips, {0, 0.26f, 0}, {0, 1, 0}, 35, 15);
    // Anchors are measured from the hung bone's centre: the neck pivots at 1.6 - 0.22 = 1.38, just
    // above the trunk's top at 1.05 + 0.31 = 1.36. Moving a bone means moving its anchor too.
    Joint(*rig.head, *rig.hips, {0, -0.22f, 0}, {0, 1, 0}, 40, 30);
    Joint(*rig.rightArm, *rig.hips, {-0.25f, 0, 0}, {1, 0, 0}, 70, 30);
    Joint(*rig.leftArm, *rig.hips, {-0.2f, 0, 0}, {1, 0, 0}, 70, 30);

    // The look on top of the bones: boots, belt, quiver, hands, hair, eyes; a hood for a bare head.
    for (float side : {-1.0f, 1.0f})
        Detail("Boot", *rig.legs, PrimitiveType::RoundedCube, {0.04f, -0.24f, side * 0.085f}, {0.3f, 0.12f, 0.13f},
               Palette::Leather);
    Detail("Belt", *rig.hips, PrimitiveType::RoundedCube, {0, -0.2f, 0}, {0.53f, 0.09f, 0.39f}, Palette::Leather);
    Detail("Buckle", *rig.hips, PrimitiveType::Cube, {0.265f, -0.2f, 0}, {0.03f, 0.07f, 0.08f}, Palette::Iron);
    engine::GameObject& quiver = Detail("Quiver", *rig.hips, PrimitiveType::Cylinder, {-0.22f, 0.2f, 0.17f},
                                        {0.16f, 0.22f, 0.16f}, Palette::Leather, {-20, 0, 0});
    Detail("Fletching", quiver.transform(), PrimitiveType::Cone, {0, 1.25f, 0}, {0.9f, 0.9f, 0.9f}, Palette::String);
    Detail("Hand", *rig.rightArm, PrimitiveType::Sphere, {0.27f, 0, 0}, Vector3(0.15f), Palette::Skin);
    Detail("Hand", *rig.leftArm, PrimitiveType::Sphere, {0.22f, 0, 0}, Vector3(0.15f), Palette::Skin);
    for (float side : {-1.0f, 1.0f})
        Detail("Eye", *rig.head, PrimitiveType::Sphere, {0.18f, 0.03f, side * 0.075f}, Vector3(0.055f), Palette::Eye);
    // Looks ahead in the wear list, since the armour itself is built further down. One helmet
    // entry is enough to choose hair, whose 0.43 width fits under the 0.5 helmet, over the hood.
    const bool bareHead = [&] {
        for (const engine::AssetReader& p : unit.Array("wear"))
            if (p.String("piece") == "helmet") return false;
        return true;
    }();
    if (bareHead)
        Detail("Hood", *rig.head, PrimitiveType::Dome, {-0.015f, 0.0f, 0}, {0.46f, 0.46f, 0.46f}, Shade(team, 0.8f));
    else
        Detail("Hair", *rig.head, PrimitiveType::Dome, {-0.02f, 0.02f, 0}, {0.43f, 0.4f, 0.43f}, Palette::Hair);

    // The body collider the arrows meet and the debris test listens on; the head stays above it.
    auto& body = root.AddComponent<engine::CapsuleCollider>();
    // On foot the capsule spans 0.8 ± 0.6, from 0.2 to 1.4, and the head sphere begins at 1.6 -
    // 0.2 = 1.4. Raising the centre or the height would make the body overlap the head.
    body.center = {0, saddle + 0.8f, 0};
    body.radius = 0.3f;
    body.height = 1.2f;

    auto& data = root.AddComponent<ArrowmanData>();
    // Each number falls back on its own when it is out of range, so one bad field is reported
    // without stopping the build.
    data.health = AtLeast(unit, "health", 1, 1);
    data.arrowsCount = AtLeast(unit, "arrowsCount", 1, 0);
    data.standardWeapon = AtLeast(unit, "standardWeapon", 0, 0);
    data.bombsCount = AtLeast(unit, "bombsCount", 1, 0);
    data.power = AtLeast(unit, "power", 0, 0);
    data.level = level;
    data.godMode = unit.Bool("godMode", false);
    data.isOnHorse = place.onHorse;
    auto& man = root.AddComponent<Arrowman>();
    man.data = &data;
    man.autoInit = unit.Bool("autoInit", true);
    // Child 0 of the hips is the mesh that Bone made; belt, buckle and quiver come after it. This
    // is the trunk in the team colour.
    man.renderer = rig.hips->GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    data.man = &man;

    auto& animator = root.AddComponent<engine::Animator>();
    man.animator = &animator;

    // Weapons in hand: the bow for arrows, a bomb for bombs (hidden until bombs are chosen).
    engine::GameObject& bow = BuildWeapon(*rig.rightArm, data.standardWeapon);
    engine::GameObject& bombInHand =
        Shape("BombInHand", *rig.rightArm, PrimitiveType::Sphere, {0.3f, 0.1f, 0}, Vector3(0.3f), Palette::Bomb);
    bombInHand.SetActive(false);
    auto& weapon = root.AddComponent<ManWeapon>();
    weapon.man = &man;
    weapon.weapons = {WeaponVisuals{&bow, 7, "Bow"}, WeaponVisuals{&bombInHand, 8, "Bomb"}};
    // Layers are counted from 0, so the bomb's layer 8 needs 9 layers. Starting from the
    // animator's own count means the number is never lowered.
    int layers = animator.layerCount();
    for (const WeaponVisuals& w : weapon.weapons) layers = std::max(layers, w.layer + 1);
    animator.ReserveLayers(layers);

    // Arrows shown on the bow while aiming: each slides its first child.
    auto& display = root.AddComponent<DisplayArrows>();
    display.man = &man;
    // Two holders, the second 0.06 above the first, both starting switched off. The holder is what
    // gets shown or hidden, while the model inside it is free to move.
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& holder = engine::Runtime::CreateObject("ShownArrow", rig.rightArm);
        holder.transform().SetLocalPosition({0.1f, 0.06f * static_cast<float>(i), 0.05f});
        Shape("Model", holder.transform(), PrimitiveType::Cube, {0, 0, 0}, {0.7f, 0.03f, 0.03f}, Palette::Wood);
        holder.SetActive(false);
        display.arrows.push_back(&holder);
    }

    auto& anim = root.AddComponent<ManAnimation>();
    anim.animator = &animator;
    anim.arrowMan = &man;
    anim.isBackShoot = unit.Bool("isBackShoot", false);
    anim.haveShield = unit.Bool("haveShield", false);
    // Defaults to haveShield, so it has to be read after that field.
    anim.shootWithShied = unit.Bool("shootWithShied", anim.haveShield);
    anim.inHand = ShieldPos{rig.leftArm, {0.25f, 0, -0.12f}, {0, 90, 0}};
    anim.inSpine = ShieldPos{rig.hips, {-0.25f, 0, 0}, {0, 90, 0}};
    // ManWeapon's `animator` is the ManAnimation made here, not the engine Animator that `man` and
    // `anim` hold, which is why it is set only now.
    weapon.animator = &anim;

    // Stays null for a unit without a shield; the wear loop below uses that to reject a shield
    // entry.
    engine::GameObject* shield = nullptr;
    if (anim.haveShield) {
        shield = &Shape("Shield", *rig.leftArm, PrimitiveType::RoundedCube, anim.inHand.localPos,
                        {0.1f, 0.7f, 0.55f}, Shade(team, 0.85f));
        shield->transform().SetLocalEulerAngles({0, 0, 0});
        Shape("Boss", shield->transform(), PrimitiveType::Sphere, {0.6f, 0, 0}, {0.6f, 0.3f, 0.4f}, Palette::Iron);
        Shape("Band", shield->transform(), PrimitiveType::Cube, {0.1f, 0, 0}, {1.0f, 0.14f, 1.02f}, Palette::Gold);
        anim.shield = shield;
    }

    const auto pieces = unit.Array("wear");
    // A bad entry is reported and skipped, and the archer is still built with the rest. Nothing
    // merges repeats: two helmet entries make two helmets, each with its own health.
    for (const engine::AssetReader& p : pieces) {
        const std::string piece = p.String("piece");
        Wear w;
        w.health = AtLeast(p, "health", 2, 1);
        if (piece == "shield") {
            if (!shield) {
                p.Error("piece", "is \"shield\" but the unit has no shield (haveShield)");
                continue;
            }
            // The shield entry makes no mesh of its own; it gives health to the shield already on
            // the arm.
            w.mesh = shield;
            // The listener holds a handle and tests it when called, so it does nothing if the
            // ManAnimation is gone by then.
            engine::Handle<ManAnimation> owner = &anim;
            // The shield coming off lowers the shield layer for good.
            w.OnDestroy.Add(engine::Listener<>([owner] {
                if (owner) owner->SetShield(false);
            }));
        } else if (engine::GameObject* o = ArmourPiece(piece, rig)) {
            w.mesh = o;
        } else {
            p.Error("piece", "must be helmet, chestPlate, shoulders, greaves or shield");
            continue;
        }
        // The body it falls with, made now and kept off, so a piece coming off in a volley makes none.
        engine::GameObject& fall = engine::Runtime::CreateObject("FallingWear", &root.transform());
        fall.transform().ReserveChildren(1);
        auto& fallBody = fall.AddComponent<engine::Rigidbody>();
        // Disabled, so the spare body takes no part in the physics while the piece is still worn.
        fallBody.SetEnabled(false);
        w.body = &fallBody;
        // Moves the entry with its listener into the data, so `w` must be complete by now and is
        // not to be used afterwards.
        data.wear.push_back(std::move(w));
    }

    auto& source = root.AddComponent<engine::AudioSource>();
    auto& player = root.AddComponent<AudioSourcePlayer>();
    player.source = &source;
    data.soundPlayer = &player;

    engine::GameObject& dust = engine::Runtime::CreateObject("DeathParticles", &root.transform());
    dust.transform().SetLocalPosition({0, saddle + 1.0f, 0});
    auto& burst = dust.AddComponent<engine::ParticleEffect>();
    burst.color = {0.7f, 0.7f, 0.7f, 1};
    burst.count = 16;
    burst.gravityModifier = 0.2f;
    burst.ReserveBurst();
    dust.SetActive(false);
    man.particles = &dust;

    // Both walks come last so that they reach the weapons, armour, shield and spare bodies built
    // above.
    SetLayerBelow(root, enemy ? Layers::Enemie : Layers::Player);
    SetOutlineBelow(root);
    return root;
}

nlohmann::json UnitWithChanges(const std::string& name, const engine::AssetReader& changes) {
    const Units& u = U();
    // This test must come before the lookup: indexing a const json object with a missing key is
    // undefined behaviour.
    if (!u.byName.contains(name)) return nullptr;
    // A copy, so one archer's changes never leak into the registered table.
    nlohmann::json unit = u.byName[name];
    if (changes.Has("shield")) {
        const bool shield = changes.Bool("shield", false);
        unit["haveShield"] = shield;
        // A granted shield goes to the front and extra pieces to the back: wear [helmet] with a
        // shield and extraWear [greaves] becomes [shield, helmet, greaves].
        if (shield) unit["wear"].insert(unit["wear"].begin(), nlohmann::json{{"piece", "shield"}, {"health", 2}});
    }
    if (changes.Has("extraWear") && changes.Node()["extraWear"].is_array())
        for (const auto& w : changes.Node()["extraWear"]) unit["wear"].push_back(w);
    else if (changes.Has("extraWear"))
        changes.Error("extraWear", "must be an array of armour pieces");
    // Written only when the change is present, so a level can turn the unit's own setting off as
    // well as on.
    if (changes.Has("godMode")) unit["godMode"] = changes.Bool("godMode", false);
    return unit;
}

void RegisterArcherTemplates(const std::string& file, const nlohmann::json& table) {
    const engine::AssetReader asset(file, table);
    // Filled on the side and moved into place at the end, so the new table replaces the old one
    // whole and units absent from it can no longer be looked up.
    Units fresh;
    fresh.file = file;
    const auto units = asset.Array("units");
    if (units.empty()) asset.Error("units", "must list the archer units");
    for (const engine::AssetReader& u : units) {
        const std::string name = u.String("name");
        if (name.empty()) {
            u.Error("name", "must name the unit");
            continue;
        }
        // With a repeated name the later entry wins in this table.
        fresh.byName[name] = u.Node();
        const std::string path = "units[" + name + "]";
        // File and path are captured by value because the builder runs long after this loop; they
        // let its errors name the entry, as in units[Archer1]. The empty placement means a
        // player's archer on foot.
        engine::Templates::Register({name, u.Node(), [file, path](const engine::Template& t) -> engine::GameObject& {
                                         return BuildArcher(engine::AssetReader(file, t.data, path), {});
                                     }});
    }
    U() = std::move(fresh);
}

void RegisterArcherTemplates() {
    const std::string file = engine::Resources::PathOf("units");
    auto json = engine::Resources::Load("units");
    if (!json) {
        engine::Log::Error(file + ": missing or unreadable; there are no archer units");
        // Carries on with an empty object, so the table is still replaced, by one with no units,
        // and UnitsFile still names the file.
        json = nlohmann::json::object();
    }
    RegisterArcherTemplates(file, *json);
}

}  // namespace content
