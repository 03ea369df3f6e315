// The merge phase through the real renderer: a full board with every archer on its cell under
// the panel's buttons, and an archer carried by the finger over the cell where it will land.
#include <set>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/battle/ArrowmanData.h"
#include "game/battle/Arrowman.h"
#include "game/merge/Merger.h"
#include "tests/render/BattleGameFixture.h"

using namespace engine;
using battle_render::Shaded;
using battle_render::Tap;

namespace {

RectTransform* PanelRect(const std::string& name) {
    for (Button* b : Runtime::FindObjectsOfType<Button>())
        if (b->gameObject().name == name) return b->GetComponent<RectTransform>();
    return nullptr;
}

Text* Label(const std::string& objectName) {
    for (Text* t : Runtime::FindObjectsOfType<Text>())
        if (t->gameObject().name == objectName) return t;
    return nullptr;
}

// The middle of an archer's body, where a finger presses it.
Vector3 Body(const ArrowmanData& unit) {
    if (const auto* body = unit.GetComponent<CapsuleCollider>()) return unit.transform().TransformPoint(body->center);
    return unit.transform().position() + Vector3(0, 1, 0);
}

// Where its body mesh is drawn: the front row's heads may cover the middle of the back row.
Vector3 Drawn(const Arrowman& man) { return man.renderer->transform().position(); }

Vector3 CellTop(const Merger& board, Vector2Int cell) {
    return board.Holder()->TransformPoint(
        Vector3(board.cellSize * static_cast<float>(cell.x), 0, board.cellSize * static_cast<float>(cell.y)));
}

Vector2 OnScreen2(const Camera& cam, const Vector3& world) {
    const Vector3 s = cam.WorldToScreenPoint(world);
    return {s.x, s.y};
}

class MergeBoardPictureTest : public BattleRenderTest {
protected:
    void SetUp() override {
        BattleRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The first level's crew for a player past the merge lesson, so every drop counts.
        game = std::make_unique<RealGame>(1);
        ASSERT_TRUE(game->WaitForLevel());
        game->Saves().SetPref(Prefs::CompletedLevels, PrefValue(2));
        game->Saves().SetPref(Prefs::TutorEnd, PrefValue(true));
        ASSERT_TRUE(game->StartAt(0));
        ASSERT_TRUE(battle_render::StepUntil(battle_render::LevelUp, 60));
        Runtime::StepFrames(60);  // the merge view glides into place
        ASSERT_TRUE(Merger::Instance);
        ASSERT_EQ(CameraFollow::Instance->GetMode(), CameraMode::Merge);
    }

    Merger& Board() { return *Merger::Instance; }

    // A probe of the panel's button colour beside its label, a fifth of its width from the left.
    static Color ButtonFace(const Picture& pic, const RectTransform& rt) {
        const auto c = rt.GetWorldCorners();
        const float x = c[0].x + (c[2].x - c[0].x) * 0.12f, y = (c[0].y + c[1].y) * 0.5f;
        return pic.At(static_cast<int>(x), static_cast<int>(y));
    }
};

TEST_F(MergeBoardPictureTest, FullBoardShowsEveryArcherOnItsCellUnderThePanel) {
    game->Saves().SetPref(Prefs::Points, PrefValue(100000));
    RectTransform* buy = PanelRect("BuyButton");
    RectTransform* start = PanelRect("StartButton");
    ASSERT_NE(buy, nullptr);
    ASSERT_NE(start, nullptr);
    Runtime::StepFrames(60);  // the buy button sees the coins and fades to its colour
    EXPECT_TRUE(Dominant(ButtonFace(Shot("merge_buy_ready"), *buy), 1))
        << "the buy button is green while a cell is free and the coins last";
    for (int taps = 0; taps < 20 && Board().IsCanPlaceUnit(); ++taps) {
        Tap(buy->screenPosition());
        Runtime::StepFrames(6);
    }
    ASSERT_FALSE(Board().IsCanPlaceUnit()) << "the buy button never filled the board";
    Runtime::StepFrames(60);  // the bought archers' jumps settle

    std::set<std::pair<int, int>> cells;
    int power = 0;
    for (const auto& h : Board().unitPoses) {
        ASSERT_TRUE(h);
        cells.insert({h->pos.x, h->pos.y});
        power += h->GetPower(false);
    }
    EXPECT_EQ(cells.size(), Board().unitPoses.size()) << "one archer per cell";
    EXPECT_GE(cells.size(), 6u);

    Camera& cam = *Camera::main();
    const Picture pic = Shot("merge_full_board");
    for (const auto& h : Board().unitPoses) {
        const Arrowman* man = h->GetComponent<Arrowman>();
        ASSERT_TRUE(man && man->renderer);
        const Vector3 s = cam.WorldToScreenPoint(Drawn(*man));
        ASSERT_TRUE(OnScreen(s, 8)) << "archer on cell " << h->pos.x << ", " << h->pos.y << " is off screen";
        EXPECT_TRUE(Shaded(pic.At(s), man->renderer->GetEffectiveColor()))
            << "archer on cell " << h->pos.x << ", " << h->pos.y;
    }
    // Below the board: the buy button greys out once no cell is free; the start button is orange.
    const Color grey = ButtonFace(pic, *buy);
    EXPECT_TRUE(std::fabs(grey.r - grey.g) < 0.05f && std::fabs(grey.g - grey.b) < 0.05f && grey.r > 0.3f)
        << "buy button (" << grey.r << ", " << grey.g << ", " << grey.b << ")";
    const Color fight = ButtonFace(pic, *start);
    EXPECT_TRUE(fight.r > 0.7f && fight.r > fight.g + 0.2f && fight.g > fight.b + 0.15f)
        << "start button (" << fight.r << ", " << fight.g << ", " << fight.b << ")";
    Text* ours = Label("PlayerPower");
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours->text, std::to_string(power)) << "the crew's power over the board";
}

