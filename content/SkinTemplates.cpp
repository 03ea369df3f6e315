/*
 * Supplies the tower and podium models for bastion skins, and the skins list a scene uses.
 * Registration reads the looks from the skins asset into small structs and captures them in
 * template factories; the meshes are put together when a factory runs. Podium factories also
 * consult the live merge board, so their size can depend on the scene they run in. SceneSkins
 * registers the templates itself if they are not there yet, then loads the list and attaches
 * preview textures.
 */
#include "content/SkinTemplates.h"

#include <algorithm>
#include <string>

#include "content/BoardBuilder.h"
#include "content/Look.h"
#include "engine/core/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderTexture.h"
#include "game/merge/Merger.h"
#include "game/skins/BastionSkinsManager.h"

namespace content {

namespace {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector3;

// The tower's body keeps the size of the plain bastion, so arrows meet it where they always did.
constexpr Vector3 kBody{5, 4, 7};
constexpr int kPreviewSize = 256;  // pixels of a skin's preview picture

// The defaults here are also the fallback for keys missing from the data, so an empty look still
// gives a complete tower.
struct TowerLook {
    Color body = Palette::Stone;
    Color trim = Palette::PlayerTeam;
    Color accent = Palette::PlayerTeam;
    Color door = Palette::Wood;
    std::string roof = "battlements";  // battlements, turrets, domes, spikes
};

TowerLook ReadTower(const engine::AssetReader& r) {
    TowerLook l;
    l.body = r.Colour("body", l.body);
    l.trim = r.Colour("trim", l.trim);
    l.accent = r.Colour("accent", l.accent);
    l.door = r.Colour("door", l.door);
    l.roof = r.String("roof", l.roof);
    // BuildTower compares these exact strings. An unknown name would match none of them and leave
    // the tower without a top, so it is reported and replaced by battlements.
    if (l.roof != "battlements" && l.roof != "turrets" && l.roof != "domes" && l.roof != "spikes") {
        r.Error("roof", "must be battlements, turrets, domes or spikes");
        l.roof = "battlements";
    }
    return l;
}

PodiumLook ReadPodium(const engine::AssetReader& r) {
    PodiumLook l;
    l.tileLight = r.Colour("tileLight", l.tileLight);
    l.tileDark = r.Colour("tileDark", l.tileDark);
    l.rim = r.Colour("rim", l.rim);
    return l;
}

// Objects without a MeshRenderer are left as they are.
void NoShadow(engine::GameObject& o) {
    if (auto* r = o.GetComponent<engine::MeshRenderer>()) r->castShadows = false;
}

// Merlons along the long sides, clear of the podiums on top.
void Battlements(engine::Transform& t, const TowerLook& l) {
    // Five blocks a side at x = -2, -1, 0, 1 and 2. Their undersides are at 4.35 - 0.275 = 4.075,
    // inside the banner slab that covers 4.0 to 4.1, so no gap shows.
    for (float z : {-3.45f, 3.45f})
        for (int i = 0; i < 5; ++i)
            Shape("Merlon", t, PrimitiveType::Cube, {-2.0f + static_cast<float>(i), 4.35f, z}, {0.5f, 0.55f, 0.42f}, l.trim);
}

// A round tower at each corner, with a roof of `roof` on top.
void CornerTowers(engine::Transform& t, const TowerLook& l, PrimitiveType roof) {
    // The body reaches 2.5 in x and 3.5 in z, so turrets centred at 2.6 and 3.7 wrap its corners.
    // Changing kBody means moving these numbers too.
    for (float x : {-2.6f, 2.6f})
        for (float z : {-3.7f, 3.7f}) {
            Shape("Turret", t, PrimitiveType::Cylinder, {x, 2.6f, z}, {1.2f, 2.6f, 1.2f}, l.body);
            Shape("TurretRing", t, PrimitiveType::Cylinder, {x, 5.25f, z}, {1.4f, 0.1f, 1.4f}, l.trim);
            if (roof == PrimitiveType::Cone)
                Shape("Roof", t, PrimitiveType::Cone, {x, 5.3f + 0.9f, z}, {1.5f, 1.8f, 1.5f}, l.accent);
            else
                Shape("Dome", t, PrimitiveType::Sphere, {x, 5.3f, z}, {1.3f, 1.3f, 1.3f}, l.accent);
        }
    // A flag over the corner nearest the enemy.
    Shape("FlagPole", t, PrimitiveType::Cylinder, {2.6f, 7.6f, 3.7f}, {0.08f, 0.8f, 0.08f}, l.door);
    Shape("Flag", t, PrimitiveType::Cube, {2.6f, 8.0f, 3.25f}, {0.05f, 0.5f, 0.8f}, l.trim);
}

void Spikes(engine::Transform& t, const TowerLook& l) {
    for (float z : {-3.5f, 3.5f})
        for (int i = 0; i < 6; ++i)
            Shape("Spike", t, PrimitiveType::Cone, {-2.25f + 0.9f * static_cast<float>(i), 4.5f, z},
                  {0.5f, 1.0f + 0.3f * static_cast<float>(i % 2), 0.5f}, l.accent);
}

// Puts the tower's origin at the middle of its base: the body is raised by half its height and
// stands on y = 0. The body is the part that gets a collider here; the trim and the roof are for
// show.
engine::GameObject& BuildTower(const TowerLook& l) {
    engine::GameObject& root = engine::Runtime::CreateObject("SkinTower");
    engine::Transform& t = root.transform();
    engine::GameObject& body = Shape("Tower", t, PrimitiveType::Cube, {0, kBody.y * 0.5f, 0}, kBody, l.body);
    body.AddComponent<engine::BoxCollider>();
    Shape("Banner", t, PrimitiveType::Cube, {0, kBody.y + 0.05f, 0}, {kBody.x + 0.2f, 0.1f, kBody.z + 0.2f}, l.trim);
    // Stone courses and a gate on the face toward the enemy and the one toward the player.
    for (float y : {1.3f, 2.7f}) NoShadow(Shape("Course", t, PrimitiveType::Cube, {0, y, 0}, {kBody.x + 0.06f, 0.08f, kBody.z + 0.06f}, l.trim));
    // Half of the 5-wide body plus 0.04 gives 2.54, so a slab 0.08 thick lies from 2.50 to 2.58,
    // flat against the outside of the wall.
    for (float x : {-kBody.x * 0.5f - 0.04f, kBody.x * 0.5f + 0.04f}) {
        Shape("Gate", t, PrimitiveType::Cube, {x, 0.9f, 0}, {0.08f, 1.8f, 1.3f}, l.door);
        // Turned a quarter about z, so the cylinder's axis points through the wall and its round
        // face forms the arch.
        Shape("GateArch", t, PrimitiveType::Cylinder, {x, 1.8f, 0}, {0.08f, 0.65f, 1.3f}, l.door)
            .transform()
            .SetLocalEulerAngles({0, 0, 90});
    }
    if (l.roof == "battlements") Battlements(t, l);
    if (l.roof == "turrets") CornerTowers(t, l, PrimitiveType::Cone);
    if (l.roof == "domes") CornerTowers(t, l, PrimitiveType::Sphere);
    if (l.roof == "spikes") Spikes(t, l);
    return root;
}

// The pit's size comes from the board the podium is made for; out of a scene, the middle pit.
engine::GameObject& BuildSkinPodium(const PodiumLook& look, int pitIndex) {
    engine::GameObject& root = engine::Runtime::CreateObject("SkinPodium");
    // These defaults describe a small podium for when no board is present. An index past the end
    // of the board's pits keeps them as well, but takes the board's cell size.
    MergetPit pit;
    pit.XSize = {-1, 1};
    pit.ZSize = {-1, 1};
    float cell = 1.5f;
    if (const Merger* board = Merger::Instance.get()) {
        cell = board->cellSize;
        if (pitIndex < static_cast<int>(board->pits.size())) pit = board->pits[static_cast<size_t>(pitIndex)];
    }
    BuildPodium("Pit" + std::to_string(pitIndex), root.transform(), pit, cell, look);
    return root;
}

const nlohmann::json& SkinsAsset() {
    // Loaded once, on the first call, and kept for the whole run. A missing or malformed asset
    // becomes an empty object, so callers can look up keys without checking.
    static const nlohmann::json asset = [] {
        auto json = engine::Resources::Load("skins/Skins");
        return json && json->is_object() ? *json : nlohmann::json::object();
    }();
    return asset;
}

// Never below 1, so a look gets at least the podium for pit 0 even when the board asset is missing
// or has no list of pits.
int PitCount() {
    auto board = engine::Resources::Load("board");
    return board && board->is_object() && (*board)["pits"].is_array() ? std::max<int>(1, static_cast<int>((*board)["pits"].size())) : 1;
}

}  // namespace

// Registers, for a look called "x" and three pits, "SkinTower.x" and "SkinPodium.x.0" to
// "SkinPodium.x.2". Colours and roof names are checked here, so a bad entry is reported at
// registration and not each time a tower is built.
void RegisterSkinTemplates() {
    const engine::AssetReader r(engine::Resources::PathOf("skins/Skins"), SkinsAsset());
    const engine::AssetReader looks = r.Child("looks");
    if (!looks.Node().is_object()) return;
    for (const auto& [name, data] : looks.Node().items()) {
        const engine::AssetReader look(r.File(), data, "looks." + name);
        const TowerLook tower = ReadTower(look.Child("tower"));
        const PodiumLook podium = ReadPodium(look.Child("podium"));
        // The parsed look is captured by value, because `tower` is gone by the time the factory
        // runs.
        engine::Templates::Register({"SkinTower." + name, data, [tower](const engine::Template&) -> engine::GameObject& {
                                         return BuildTower(tower);
                                     }});
        for (int pit = 0; pit < PitCount(); ++pit)
            engine::Templates::Register({"SkinPodium." + name + "." + std::to_string(pit), data,
                                         [podium, pit](const engine::Template&) -> engine::GameObject& {
                                             return BuildSkinPodium(podium, pit);
                                         }});
    }
}

std::vector<SkinObject> SceneSkins() {
    // A scene built without the game's templates (a test's level) still wears the skins.
    const nlohmann::json& looks = SkinsAsset().value("looks", nlohmann::json::object());
    // Testing the first look is enough, since registration adds all of them together.
    if (looks.is_object() && !looks.empty() && !engine::Templates::Find("SkinTower." + looks.begin().key()))
        RegisterSkinTemplates();
    std::vector<SkinObject> skins = BastionSkinsManager::LoadList();
    // The textures are made anew on each call, so two scenes do not draw into the same pictures.
    // Copies of a SkinObject share its texture through the pointer.
    for (SkinObject& s : skins) s.rnTexture = std::make_shared<engine::RenderTexture>(kPreviewSize, kPreviewSize, 24);
    return skins;
}

}  // namespace content
