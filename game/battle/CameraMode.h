#pragma once
#include <cstdint>

// Where the battle camera looks; other parts read it as the phase of the game.
enum class CameraMode : int32_t { Merge = 0, Player = 1, Arrow = 2, EnemyArrow = 3 };
