#pragma once
#include "engine/core/Component.h"

// Operations called from animation clips.
class AnimationsEvents final : public engine::Component {
public:
    void DisableGameobject();
};
