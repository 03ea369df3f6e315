#pragma once
#include "engine/core/GameObject.h"

class Initer;

namespace content {

// The merge phase's panel on the canvas: the buy button with its price, the start button, the
// pit button (shown while a pit is offered), the two crews' power and the next weapon's progress.
// The buttons and the pit offer leave once the battle starts.
engine::GameObject& BuildMergePanel(engine::Transform& canvas, Initer& initer);

}  // namespace content
