/*
 * Builds the merge board from the shared "board" asset with the level's own fields laid over it.
 * BuildBoard puts the price list and the Merger on the bastion's object, and hangs the visible
 * parts under the holder: a scaled grid for the units, one podium per pit, the cell highlight and
 * the merge sparkle. BoardPosition then turns a level's unit entry into a place relative to that
 * holder, so it needs a board whose cell size and holder are already set.
 */
#include "content/BoardBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/Layers.h"
#include "content/Look.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "game/battle/Player_Bastion.h"
#include "game/merge/CostList.h"
#include "game/merge/Merger.h"
#include "game/merge/SaveLoad.h"

namespace content {

namespace {

using engine::Vector2;
using engine::Vector3;

// Loaded on the first call and kept for the rest of the run. A failure is kept too, as an empty
// object, so its error is logged once and not per level.
const nlohmann::json& BoardAsset() {
    static const nlohmann::json asset = [] {
        auto json = engine::Resources::Load("board");
        if (!json || !json->is_object()) {
            engine::Log::Error(engine::Resources::PathOf("board") + ": missing or unreadable; the board uses one 3 x 3 pit");
            return nlohmann::json::object();
        }
        return *json;
    }();
    return asset;
}

// The level's fields replace the shared ones, one top-level field at a time.
nlohmann::json BoardData(const engine::AssetReader& level) {
    // A copy, so one level's changes never reach the cached asset. A replaced field is replaced
    // whole: a level whose "joint" holds just "scale" loses the shared "time", which then falls
    // back to 0.5.
    nlohmann::json data = BoardAsset();
    if (level.Has("board") && level.Node()["board"].is_object())
        for (const auto& [k, v] : level.Node()["board"].items()) data[k] = v;
    return data;
}

}  // namespace

// The pit's bounds are the lowest and highest cell indices, both included, and cells are centred
// on multiples of the cell size. Tile tops lie at height 0, where units stand.
engine::GameObject& BuildPodium(const std::string& name, engine::Transform& holder, const MergetPit& pit, float cell,
                                const PodiumLook& look) {
    engine::GameObject& o = engine::Runtime::CreateObject(name, &holder);
    const float x0 = pit.XSize.x * cell, x1 = pit.XSize.y * cell;
    const float z0 = pit.ZSize.x * cell, z1 = pit.ZSize.y * cell;
    const Vector3 centre((x0 + x1) * 0.5f, 0, (z0 + z1) * 0.5f);
    // The bounds give cell centres, so one more cell covers the two outer halves. For cells -1 to
    // 1 of size 2 the centres run from -2 to 2 and the span is 4 + 2 = 6.
    const Vector3 span(x1 - x0 + cell, 0, z1 - z0 + cell);
    Shape("Rim", o.transform(), engine::PrimitiveType::Cube, centre - Vector3(0, 0.2f, 0),
          {span.x + 0.3f, 0.36f, span.z + 0.3f}, look.rim);
    // The + 1 keeps the highest cell in: bounds -1 and 1 give tiles at -1, 0 and 1.
    for (int x = static_cast<int>(pit.XSize.x); static_cast<float>(x) < pit.XSize.y + 1; ++x)
        for (int z = static_cast<int>(pit.ZSize.x); static_cast<float>(z) < pit.ZSize.y + 1; ++z) {
            // Brings the remainder to 0 or 1 for negative cells as well: x -1, z 0 gives -1, then
            // 1, so a dark tile, while cell (0, 0) is light.
            const bool light = ((x + z) % 2 + 2) % 2 == 0;
            engine::GameObject& tile =
                Shape("Tile", o.transform(), engine::PrimitiveType::Cube,
                      {cell * static_cast<float>(x), -0.06f, cell * static_cast<float>(z)}, {cell * 0.94f, 0.12f, cell * 0.94f},
                      light ? look.tileLight : look.tileDark);
            tile.GetComponent<engine::MeshRenderer>()->castShadows = false;
        }
    engine::GameObject& surface = engine::Runtime::CreateObject("Surface", &o.transform());
    surface.layer = Layers::Default;
    auto& box = surface.AddComponent<engine::BoxCollider>();
    // One box under the whole pit instead of one per tile. Centred at -0.2 and 0.4 high, its top
    // is at 0, level with the tiles.
    box.center = centre - Vector3(0, 0.2f, 0);
    box.size = {span.x + 0.3f, 0.4f, span.z + 0.3f};
    return o;
}

// The returned Merger belongs to the bastion's object, not to the caller.
Merger& BuildBoard(Player_Bastion& bastion, engine::Transform& holder, const engine::AssetReader& level) {
    const nlohmann::json data = BoardData(level);
    const engine::AssetReader r(engine::Resources::PathOf("board"), data);
    engine::GameObject& o = bastion.gameObject();

    auto& prices = o.AddComponent<CostList>();
    for (float c : r.Floats("cost")) {
        // One bad price discards the whole list, those already read included, so that later prices
        // don't shift to a different place: 10, 20.5, 30 leaves no prices at all.
        if (c < 0 || c != std::floor(c)) {
            r.Error("cost", "must list whole, non-negative prices");
            prices.cost.clear();
            break;
        }
        prices.cost.push_back(static_cast<int>(c));
    }

    auto& board = o.AddComponent<Merger>();
    board.costList = &prices;
    board.cellSize = r.Float("cellSize", 2);
    // Written as a negation so that NaN is refused too; a test for <= 0 would let it through.
    if (!(board.cellSize > 0)) {
        r.Error("cellSize", "must be above 0");
        board.cellSize = 2;
    }
    board.currentPit = std::max(0, r.Int("startPit", 0));
    const engine::AssetReader joint = r.Child("joint");
    board.jointScale = joint.Float("scale", 3);
    board.jointTime = joint.Float("time", 0.5f);
    board.jointVibrato = joint.Float("vibrato", 8);

    holder.SetLocalPosition(r.Vec3("position", Vector3(0, 4.3f, 0)));
    holder.gameObject().AddComponent<SaveLoad>();

    engine::GameObject& grid = engine::Runtime::CreateObject("Grid", &holder);
    // Children of the grid are placed in cell units, while the podiums hang from the unscaled
    // holder and multiply by the cell size themselves.
    grid.transform().SetLocalScale(Vector3(board.cellSize));
    board.persons = &grid.transform();

    auto pits = r.Array("pits");
    // Without any pit listed, one of 3 x 3 cells stands in, so the board has at least one.
    if (pits.empty()) pits.push_back(engine::AssetReader(r.File(), nlohmann::json{{"XSize", {-1, 1}}, {"ZSize", {-1, 1}}}));
    int index = 0;
    for (const engine::AssetReader& p : pits) {
        MergetPit pit;
        pit.XSize = p.Vec2("XSize", Vector2(-1, 1));
        pit.ZSize = p.Vec2("ZSize", Vector2(-1, 1));
        // Equal bounds pass and make a pit one cell wide. If either axis is reversed, both are
        // reset.
        if (pit.XSize.y < pit.XSize.x || pit.ZSize.y < pit.ZSize.x) {
            p.Error("XSize", "and ZSize must run from the lowest cell to the highest");
            pit.XSize = Vector2(-1, 1);
            pit.ZSize = Vector2(-1, 1);
        }
        pit.cameraOffcet = p.Vec3("cameraOffcet", Vector3(0));
        pit.activeObject = &BuildPodium("Pit" + std::to_string(index++), holder, pit, board.cellSize);
        board.pits.push_back(pit);
    }

    // Drawn in grid units: one cell across, a little above the tiles.
    engine::GameObject& select = Shape("CellSelect", grid.transform(), engine::PrimitiveType::Cube, {0, 0.01f, 0},
                                       {0.92f, 0.05f, 0.92f}, engine::Color::White());
    auto* highlight = select.GetComponent<engine::MeshRenderer>();
    highlight->castShadows = false;
    // Zero alpha to begin with, although the cube is built white; the board receives this renderer
    // to work with.
    highlight->SetPropertyColor("_BaseColor", {0, 0, 0, 0});
    board.cellSelect = highlight;

    engine::GameObject& sparkle = engine::Runtime::CreateObject("MergeParticles", &holder);
    auto& burst = sparkle.AddComponent<engine::ParticleEffect>();
    // Building the board must not set off the merge sparkle.
    burst.playOnAwake = false;
    burst.count = 36;
    burst.color = {1, 0.86f, 0.3f, 1};
    burst.size = 0.22f;
    burst.speed = 4;
    burst.lifetime = 0.8f;
    burst.gravityModifier = 0.6f;
    burst.ReserveBurst();
    board.particles = &burst;
    return board;
}

// Gives a place relative to the board's holder from either form of entry; "cell" wins when both
// are there.
Vector3 BoardPosition(const Merger& board, const engine::AssetReader& entry) {
    if (entry.Has("cell")) {
        // The second number is the row along z. With a cell size of 2, cell (1, -1) becomes (2, 0,
        // -2), and fractions are rounded to the nearest cell first.
        const Vector2 c = entry.Vec2("cell", Vector2(0));
        return {board.cellSize * std::round(c.x), 0, board.cellSize * std::round(c.y)};
    }
    // A position is the feet, local to the bastion, like the enemy's.
    // A malformed one falls back to the board's middle cell.
    const engine::Transform* holder = board.Holder();
    const Vector3 origin = holder ? holder->localPosition() : Vector3(0);
    // With the holder at (0, 4.3, 0), a position of (2, 4.3, -2) becomes (2, 0, -2). The fallback
    // is the origin itself, so the subtraction then leaves zero.
    return entry.Vec3("position", origin) - origin;
}

}  // namespace content
