/*
 * Runs a small merge level for the board tests and plays the player's finger on it. SetUp prepares
 * unit templates, prefs and the level's JSON, but the scene is built only in Load, so a test can
 * still change prefs or level in between. The board and camera helpers go through the singletons
 * of the loaded scene and are used after Load. The pointer helpers turn cells and archers into
 * screen points, feed them to the injected input and step frames so that the board can react.
 */
#include "tests/game/merge/MergeBoardFixture.h"

#include "content/ArcherTemplates.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/CameraFollow.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using nlohmann::json;

void MergeBoardFixture::SetUp() {
    game = TestGame::Fresh();
    content::RegisterArcherTemplates("units.json", json::parse(R"({ "units": [
        { "name": "Archer1", "level": 1, "health": 3, "arrowsCount": 1, "power": 10, "wear": [] },
        { "name": "Archer2", "level": 2, "health": 4, "arrowsCount": 2, "power": 20, "wear": [] },
        { "name": "Archer3", "level": 3, "health": 6, "arrowsCount": 2, "power": 35, "wear": [] } ] })"));
    // Levels are listed in ascending order, 1 to 3; the templates must be registered before Find
    // can return them.
    for (const char* n : {"Archer1", "Archer2", "Archer3"}) game->Config().units.push_back(engine::Templates::Find(n));
    game->Saves().SetPref(Prefs::TutorEnd, PrefValue(true));
    game->Saves().SetPref(Prefs::CompletedLevels, PrefValue(3));
    level = json::parse(R"({
        "player": { "board": {
            "cellSize": 1.5, "position": [0, 4.3, 0],
            "pits": [ { "XSize": [0, 1], "ZSize": [-1, 1] },
                      { "XSize": [-1, 1], "ZSize": [-1, 1] },
                      { "XSize": [-1, 2], "ZSize": [-1, 1] } ],
            "cost": [10, 20, 30] } },
        "enemy": { "position": [30, 0, 0], "archers": [ { "unit": "Archer1", "position": [0, 4.3, 0] } ] } })");
    // The input is shared static state, so a pointer left down by one test would otherwise carry
    // over into the next.
    engine::Input::Reset();
}

void MergeBoardFixture::TearDown() {
    engine::Input::Reset();
    game.reset();
}

void MergeBoardFixture::Load(const std::vector<Placed>& archers) {
    json list = json::array();
    // A cell's y is the board's z axis: the pair holds column and row, not a height.
    for (const Placed& p : archers)
        list.push_back({{"unit", "Archer" + std::to_string(p.level)}, {"cell", {p.cell.x, p.cell.y}}});
    level["player"]["archers"] = list;
    game->AddLevel("Board", level);
    game->LoadGameScene(1);
    // Straight down onto the board from high above.
    CameraFollow::Instance->cameraLock = true;
    engine::Transform& rig = CameraFollow::Instance->transform();
    // The first pit's columns stand at x 0 and 1.5, so 0.75 is their middle; its rows, -1.5 to
    // 1.5, are already centred on 0.
    rig.SetPosition(Board().Holder()->TransformPoint(Vector3(0.75f, 0, 0)) + Vector3(0, 16, 0));
    rig.SetRotation(engine::Euler(90, 0, 0));
    Step(2);
}

Merger& MergeBoardFixture::Board() { return *Merger::Instance; }

ArrowmanData* MergeBoardFixture::At(Vector2Int cell) {
    // The handle is tested before use because an entry may belong to an archer that has since been
    // destroyed.
    for (const auto& h : Board().unitPoses)
        if (h && h->pos == cell) return h.get();
    return nullptr;
}

int MergeBoardFixture::CountOfLevel(int lv) {
    int n = 0;
    for (const auto& h : Board().unitPoses) n += h && h->level == lv ? 1 : 0;
    return n;
}

Vector2 MergeBoardFixture::ScreenOfCell(Vector2Int cell) {
    const Merger& b = Board();
    // Cell 1,-1 gives the local point 1.5, 0, -1.5 before the holder's transform is applied.
    const Vector3 w = b.Holder()->TransformPoint(
        Vector3(b.cellSize * static_cast<float>(cell.x), 0, b.cellSize * static_cast<float>(cell.y)));
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
    return {s.x, s.y};
}

Vector2 MergeBoardFixture::ScreenOfArcher(const ArrowmanData& unit) {
    const auto* body = unit.GetComponent<engine::CapsuleCollider>();
    // Aims at the middle of the collider; without a capsule it takes a point one unit above the
    // archer's origin.
    const Vector3 w = unit.transform().TransformPoint(body ? body->center : Vector3(0, 1, 0));
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
    return {s.x, s.y};
}

// Leaves the pointer down, so the caller has to release it. The screen point is taken once, before
// the press, and does not follow the archer afterwards.
void MergeBoardFixture::Press(const ArrowmanData& unit, int frames, float dt) {
    const Vector2 at = ScreenOfArcher(unit);
    engine::Input::PointerDown(at);
    for (int i = 0; i < frames; ++i) engine::Runtime::Step(dt);
}

void MergeBoardFixture::CarryAndRelease(Vector2 screen) {
    engine::Input::PointerMove(screen);
    Step(30);
    engine::Input::PointerUp(screen);
    Step(1);
}

// Five frames of 1/60 s are about 0.083 s, past the 0.05 s the board waits before a pick-up. A
// failed assert here ends only this helper, not the test that called it.
void MergeBoardFixture::Drag(Vector2Int from, Vector2 to) {
    ArrowmanData* unit = At(from);
    ASSERT_NE(unit, nullptr) << "no archer in " << from.x << "," << from.y;
    Press(*unit, 5);
    ASSERT_EQ(Board().selectedUnit.get(), unit);
    CarryAndRelease(to);
}

void MergeBoardFixture::Step(int frames) { game->Step(frames); }
