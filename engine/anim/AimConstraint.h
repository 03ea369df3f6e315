#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Bends a bone towards its aim for the renderer; the game only sets the numbers.
class AimConstraint final : public Component {
public:
    Vector3 offset{0};  // extra rotation in degrees, per axis
    float weight = 1;   // 0 leaves the bone alone, 1 applies the constraint fully
};

}  // namespace engine
