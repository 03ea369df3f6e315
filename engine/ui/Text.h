#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/TextLabel.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct Sprite;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// A rich-text label of the canvas in the UI font. Tags: "<sprite=N>" (also <sprite index=N>)
// puts atlas icon N inline (UIAtlas::Inline: 15 the coin, 14 the ad mark), "<color=#rrggbb[aa]>"
// or a colour name ... "</color>" (nests), "\n" breaks the line; other tags (<b>, <size=..>)
// are dropped, and text that only looks like a tag stays as written. Lines wrap at spaces to
// the rect's width; with auto sizing the font shrinks (down to fontSizeMin) until the text
// fits the rect. Outline (a fraction of the font size, up to about 0.1) and drop shadow come
// from the glyphs' distance fields. Sizes are canvas units.
//
//   auto& t = engine::UI::CreateElement("Coins", parent).AddComponent<engine::Text>();
//   t.text = "+250<sprite=15>";
//   t.fontSize = 64;
//   t.outlineWidth = 0.08f;
class Text final : public Graphic {
public:
    std::string text;
    float fontSize = 48;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool enableWordWrapping = true;
    bool richText = true;
    float lineSpacing = 1;  // times the font's line height
    bool enableAutoSizing = false;
    float fontSizeMin = 18;
    float fontSizeMax = 72;  // auto sizing starts here
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.45f};
    Vector2 shadowOffset{3, -5};

    Text() { raycastTarget = false; }

    // The width and height the text takes unwrapped at fontSize (layout groups, content fit).
    float preferredWidth();
    float preferredHeight();
    // The font size the last layout used (differs from fontSize with auto sizing).
    float renderedFontSize();
    // Where the ink goes, in local units; empty (zero size) when nothing shows.
    Rect inkRect();
    // The same in screen pixels (axis-aligned around the transformed ink).
    Rect screenInkRect();
    int lineCount();

    void Populate(UIMesh& mesh, const Affine& toScreen, const Rect& r, float groupAlpha) override;

private:
    struct Item {
        uint32_t codepoint = 0;
        const Sprite* sprite = nullptr;
        Color color;
        float advance = 0;
        bool breakAfter = false;  // a line break follows
    };
    struct Placed {
        uint32_t codepoint = 0;
        const Sprite* sprite = nullptr;
        Vector2 lo, hi;  // local units
        Color color;
    };
    void Layout(const Rect& r);
    float LayoutAt(float size, float maxWidth, bool place, const Rect& r);

    std::vector<RichRun> runs;  // kept with its capacity: a changing label parses without allocating
    std::vector<Item> items;
    std::vector<Placed> placed;
    std::vector<int> lineEnds;
    std::vector<float> lineWidths;
    // The inputs of the last layout, so an unchanged label is not laid out again.
    std::string laidText;
    float laidSize = -1, laidW = -1, laidH = -1, usedSize = 0;
    Color laidColor;
    TextAnchor laidAlign = TextAnchor::MiddleCenter;
    bool laidWrap = true, laidRich = true, laidAuto = false;
    float laidSpacing = 1, laidMin = 0, laidMax = 0;
    Rect ink;
};

}  // namespace engine