TEST_F(MergeBoardPictureTest, DraggedArcherFloatsAboveTheBoardOverTheCellWhereItWillLand) {
    Merger& board = Board();
    Camera& cam = *Camera::main();
    // The first archer nearest the camera, carried to a free cell of the pit.
    ASSERT_FALSE(board.unitPoses.empty());
    ArrowmanData* unit = board.unitPoses.front().get();
    for (const auto& h : board.unitPoses)
        if (h->transform().position().x < unit->transform().position().x) unit = h.get();
    std::set<std::pair<int, int>> taken;
    for (const auto& h : board.unitPoses) taken.insert({h->pos.x, h->pos.y});
    ASSERT_TRUE(board.cells);
    std::optional<Vector2Int> free;
    for (const Vector2Int& c : *board.cells)
        if (!taken.count({c.x, c.y})) free = c;
    ASSERT_TRUE(free) << "no free cell on the first board";

    const Vector2 from = OnScreen2(cam, Body(*unit));
    const Vector2 to = OnScreen2(cam, CellTop(board, *free));
    Input::PointerDown(from);
    Runtime::StepFrames(8);
    ASSERT_EQ(board.selectedUnit.get(), unit) << "the press did not pick the archer up";
    for (int i = 1; i <= 20; ++i) {
        Input::PointerMove(from + (to - from) * (static_cast<float>(i) / 20));
        Runtime::Step();
    }
    Runtime::StepFrames(40);  // it catches up with the finger and the highlight turns green

    const Picture pic = Shot("merge_drag");
    ASSERT_EQ(board.selectedUnit.get(), unit);
    const Vector3 landing = CellTop(board, *free);
    const Vector3 at = unit->transform().position();
    EXPECT_NEAR(at.x, landing.x, 0.3f);
    EXPECT_NEAR(at.z, landing.z, 0.3f);
    EXPECT_GT(at.y, landing.y + 0.8f) << "carried above the board, not on it";
    const Arrowman* man = unit->GetComponent<Arrowman>();
    ASSERT_TRUE(man && man->renderer);
    EXPECT_TRUE(Shaded(pic.At(cam.WorldToScreenPoint(Drawn(*man))), man->renderer->GetEffectiveColor()))
        << "the carried archer is drawn where it floats";
    // The highlight under it marks the landing cell, uncovered beside the archer's feet.
    const Vector3 corner = board.Holder()->TransformPoint(
        Vector3(board.cellSize * (static_cast<float>(free->x) - 0.3f), 0, board.cellSize * (static_cast<float>(free->y) + 0.3f)));
    EXPECT_TRUE(Dominant(pic.At(cam.WorldToScreenPoint(corner)), 1)) << "green highlight on the landing cell";

    Input::PointerUp(to);
    Runtime::StepFrames(20);
    EXPECT_EQ(unit->pos, *free);
    EXPECT_FALSE(board.selectedUnit);
}

}  // namespace
