// Drops on the real board through the merge camera's slanted view, where the floor seen past an
// archer's body belongs to the cell behind it: letting go on the body is letting go on its cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/merge/Merger.h"
#include "game/save/AbstractSavesDataObject.h"
#include "tests/support/RealGame.h"

namespace {

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

enum class Onto { Body, Cell, Outside };

struct DropCase {
    const char* name;
    Onto onto;
    int targetLevel;        // the archer standing in `target`; 0: the cell is empty
    Vector2Int expectedCell;  // where the dragged (or merged) archer stands after
    int expectedLevel;
    int merges;
};

constexpr Vector2Int kFrom{1, -1};
constexpr Vector2Int kTarget{0, 0};

class BoardDropTest : public ::testing::TestWithParam<DropCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.WaitForLevel());
        game.Saves().SetPref(Prefs::CompletedLevels, PrefValue(2));  // past the merge lesson
        ASSERT_TRUE(game.StartAt(0));
        for (int f = 0; f < 60 && !UIManager::Instance; ++f) game.Step();
        game.Step(60);  // the merge view glides into place
        ASSERT_TRUE(Merger::Instance);
        ASSERT_EQ(CameraFollow::Instance->GetMode(), CameraMode::Merge);
        // The board holds only what each case puts on it.
        for (const auto& h : Board().unitPoses)
            if (h) engine::Runtime::Destroy(h->gameObject());
        Board().Clear();
        game.Step();
    }
    void TearDown() override { engine::Input::Reset(); }

    Merger& Board() { return *Merger::Instance; }

    ArrowmanData& Place(int lv, Vector2Int cell) {
        Merger& b = Board();
        ArrowmanData* unit = b.CreateData(*Merger::UnitOfLevel(lv),
                                          Vector3(b.cellSize * static_cast<float>(cell.x), 0, b.cellSize * static_cast<float>(cell.y)),
                                          engine::Quaternion(1, 0, 0, 0), *b.Holder(), cell, false);
        EXPECT_NE(unit, nullptr);
        return *unit;
    }

    ArrowmanData* At(Vector2Int cell) {
        for (const auto& h : Board().unitPoses)
            if (h && h->pos == cell) return h.get();
        return nullptr;
    }

    static Vector2 Screen(const Vector3& world) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static Vector3 Body(const ArrowmanData& unit) {
        const auto* body = unit.GetComponent<engine::CapsuleCollider>();
        return unit.transform().TransformPoint(body ? body->center : Vector3(0, 1, 0));
    }
    Vector3 CellTop(Vector2Int cell) {
        const Merger& b = Board();
        return b.Holder()->TransformPoint(Vector3(b.cellSize * static_cast<float>(cell.x), 0, b.cellSize * static_cast<float>(cell.y)));
    }
    // The cell of the floor the pointer shows at a screen point, past any archer.
    Vector2Int FloorCell(Vector2 at) {
        const engine::Ray ray = engine::Camera::main()->ScreenPointToRay(Vector3(at.x, at.y, 0));
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::Infinity,
                                             engine::LayerMask::GetMask({"ArrowsPlayer", "Default"})));
        const Vector3 p = Board().persons->InverseTransformPoint(hit.point);
        return {engine::Mathf::RoundToInt(p.x), engine::Mathf::RoundToInt(p.z)};
    }
    Vector2Int HighlightCell() {
        const Vector3 p = Board().cellSelect->transform().localPosition();
        return {engine::Mathf::RoundToInt(p.x), engine::Mathf::RoundToInt(p.z)};
    }

    RealGame game{1, true};
};

TEST_P(BoardDropTest, TheArcherUnderThePointerNamesTheCell) {
    const DropCase& c = GetParam();
    ArrowmanData& dragged = Place(1, kFrom);
    if (c.targetLevel) Place(c.targetLevel, kTarget);
    game.Step(40);  // grown to full size
    ArrowmanData* target = At(kTarget);

    Vector2 to;
    switch (c.onto) {
        case Onto::Body:
            to = Screen(Body(*target));
            // What makes the case: the floor seen there belongs to another cell.
            ASSERT_NE(FloorCell(to), kTarget) << "the view shows the target's own floor behind its body";
            break;
        case Onto::Cell: to = Screen(CellTop(kTarget)); break;
        // Past the far edge of the pit, beyond the dragged archer's own corner.
        case Onto::Outside: to = Screen(CellTop(kFrom + Vector2Int(2, -2))); break;
    }
    const Vector2 from = Screen(Body(dragged));
    engine::Input::PointerDown(from);
    game.Step(5);
    ASSERT_EQ(Board().selectedUnit.get(), &dragged);
    for (int i = 1; i <= 20; ++i) {
        engine::Input::PointerMove(from + (to - from) * (static_cast<float>(i) / 20));
        game.Step();
    }
    game.Step(30);
    if (c.onto != Onto::Outside) {
        EXPECT_EQ(HighlightCell(), kTarget) << "the highlight shows where it will land";
    }
    engine::Input::PointerUp(to);
    game.Step(30);

    EXPECT_FALSE(Board().selectedUnit);
    ArrowmanData* after = At(c.expectedCell);
    ASSERT_NE(after, nullptr) << "nothing in " << c.expectedCell.x << "," << c.expectedCell.y;
    EXPECT_EQ(after->level, c.expectedLevel);
    EXPECT_EQ(Board().GetUnitsCount(), c.merges ? 1 : (c.targetLevel ? 2 : 1));
    EXPECT_EQ(game.Saves().GetPref(Prefs::MergeCount).AsInt(), c.merges);
    const Vector3 p = after->transform().localPosition();
    EXPECT_NEAR(p.x, Board().cellSize * static_cast<float>(c.expectedCell.x), 0.01f);
    EXPECT_NEAR(p.z, Board().cellSize * static_cast<float>(c.expectedCell.y), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, BoardDropTest,
    ::testing::Values(DropCase{"OnTheBodyOfItsLevelMerges", Onto::Body, 1, kTarget, 2, 1},
                      DropCase{"OnTheBodyOfAnotherLevelGoesBack", Onto::Body, 2, kFrom, 1, 0},
                      DropCase{"OnAnEmptyCellMoves", Onto::Cell, 0, kTarget, 1, 0},
                      DropCase{"OutsideThePitTakesTheNearestCell", Onto::Outside, 0, kFrom, 1, 0}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

}  // namespace
