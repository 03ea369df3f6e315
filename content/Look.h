#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace content {

// One shared flat material per colour, so a level of a hundred boxes holds a handful of materials.
std::shared_ptr<engine::Material> FlatMaterial(const engine::Color& colour);

// A child object showing one primitive: placed, scaled and coloured in its parent's frame.
engine::GameObject& Shape(const std::string& name, engine::Transform& parent, engine::PrimitiveType mesh,
                          engine::Vector3 localPosition, engine::Vector3 localScale, const engine::Color& colour);

// Adds the primitive renderer to an existing object.
engine::MeshRenderer& AddLook(engine::GameObject& object, engine::PrimitiveType mesh, const engine::Color& colour);

// The palette the levels are read by.
namespace Palette {
constexpr engine::Color PlayerTeam{0.20f, 0.42f, 0.86f, 1};
constexpr engine::Color EnemyTeam{0.82f, 0.22f, 0.18f, 1};
constexpr engine::Color Skin{0.96f, 0.78f, 0.62f, 1};
constexpr engine::Color Wood{0.55f, 0.36f, 0.18f, 1};
constexpr engine::Color Iron{0.62f, 0.64f, 0.68f, 1};
constexpr engine::Color Gold{0.95f, 0.78f, 0.20f, 1};
constexpr engine::Color Stone{0.58f, 0.56f, 0.52f, 1};
constexpr engine::Color DarkStone{0.40f, 0.39f, 0.37f, 1};
constexpr engine::Color Grass{0.33f, 0.55f, 0.25f, 1};
constexpr engine::Color Bomb{0.12f, 0.12f, 0.14f, 1};
constexpr engine::Color Horse{0.45f, 0.30f, 0.18f, 1};
constexpr engine::Color Balloon{0.95f, 0.55f, 0.15f, 1};
constexpr engine::Color Dot{1, 1, 1, 1};
constexpr engine::Color Trousers{0.30f, 0.25f, 0.24f, 1};
constexpr engine::Color Leather{0.42f, 0.26f, 0.14f, 1};
constexpr engine::Color Hair{0.36f, 0.22f, 0.12f, 1};
constexpr engine::Color Eye{0.08f, 0.06f, 0.07f, 1};
constexpr engine::Color String{0.95f, 0.93f, 0.86f, 1};
constexpr engine::Color DarkIron{0.36f, 0.37f, 0.41f, 1};
constexpr engine::Color SkyTop{0.27f, 0.56f, 0.95f, 1};
constexpr engine::Color SkyHorizon{0.80f, 0.91f, 0.99f, 1};
constexpr engine::Color Meadow{0.34f, 0.54f, 0.26f, 1};
constexpr engine::Color Cloud{1, 1, 1, 1};
}  // namespace Palette

}  // namespace content
