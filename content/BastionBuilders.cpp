/*
 * Turns the "player" and "enemy" objects of a level into live bastions. Each of the two main
 * builders creates one root object, adds the battle components to it, and hangs trajectories,
 * tower and crew beneath it as children. Settings are read through an AssetReader, mostly with the
 * component's own value as the fallback, so a component has to exist before its settings are read.
 * Bad numbers and unknown units are reported on the reader and then replaced or skipped, so the
 * rest of the level still gets built. The player's archers stand on a merge board, while the
 * enemy's get floors of their own.
 */
#include "content/BastionBuilders.h"

#include <algorithm>

#include "content/BoardBuilder.h"
#include "content/Layers.h"
#include "content/Look.h"
#include "content/SkinTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/BastionMans.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/EnemyEndBonus.h"
#include "game/battle/Enemy_Bastion.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/Trajectory.h"
#include "game/merge/Merger.h"
#include "game/skins/BastionSkinsManager.h"

namespace content {

namespace {

using engine::Vector2;
using engine::Vector3;

// Both ends are allowed, so 0 and 1 pass while 1.2 is reported and replaced by the fallback. The
// test is written as a range to be inside of, which means a NaN is rejected as well.
float Fraction(const engine::AssetReader& r, const std::string& field, float fallback) {
    const float v = r.Float(field, fallback);
    if (v >= 0 && v <= 1) return v;
    r.Error(field, "must be between 0 and 1");
    return fallback;
}

// Zero is refused along with negative numbers, unlike in Fraction, because this guards divisors,
// sensitivity and dot sizes.
float Positive(const engine::AssetReader& r, const std::string& field, float fallback) {
    const float v = r.Float(field, fallback);
    if (v > 0) return v;
    r.Error(field, "must be above 0");
    return fallback;
}

// Spread and camera settings of a crew (a level's "crew" object); the defaults are the class's.
BastionMans& AddCrew(engine::GameObject& o, const engine::AssetReader& r, int arrowLayer, bool useCamera) {
    // The component is added first because its freshly constructed fields serve as the fallbacks
    // below. A key that is absent from the level therefore leaves its field as it was.
    auto& mans = o.AddComponent<BastionMans>();
    mans.arrowLayer = arrowLayer;
    // This fallback comes from the caller and not from the class, as does the arrow layer above,
    // which a level cannot change.
    mans.useCamera = r.Bool("useCamera", useCamera);
    mans.forceOffcet = r.Vec2("forceOffcet", mans.forceOffcet);
    mans.isAimShoot = r.Bool("isAimShoot", mans.isAimShoot);
    mans.missingRandomChange = Fraction(r, "missingRandomChange", mans.missingRandomChange);
    mans.arrowRandomOffcet = Fraction(r, "arrowRandomOffcet", mans.arrowRandomOffcet);
    mans.overrideRandomArrow = Fraction(r, "overrideRandomArrow", mans.overrideRandomArrow);
    mans.randomX = r.Float("randomX", mans.randomX);
    mans.randomY = r.Float("randomY", mans.randomY);
    mans.bombRandomOffcet = Fraction(r, "bombRandomOffcet", mans.bombRandomOffcet);
    mans.BombOverrideRandom = Fraction(r, "BombOverrideRandom", mans.BombOverrideRandom);
    mans.bombRandomX = r.Float("bombRandomX", mans.bombRandomX);
    mans.bombRandomY = r.Float("bombRandomY", mans.bombRandomY);
    mans.arrowSpeedSide = r.Float("arrowSpeedSide", mans.arrowSpeedSide);
    mans.maxSide = r.Float("maxSide", mans.maxSide);
    return mans;
}

// Shared by both sides. The dividers keep the class's values when absent, but the trajectory
// offset falls back to two units above the bastion's origin, whatever the class holds.
void ReadDividers(Bastion& b, const engine::AssetReader& r) {
    b.arrowDevider = Positive(r, "arrowDevider", b.arrowDevider);
    b.heathDevider = Positive(r, "heathDevider", b.heathDevider);
    b.trajectoryOffcet = r.Vec3("trajectoryOffcet", Vector3(0, 2, 0));
}

// The look of a tower, no physics: stone courses a little proud of the wall, a plinth, merlons
// along the rim and a pennant in the team's colour. Sizes follow the tower's.
void BuildStonework(engine::Transform& parent, Vector3 at, Vector3 size, const engine::Color& stone,
                    const engine::Color& trim) {
    engine::GameObject& work = engine::Runtime::CreateObject("Stonework", &parent);
    engine::Transform& w = work.transform();
    // Switches off shadow casting for the small pieces. The pole, pennant and knob at the end are
    // not passed through it and keep their shadows.
    auto plain = [](engine::GameObject& o) {
        if (auto* r = o.GetComponent<engine::MeshRenderer>()) r->castShadows = false;
    };
    const engine::Color dark{stone.r * 0.82f, stone.g * 0.82f, stone.b * 0.84f, 1};
    // The light shade multiplies by more than 1, so each channel is capped: a red of 0.95 would
    // give 1.026 and is held at 1. The dark shade needs no cap.
    const engine::Color light{std::min(stone.r * 1.08f, 1.0f), std::min(stone.g * 1.08f, 1.0f),
                              std::min(stone.b * 1.06f, 1.0f), 1};
    plain(Shape("Plinth", w, engine::PrimitiveType::RoundedCube, at + Vector3(0, 0.3f, 0),
                {size.x + 0.5f, 0.6f, size.z + 0.5f}, dark));
    // Courses every metre or so; each a shade off the next so the wall reads as laid stone.
    const int courses = std::max(1, static_cast<int>(size.y / 1.0f));
    // Starting at 1 and stopping before the count leaves out the bands at the ground and at the
    // rim. A tower 4 high has 4 courses and gets bands at heights 1, 2 and 3.
    for (int i = 1; i < courses; ++i) {
        const float y = size.y * static_cast<float>(i) / static_cast<float>(courses);
        plain(Shape("Course", w, engine::PrimitiveType::RoundedCube, at + Vector3(0, y, 0),
                    {size.x + 0.14f, 0.16f, size.z + 0.14f}, i % 2 ? dark : light));
    }
    // Blocks set into the walls facing the field and the camera, staggered per course.
    for (int i = 0; i < courses; ++i) {
        // The half step puts blocks midway between two bands: 0.5, 1.5, 2.5 and 3.5 for a tower 4
        // high.
        const float y = size.y * (static_cast<float>(i) + 0.5f) / static_cast<float>(courses);
        const float shift = i % 2 ? 0.5f : 0.0f;
        // Covers the two walls that face along x. For a depth of 7, even rows put blocks at z
        // -2.9, -1.3, 0.3 and 1.9, and odd rows, shifted by 0.5, at -2.4, -0.8, 0.8 and 2.4. The
        // margins keep blocks from sticking out past the corners.
        for (float z = -size.z * 0.5f + 0.6f + shift; z < size.z * 0.5f - 0.4f; z += 1.6f)
            for (float side : {-1.0f, 1.0f})
                plain(Shape("Block", w, engine::PrimitiveType::RoundedCube,
                            at + Vector3(side * (size.x * 0.5f + 0.02f), y, z), {0.12f, 0.55f, 1.1f},
                            (static_cast<int>(z * 3) + i) % 3 ? light : dark));
        // The same spacing along x, but for the wall on the negative z side alone; the opposite
        // wall gets no blocks.
        for (float x = -size.x * 0.5f + 0.6f + shift; x < size.x * 0.5f - 0.4f; x += 1.6f)
            plain(Shape("Block", w, engine::PrimitiveType::RoundedCube,
                        at + Vector3(x, y, -(size.z * 0.5f + 0.02f)), {1.1f, 0.55f, 0.12f},
                        (static_cast<int>(x * 3) + i) % 3 ? light : dark));
    }
    // Merlons on the rim, in stone with the team's cap.
    const float top = size.y + 0.1f;
    // Takes the point on the rim where the merlon stands. The stone is 0.56 high, so lifting its
    // centre by 0.28 rests it on that point, and the cap sits across its upper edge.
    auto merlon = [&](Vector3 p) {
        plain(Shape("Merlon", w, engine::PrimitiveType::RoundedCube, p + Vector3(0, 0.28f, 0), {0.55f, 0.56f, 0.55f},
                    light));
        plain(Shape("Cap", w, engine::PrimitiveType::RoundedCube, p + Vector3(0, 0.6f, 0), {0.62f, 0.1f, 0.62f}, trim));
    };
    const float hx = size.x * 0.5f + 0.05f, hz = size.z * 0.5f + 0.05f;
    // Places merlons in pairs along the two long rims. With a depth of 7 the step is 1.4 and z
    // runs from -3.55 to 3.45, which makes six pairs. The two ends of the tower have no row of
    // their own.
    for (float z = -hz; z <= hz + 1e-3f; z += size.z / 5.0f) {
        merlon(at + Vector3(-hx, top, z));
        merlon(at + Vector3(hx, top, z));
    }
    // A pennant on the back corner: the team's colour high over the crew.
    const Vector3 pole = at + Vector3(-hx, top, hz);
    Shape("Pole", w, engine::PrimitiveType::Cylinder, pole + Vector3(0, 1.6f, 0), {0.08f, 1.6f, 0.08f}, Palette::Wood);
    Shape("Pennant", w, engine::PrimitiveType::Cube, pole + Vector3(0, 2.75f, -0.5f), {0.04f, 0.55f, 0.95f}, trim);
    Shape("Knob", w, engine::PrimitiveType::Sphere, pole + Vector3(0, 3.25f, 0), Vector3(0.16f), Palette::Iron);
}

// The stone body of a bastion with a static collider, so stray arrows stick in it.
void BuildTower(engine::Transform& parent, const engine::AssetReader& r, const engine::Color& trim) {
    // The position names the middle of the tower's foot, not the centre of the box, and the wall,
    // banner and stonework are all placed from it.
    const engine::AssetReader t = r.Child("tower");
    const Vector3 size = t.Vec3("size", Vector3(5, 4, 7));
    const Vector3 at = t.Vec3("position", Vector3(0, 0, 0));
    // A cube is centred on its position, so it is raised by half its height: a tower 4 high has
    // its centre at 2 and its base on the ground.
    engine::GameObject& tower = Shape("Tower", parent, engine::PrimitiveType::Cube,
                                      at + Vector3(0, size.y * 0.5f, 0), size, t.Colour("colour", Palette::Stone));
    tower.AddComponent<engine::BoxCollider>();
    // Battlements in the team's colour make the two sides tell apart at a glance.
    Shape("Banner", parent, engine::PrimitiveType::Cube, at + Vector3(0, size.y + 0.05f, 0),
          {size.x + 0.2f, 0.1f, size.z + 0.2f}, trim);
    BuildStonework(parent, at, size, t.Colour("colour", Palette::Stone), trim);
}

// The returned pointer is ignored on purpose: an entry with an unknown unit has already been
// reported, and the remaining archers are still built.
void BuildCrew(const engine::AssetReader& r, Team team, engine::Transform& persons) {
    const auto entries = r.Array("archers");
    for (const engine::AssetReader& e : entries) BuildCrewArcher(e, team, persons, {team, false});
}

}  // namespace

// The box is centred half its thickness below the requested top. A floor 0.3 thick with its top at
// 0 has its centre at -0.15, so archers can use the same coordinate for their feet.
engine::GameObject& BuildFloor(engine::Transform& parent, Vector3 top, Vector3 size, const engine::Color& colour) {
    engine::GameObject& floor = Shape("Floor", parent, engine::PrimitiveType::RoundedCube,
                                      top - Vector3(0, size.y * 0.5f, 0), size, colour);
    auto& body = floor.AddComponent<engine::Rigidbody>();
    // A kinematic body is not moved by gravity or by hits, so the floor stays where it was put.
    body.isKinematic = true;
    floor.AddComponent<engine::BoxCollider>();
    return floor;
}

engine::GameObject* BuildCrewArcher(const engine::AssetReader& entry, Team team, engine::Transform& parent,
                                    const ArcherPlacement& place) {
    const std::string unit = entry.String("unit");
    const nlohmann::json data = UnitWithChanges(unit, entry);
    // Checked before anything is created, so a bad entry leaves no empty floor behind.
    if (data.is_null()) {
        entry.Error("unit", "names the unit \"" + unit + "\", which is not in " + UnitsFile());
        return nullptr;
    }
    const Vector3 at = entry.Vec3("position", Vector3(0, 0, 0));
    // The floor shares the archer's position, its top face level with the archer's origin. A
    // mounted archer gets none, even if the entry asks for one.
    if (entry.Bool("floor", true) && !place.onHorse)
        BuildFloor(parent, at, {1.3f, 0.3f, 1.3f}, team == Team::Player ? Palette::Wood : Palette::DarkStone);
    engine::GameObject& archer = BuildArcher(engine::AssetReader(UnitsFile(), data, "units[" + unit + "]"), place);
    // Parenting comes first, and the position is then written as a local one, so the entry's
    // coordinates count from the crew's parent.
    archer.transform().SetParent(&parent, false);
    archer.transform().SetLocalPosition(at);
    return &archer;
}

// Creates an object holding the Trajectory, a child to collect the dots, and a template that makes
// one dot on demand. No dots are made here. The alpha is how callers tell their arcs apart.
Trajectory& BuildTrajectory(const std::string& name, engine::Transform& parent, const engine::AssetReader& r,
                            float alpha) {
    engine::GameObject& o = engine::Runtime::CreateObject(name, &parent);
    auto& traj = o.AddComponent<Trajectory>();
    traj.dotsNumber = r.Int("dotsNumber", 18);
    // Zero is valid and means an arc without dots, which the enemy's bastion relies on; a negative
    // count is reported and becomes 18.
    if (traj.dotsNumber < 0) {
        r.Error("dotsNumber", "must not be negative");
        traj.dotsNumber = 18;
    }
    traj.dotSpacing = Positive(r, "dotSpacing", 0.08f);
    traj.dotMinScale = r.Float("dotMinScale", 0.06f);
    traj.dotMaxScale = Positive(r, "dotMaxScale", 0.28f);
    engine::GameObject& dots = engine::Runtime::CreateObject("Dots", &o.transform());
    traj.dotsParent = &dots;
    const engine::Color colour{1, 1, 1, alpha};
    // The colour is captured by value because the template keeps the lambda after this function
    // has returned. A reference would then point at a dead local.
    traj.dotTemplate = engine::Template{"Dot", nlohmann::json::object(), [colour](const engine::Template&) -> engine::GameObject& {
                                            engine::GameObject& dot = engine::Runtime::CreateObject("Dot");
                                            AddLook(dot, engine::PrimitiveType::Sphere, colour).castShadows = false;
                                            return dot;
                                        }};
    return traj;
}

// Builds in dependency order: the bastion and its settings, the crew and arcs it points to, the
// "Persons" parent, then the board, which the wardrobe and the archers' positions both need.
Player_Bastion& BuildPlayerBastion(const engine::AssetReader& r, engine::Transform& level) {
    engine::GameObject& o = engine::Runtime::CreateObject("Player_Bastion", &level);
    o.transform().SetLocalPosition(r.Vec3("position", Vector3(0, 0, 0)));
    auto& bastion = o.AddComponent<Player_Bastion>();
    bastion.XOrt = Fraction(r, "XOrt", 1.0f);
    bastion.YOrt = Fraction(r, "YOrt", 0.5f);
    bastion.maxForce = r.Vec2("maxForce", bastion.maxForce);
    bastion.minForce = r.Vec2("minForce", bastion.minForce);
    bastion.forceSence = Positive(r, "forceSence", 30);
    bastion.minimalAimForce = Fraction(r, "minimalAimForce", bastion.minimalAimForce);
    bastion.minimumAngle = r.Float("minimumAngle", bastion.minimumAngle);
    bastion.trajectoryXOffcet = r.Float("trajectoryXOffcet", 0);
    ReadDividers(bastion, r);
    o.AddComponent<BulletSelector>();
    bastion.mans = &AddCrew(o, r.Child("crew"), Layers::ArrowsPlayer, true);
    // All three arcs read the same "trajectory" object, so a change to spacing or dot count
    // reaches each of them. The previous shot's arc differs by its fainter alpha of 0.35.
    bastion.trajectory = &BuildTrajectory("Trajectory", o.transform(), r.Child("trajectory"), 1.0f);
    bastion.lastTrajectory = &BuildTrajectory("LastTrajectory", o.transform(), r.Child("trajectory"), 0.35f);
    // The third: the tutorials' hint arc, its dots a size up so a matching aim's dots sit inside them.
    Trajectory& hint = BuildTrajectory("HintTrajectory", o.transform(), r.Child("trajectory"), 1.0f);
    // Scaled after reading, so a level's own sizes grow as well. The defaults 0.28 and 0.06 become
    // 0.476 and 0.102.
    hint.dotMaxScale *= 1.7f;
    hint.dotMinScale *= 1.7f;
    engine::GameObject& persons = engine::Runtime::CreateObject("Persons", &o.transform());
    bastion.persons = &persons.transform();
    Merger& board = BuildBoard(bastion, persons.transform(), r);
    // The worn skin builds the tower and the podiums at the start; without skins, the plain ones.
    std::vector<SkinObject> skins = SceneSkins();
    if (skins.empty()) {
        BuildTower(o.transform(), r, Palette::PlayerTeam);
    } else {
        auto& wardrobe = o.AddComponent<BastionSkinsManager>();
        // The list is moved into the wardrobe, so the local one must not be used after this.
        wardrobe.skinsList = std::move(skins);
        wardrobe.merger = &board;
        // Pushed in the order of the board's pits, so an index means the same pit in both lists.
        for (const MergetPit& pit : board.pits) wardrobe.mergers.push_back(pit.activeObject);
    }
    // The board's podium is their floor.
    for (const engine::AssetReader& e : r.Array("archers")) {
        const std::string unit = e.String("unit");
        const nlohmann::json data = UnitWithChanges(unit, e);
        // An unknown unit is reported and skipped, as in BuildCrewArcher. That function isn't used
        // here because it would add a floor and take the position straight from the entry.
        if (data.is_null()) {
            e.Error("unit", "names the unit \"" + unit + "\", which is not in " + UnitsFile());
            continue;
        }
        engine::GameObject& archer = BuildArcher(engine::AssetReader(UnitsFile(), data, "units[" + unit + "]"), {});
        archer.transform().SetParent(&persons.transform(), false);
        // The board turns the entry into a place on itself, so it must already be built at this
        // point.
        archer.transform().SetLocalPosition(BoardPosition(board, e));
    }
    return bastion;
}

// Options are read before the misses, since the default miss ranges are computed from them. With
// no board or skins on this side, the tower is built directly and the crew goes through BuildCrew.
Enemy_Bastion& BuildEnemyBastion(const engine::AssetReader& r, engine::Transform& level) {
    engine::GameObject& o = engine::Runtime::CreateObject("Enemy_Bastion", &level);
    o.transform().SetLocalPosition(r.Vec3("position", Vector3(30, 0, 0)));
    auto& bastion = o.AddComponent<Enemy_Bastion>();
    ReadDividers(bastion, r);
    const engine::AssetReader opt = r.Child("options");
    EnemyOptions& e = bastion.options;
    e.hitChange = opt.Int("hitChange", e.hitChange);
    // Both 0 and 100 are accepted. Anything outside becomes 50, not the class's value, because the
    // field has already been overwritten by the bad number.
    if (e.hitChange < 0 || e.hitChange > 100) {
        opt.Error("hitChange", "must be a percentage (0 to 100)");
        e.hitChange = 50;
    }
    e.missingCount = opt.Int("missingCount", e.missingCount);
    e.minForward = opt.Float("minForward", e.minForward);
    e.maxForward = opt.Float("maxForward", e.maxForward);
    e.minUp = opt.Float("minUp", e.minUp);
    e.maxUp = opt.Float("maxUp", e.maxUp);
    const engine::AssetReader miss = r.Child("missings");
    ::Miss& m = bastion.missings;
    // Defaults scaled from the hit ranges. If minForward is -10 and maxForward is -20, the first
    // pair spans x from -12 to -10 and the second from -13 to -12. Changing an option therefore
    // moves these too, unless the level gives its own values.
    m.MinMissingMinRange = miss.Vec2("MinMissingMinRange", Vector2(e.maxForward * 0.6f, e.minUp));
    m.MinMissingMaxRange = miss.Vec2("MinMissingMaxRange", Vector2(e.maxForward * 0.5f, e.maxUp));
    m.MaxMissingMinRange = miss.Vec2("MaxMissingMinRange", Vector2(e.minForward * 1.3f, e.maxUp));
    m.MaxMissingMaxRange = miss.Vec2("MaxMissingMaxRange", Vector2(e.minForward * 1.2f, e.maxUp * 1.3f));
    o.AddComponent<BulletSelector>();
    o.AddComponent<EnemyEndBonus>();
    bastion.mans = &AddCrew(o, r.Child("crew"), Layers::AllArrows, true);
    // The bastion still gets a Trajectory to point at, but with zero dots. The small inline object
    // stands in for level settings, so a "trajectory" entry under "enemy" has no effect.
    bastion.trajectory = &BuildTrajectory("Trajectory", o.transform(), engine::AssetReader(r.File(), nlohmann::json{{"dotsNumber", 0}}), 1.0f);
    // The enemy acts only when its turn comes.
    bastion.SetEnabled(false);
    BuildTower(o.transform(), r, Palette::EnemyTeam);
    engine::GameObject& persons = engine::Runtime::CreateObject("Persons", &o.transform());
    bastion.persons = &persons.transform();
    BuildCrew(r, Team::Enemy, persons.transform());
    return bastion;
}

}  // namespace content
