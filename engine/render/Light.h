#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

enum class LightType { Directional };

// The sun: shines along the object's forward.
class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.6f;  // 1 = shadowed surfaces get ambient light only

    Vector3 direction() const { return transform().forward(); }
};

}  // namespace engine
