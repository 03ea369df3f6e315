#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {
// The chest screen: nine chests before their own camera, the key counter, the money counter and
// the buttons; hidden until the UI manager opens it, which it is handed to at the scene's start.
engine::GameObject& BuildChestScreen(engine::Transform& parent);
// The reward card that pops out of an opened chest.
void RegisterChestTemplates();
}  // namespace content
