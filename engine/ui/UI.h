#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Image;
class Text;
class Button;

// Builders of the common UI pieces for content code. Every element gets a RectTransform
// (centred anchors, 100 x 100 units) and is a child of `parent`.
namespace UI {

GameObject& CreateCanvas(const std::string& name, int sortingOrder = 0);
GameObject& CreateElement(const std::string& name, Transform& parent);
// An image of the named atlas sprite (empty name: a plain rectangle), sliced when the sprite
// has a border.
Image& CreateImage(const std::string& name, Transform& parent, const std::string& sprite = "",
                   Color color = Color::White());
Text& CreateText(const std::string& name, Transform& parent, const std::string& text, float fontSize = 48,
                 Color color = Color::White());
// A rounded "button" image with a centred label child "Label" (none when `label` is empty).
Button& CreateButton(const std::string& name, Transform& parent, const std::string& label = "",
                     Color color = Color::White(), const std::string& sprite = "button");

}  // namespace UI

}  // namespace engine
