#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace content {

// A one-line label centred on `anchor` (fractions of the parent), with a dark outline and a soft
// drop shadow so it reads over sky and grass alike. Sizes are canvas units (1242 across).
engine::Text& OutlinedLabel(const std::string& name, engine::Transform& parent, const std::string& text,
                            engine::Vector2 anchor, float size, engine::Color colour);

}  // namespace content
