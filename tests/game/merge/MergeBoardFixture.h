#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Math.h"
#include "tests/support/TestGame.h"

class ArrowmanData;
class Merger;

// A level whose player side is a merge board of three pits, 2 x 3, 3 x 3 and 4 x 3 cells of
// size 1.5, with archer units of levels 1 to 3 only (so two level-3 archers cannot merge), and a
// camera straight above the board. The tutorial is over and two levels are completed unless a
// test says otherwise before Load. The pointer is driven through the engine's injected input.
class MergeBoardFixture : public ::testing::Test {
protected:
    struct Placed {
        int level;
        engine::Vector2Int cell;
    };

    void SetUp() override;
    void TearDown() override;

    // Builds the level with these archers on the board and runs its first frames.
    void Load(const std::vector<Placed>& archers);
    Merger& Board();
    ArrowmanData* At(engine::Vector2Int cell);  // the board's archer in that cell, or null
    int CountOfLevel(int level);

    engine::Vector2 ScreenOfCell(engine::Vector2Int cell);  // the middle of the cell's top
    engine::Vector2 ScreenOfArcher(const ArrowmanData& unit);
    // Presses on the archer and holds it for `frames` frames of `dt` seconds.
    void Press(const ArrowmanData& unit, int frames, float dt = 1.0f / 60);
    // Carries the held archer to the screen point, lets the board follow, then releases there.
    void CarryAndRelease(engine::Vector2 screen);
    // The whole drag of the archer in `from` onto the screen point.
    void Drag(engine::Vector2Int from, engine::Vector2 to);
    void Step(int frames = 1);

    std::unique_ptr<TestGame> game;
    nlohmann::json level;
};
