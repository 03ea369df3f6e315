#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content {

// The developer tools of a developer build (the configuration's devBuild): a small "DEV" button
// in the top left corner opens the developer canvas (level drop-down with its "Go" button, the
// coins field with its "Add" button, a close button); the frame-rate label sits over it all.
// The button goes on `hud`, the canvas on `windows`; returns the button.
engine::GameObject& BuildDevTools(engine::Transform& hud, engine::Transform& windows);

}  // namespace content
