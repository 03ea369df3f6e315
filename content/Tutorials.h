#pragma once

class Initer;
namespace engine {
class Transform;
}

namespace content {

// The tutorials' hints on the game canvas and the components that show them: the first level's
// hidden merge buttons and self-starting battle, the second level's buy-and-merge lesson, the
// aiming hand and hint arc, and the bomb tutorial's dimmer. Built after the merge panel, the
// side buttons and the battle buttons, which it looks up by name.
void BuildTutorials(engine::Transform& canvas, Initer& initer);

}  // namespace content
