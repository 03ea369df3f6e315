#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

// The look the game's modal windows share: a full-screen dimmer and a cream panel with a soft
// shadow and its title on a ribbon over the top edge. The root is inactive; the caller wires the
// window's component and then activates it. Texts are keys of the language table.
struct ModalFrame {
    engine::GameObject* root = nullptr;  // stretched over its canvas
    engine::Image* dimmer = nullptr;
    engine::GameObject* panel = nullptr;  // what scales in and out
    engine::Text* title = nullptr;
};

ModalFrame BuildModalFrame(engine::Transform& canvas, const std::string& name, engine::Vector2 size,
                           const std::string& titleKey, engine::Color ribbon);

// A localised line of such a window in `colour`, shrunk to fit its box on one line; it takes no
// touches. The caller places it.
engine::Text& FrameText(engine::Transform& parent, const std::string& name, const std::string& key, float size,
                        engine::Color colour);

// A big button of such a window with its localised, outlined label; `anchor` in the panel.
engine::Button& FrameButton(engine::Transform& panel, const std::string& name, const std::string& key,
                            engine::Color colour, engine::Vector2 anchor, engine::Vector2 size);

}  // namespace content
