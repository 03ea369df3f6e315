#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// One piece of parsed rich text: a run of characters in one colour, an inline sprite, or a
// line break.
struct TextRun {
    enum class Kind { Text, Sprite, LineBreak } kind = Kind::Text;
    std::string text;  // UTF-8, for Text
    int sprite = -1;   // for Sprite
    Color color;
};

// Rich text: "<sprite=N>" (also <sprite index=N>) inline icons and "<color=#rrggbb[aa]>" ...
// "</color>" (nests). Other tags such as <b> or <size=..> are dropped; text that only
// looks like a tag (an unclosed '<') stays as written.
std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor);

// The same runs with their characters as views into `text`, written into `out` (cleared, its
// capacity kept): a label whose text changes every frame parses without allocating. Colours
// nest up to 16 deep; deeper tags replace the innermost colour.
struct RichRun {
    TextRun::Kind kind = TextRun::Kind::Text;
    std::string_view text;
    int sprite = -1;
    Color color;
};
void ParseRichText(std::string_view text, Color baseColor, std::vector<RichRun>& out);

// A line of text on screen. A world-space label sits where the main camera sees its object;
// a screen-space label at `screenPosition` (pixels, origin bottom left). The position is the
// anchor of the text block: its left edge, centre or right edge by `alignment`, and its
// vertical middle.
class TextLabel final : public Component {
public:
    std::string text;
    float fontSize = 36;  // pixels
    Color color = Color::Black();
    TextAlignment alignment = TextAlignment::Center;
    bool worldSpace = false;
    Vector2 screenPosition{0, 0};
    int sortingOrder = 0;  // labels draw in increasing order
    // A dark rim around the letters (its width a fraction of fontSize; 0 for none) so a label
    // reads over sky and grass alike. Inline sprites get none.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
};

}  // namespace engine
