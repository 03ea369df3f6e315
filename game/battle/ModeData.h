#pragma once
#include <string>

#include "engine/core/Math.h"

// One fixed view of the battle camera.
struct ModeData {
    std::string name;
    engine::Vector3 pos{0, 0, 0};             // view position
    engine::Vector3 rot{0, 0, 0};             // Euler angles of the view, degrees
    engine::Vector3 offcet{0, 0, 0};          // offset from a followed target
    engine::Vector3 constantOffcet{0, 0, 0};  // added to pos
    float speedAdd = 1;                       // speed factor of the view
};
