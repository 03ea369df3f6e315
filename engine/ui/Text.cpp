/*
 * Turns a string into a row of items (characters and inline sprites), breaks the row into lines
 * and emits a quad for what is visible. Layout rebuilds the items when an input it remembers has
 * changed and LayoutAt breaks and places them at one size; drawing and the size queries both start
 * with Layout. The line lists are shared scratch that a measuring pass overwrites, so a placing
 * pass at usedSize has to follow before they are read as the drawn lines.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextLabel.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {
constexpr float kIconAdvance = 1.1f;  // inline icons, in font sizes
// A square icon is one font size wide inside an advance of 1.1, which leaves 0.05 of a font size
// free on either side.
constexpr float kIconSize = 1.0f;
}  // namespace

// Breaks the items into lines at this size and returns the block's height; with place it also
// fills placed and ink. Item advances are stored at the bake size and scaled by s, so trying
// another size needs no new items. A maxWidth of 0 turns wrapping off.
float Text::LayoutAt(float size, float maxWidth, bool place, const Rect& r) {
    Font& font = Font::Default();
    const float s = size / Font::kBakeSize;
    lineEnds.clear();
    lineWidths.clear();
    // Lines first: break at the last space that fits, else before the character that overflows.
    float width = 0;
    int lastSpace = -1;
    float widthAtSpace = 0;
    const int n = static_cast<int>(items.size());
    int lineStart = 0;
    for (int i = 0; i < n; ++i) {
        const Item& it = items[i];
        const float adv = it.advance * s;
        const bool isSpace = !it.sprite && it.codepoint == ' ';
        // A space may hang over the edge without causing a break. The first item of a line never
        // breaks either, so a rect narrower than one character still takes one per line instead of
        // making empty lines. The 0.01 absorbs rounding.
        if (maxWidth > 0 && width + adv > maxWidth + 0.01f && !isSpace && i > lineStart) {
            if (lastSpace >= lineStart) {
                lineEnds.push_back(lastSpace);  // the space itself is dropped
                lineWidths.push_back(widthAtSpace);
                lineStart = lastSpace + 1;
                width = 0;
                // The items after the space move down and are measured again: in "ab cd" with d
                // overflowing, the line ends at 2, the next starts at 3 and its width is that of c
                // before d is added.
                for (int k = lineStart; k < i; ++k) width += items[k].advance * s;
            } else {
                lineEnds.push_back(i);
                lineWidths.push_back(width);
                lineStart = i;
                width = 0;
            }
            lastSpace = -1;
        }
        if (isSpace) {
            lastSpace = i;
            // Taken before the space is added, so a line that wraps here is aligned without it.
            widthAtSpace = width;
        }
        width += adv;
        if (it.breakAfter) {
            lineEnds.push_back(i + 1);
            lineWidths.push_back(width);
            lineStart = i + 1;
            width = 0;
            lastSpace = -1;
        }
    }
    // The rest becomes the last line. No items at all still count as one line, but a break after
    // the last item adds no empty line.
    if (lineStart < n || lineEnds.empty()) {
        lineEnds.push_back(n);
        lineWidths.push_back(width);
    }
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * s * lineSpacing;
    // The gap lies between lines, so the one under the last line is taken off: with ascent 80,
    // descent -20 and gap 10 at scale 1, two lines are 2 * 110 - 10 = 210 high.
    const float blockHeight = lineHeight * static_cast<float>(lineEnds.size()) - font.lineGap() * s * lineSpacing;
    if (!place) return blockHeight;

    const int a = static_cast<int>(alignment);
    // The alignment's value is row * 3 + column, rows from the top and columns from the left: 5 is
    // row 1, column 2, the middle right.
    const int column = a % 3, row = a / 3;
    float top = r.yMax();
    if (row == 1) top = r.center().y + blockHeight * 0.5f;
    if (row == 2) top = r.y + blockHeight;
    placed.clear();
    ink = {0, 0, 0, 0};
    // The bounds start inside out, so with nothing visible ix1 stays below ix0 and ink remains
    // empty.
    float ix0 = 1e30f, iy0 = 1e30f, ix1 = -1e30f, iy1 = -1e30f;
    int begin = 0;
    for (size_t line = 0; line < lineEnds.size(); ++line) {
        const int end = lineEnds[line];
        // A wrapped line does not count the space it broke at.
        float x = r.x;
        if (column == 1) x = r.center().x - lineWidths[line] * 0.5f;
        if (column == 2) x = r.xMax() - lineWidths[line];
        const float baseline = top - font.ascent() * s - static_cast<float>(line) * lineHeight;
        for (int i = begin; i < end; ++i) {
            const Item& it = items[i];
            if (it.sprite) {
                const float cx = x + it.advance * s * 0.5f;
                // The icon is centred a little above the baseline: at size 50 its centre is 16 up
                // and it reaches from -9 to 41.
                const float cy = baseline + size * 0.32f;
                const float aspect = it.sprite->height > 0 ? static_cast<float>(it.sprite->width) / static_cast<float>(it.sprite->height) : 1;
                const float h = size * kIconSize, w = h * aspect;
                placed.push_back({0, it.sprite, {cx - w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}, it.color});
            } else if (it.codepoint != ' ' && it.codepoint != '\n') {
                const Font::Glyph& g = font.GetGlyph(it.codepoint);
                // A glyph without a picture gets no quad, but its advance still moves x below.
                if (g.width > 0) {
                    placed.push_back({it.codepoint, nullptr, {x + g.x0 * s, baseline + g.y0 * s},
                                      {x + g.x1 * s, baseline + g.y1 * s}, it.color});
                    // Ink without the field's padding.
                    const float pad = static_cast<float>(Font::kPadding) * s;
                    ix0 = std::min(ix0, x + g.x0 * s + pad);
                    iy0 = std::min(iy0, baseline + g.y0 * s + pad);
                    ix1 = std::max(ix1, x + g.x1 * s - pad);
                    iy1 = std::max(iy1, baseline + g.y1 * s - pad);
                }
            }
            if (it.sprite) {
                const Placed& p = placed.back();
                ix0 = std::min(ix0, p.lo.x);
                iy0 = std::min(iy0, p.lo.y);
                ix1 = std::max(ix1, p.hi.x);
                iy1 = std::max(iy1, p.hi.y);
            }
            x += it.advance * s;
        }
        begin = end;
        // Skip the space a wrap broke at.
        if (begin < static_cast<int>(items.size()) && !items[begin].sprite && items[begin].codepoint == ' ' &&
            line + 1 < lineEnds.size())
            ++begin;
    }
    if (ix1 > ix0) ink = {ix0, iy0, ix1 - ix0, iy1 - iy0};
    return blockHeight;
}

void Text::Layout(const Rect& r) {
    // These remembered values decide whether the old quads are kept. A new field that affects the
    // layout has to be compared here and stored below, or a change to it would not show.
    if (laidText == text && laidSize == fontSize && laidW == r.width && laidH == r.height && laidColor == color &&
        laidAlign == alignment && laidWrap == enableWordWrapping && laidRich == richText &&
        laidAuto == enableAutoSizing && laidSpacing == lineSpacing && laidMin == fontSizeMin &&
        laidMax == fontSizeMax)
        return;
    laidText = text;
    laidSize = fontSize;
    laidW = r.width;
    laidH = r.height;
    laidColor = color;
    laidAlign = alignment;
    laidWrap = enableWordWrapping;
    laidRich = richText;
    laidAuto = enableAutoSizing;
    laidSpacing = lineSpacing;
    laidMin = fontSizeMin;
    laidMax = fontSizeMax;

    Font& font = Font::Default();
    items.clear();
    auto addText = [&](std::string_view t, Color c) {
        uint32_t prev = 0;
        for (size_t i = 0; i < t.size();) {
            const uint32_t cp = NextCodepoint(t, i);
            if (cp == '\n') {
                // A newline is a flag on the item before it, not an item. At the very start there
                // is none, so a space of zero width carries the flag and the first line is empty.
                if (!items.empty()) items.back().breakAfter = true;
                else items.push_back({' ', nullptr, c, 0, true});
                prev = 0;
                continue;
            }
            // Kerning depends on the pair, so it is added to the previous item's advance once the
            // next character is known. prev starts at 0 in each call and after a newline, so pairs
            // across runs or lines get none.
            if (prev && !items.empty()) items.back().advance += font.Kerning(prev, cp);
            items.push_back({cp, nullptr, c, font.GetGlyph(cp).advance, false});
            prev = cp;
        }
    };
    if (richText) {
        ParseRichText(text, color, runs);
        for (const RichRun& run : runs) {
            if (run.kind == TextRun::Kind::Text) {
                addText(run.text, run.color);
            } else if (run.kind == TextRun::Kind::Sprite) {
                const Sprite* sp = UIAtlas::Inline(run.sprite);
                // The advance is in bake units like a glyph's, so scaling by s gives 1.1 font
                // sizes. A name the atlas does not know adds nothing.
                if (sp) items.push_back({0, sp, run.color, kIconAdvance * Font::kBakeSize, false});
            } else if (!items.empty()) {
                items.back().breakAfter = true;
            } else {
                items.push_back({' ', nullptr, run.color, 0, true});
            }
        }
    } else {
        addText(text, color);
    }

    const float maxWidth = enableWordWrapping ? r.width : 0;
    usedSize = fontSize;
    if (enableAutoSizing) {
        // The largest size in [min, max] whose block fits the rect, to a tenth of a unit.
        float lo = std::min(fontSizeMin, fontSizeMax), hi = fontSizeMax;
        auto fits = [&](float size) {
            const float h = LayoutAt(size, maxWidth, false, r);
            float widest = 0;
            for (float w : lineWidths) widest = std::max(widest, w);
            return h <= r.height + 0.01f && widest <= r.width + 0.01f;
        };
        if (fits(hi)) {
            usedSize = hi;
        } else {
            // Halves the range, with lo moving up to sizes that fit and hi down to ones that do
            // not: 20 to 100 takes 10 steps to get below 0.1. If no tried size fits, the minimum
            // is used although the text overflows.
            for (int k = 0; k < 12 && hi - lo > 0.1f; ++k) {
                const float mid = (lo + hi) * 0.5f;
                (fits(mid) ? lo : hi) = mid;
            }
            usedSize = lo;
        }
    }
    // The trials above left the lines of the last size tried, so the chosen size is laid out
    // again.
    LayoutAt(usedSize, maxWidth, true, r);
}

float Text::preferredWidth() {
    const Rect r = rectTransform().rect();
    Layout(r);
    // Measures at fontSize without wrapping, whatever auto-sizing chose, so the width is that of
    // the longest line between forced breaks.
    LayoutAt(fontSize, 0, false, r);
    float widest = 0;
    for (float w : lineWidths) widest = std::max(widest, w);
    LayoutAt(usedSize, enableWordWrapping ? r.width : 0, true, r);  // back to what is drawn
    return widest;
}

// Measures at fontSize without wrapping, so forced breaks alone add lines; the last LayoutAt
// restores the drawn layout.
float Text::preferredHeight() {
    const Rect r = rectTransform().rect();
    Layout(r);
    LayoutAt(fontSize, 0, false, r);
    const float h = LayoutAt(fontSize, 0, false, r);
    LayoutAt(usedSize, enableWordWrapping ? r.width : 0, true, r);
    return h;
}

float Text::renderedFontSize() {
    Layout(rectTransform().rect());
    return usedSize;
}

Rect Text::inkRect() {
    Layout(rectTransform().rect());
    return ink;
}

Rect Text::screenInkRect() {
    const Rect k = inkRect();
    if (k.width <= 0) return {0, 0, 0, 0};
    const Affine m = rectTransform().LocalToScreen();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // The element may be rotated, so the four corners are mapped and the upright box around them
    // is returned.
    for (Vector2 p : {Vector2(k.x, k.y), Vector2(k.x, k.yMax()), Vector2(k.xMax(), k.y), Vector2(k.xMax(), k.yMax())}) {
        const Vector2 q(m * glm::vec3(p, 1));
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

int Text::lineCount() {
    Layout(rectTransform().rect());
    return static_cast<int>(lineEnds.size());
}

// Draws in three passes over the placed quads: shadows, outlines, then the faces. Finishing one
// pass before the next keeps a character's outline from covering its neighbour's face.
void Text::Populate(UIMesh& mesh, const Affine& m, const Rect& r, float groupAlpha) {
    if (text.empty() || !Font::Default().loaded()) return;
    Layout(r);
    if (placed.empty()) return;
    const Color tintNow = tint();
    const float alphaNow = groupAlpha;
    auto finalColor = [&](Color c) {
        return Color{c.r * tintNow.r, c.g * tintNow.g, c.b * tintNow.b, c.a * tintNow.a * alphaNow};
    };
    mesh.SetTexture(nullptr);
    const float size = static_cast<float>(UIAtlas::kSize);
    auto emit = [&](const Placed& p, Vector2 offset, Color c, float edge) {
        Vector2 uvLo, uvHi;
        if (p.sprite) {
            uvLo = p.sprite->uv0();
            uvHi = p.sprite->uv1();
        } else {
            Font& font = Font::Default();
            // A glyph that gets no room in the atlas is left out of the mesh, and the rest of the
            // text is still drawn.
            if (!font.Place(p.codepoint)) return;
            const Font::Glyph& g = font.GetGlyph(p.codepoint);
            uvLo = {static_cast<float>(g.atlasX) / size, static_cast<float>(g.atlasY) / size};
            uvHi = {static_cast<float>(g.atlasX + g.width) / size, static_cast<float>(g.atlasY + g.height) / size};
        }
        // The offset is added before the matrix, so a shadow turns and scales with the element.
        const Vector2 lo = p.lo + offset, hi = p.hi + offset;
        const Vector2 q[4] = {Vector2(m * glm::vec3(lo, 1)), Vector2(m * glm::vec3(lo.x, hi.y, 1)),
                              Vector2(m * glm::vec3(hi, 1)), Vector2(m * glm::vec3(hi.x, lo.y, 1))};
        const Vector2 uv[4] = {uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}};
        mesh.Quad(q, uv, c, p.sprite ? 0 : edge);
    };
    // The edge value at the glyph's own outline. Growing the shape lowers it in proportion,
    // reaching 0 at kPadding bake pixels: with a padding of 8, a growth of 4 gives (128 - 64) /
    // 255.
    constexpr float kEdge = 128.0f / 255.0f;
    if (shadow && shadowColor.a > 0) {
        // outlineWidth is a fraction of the font size, capped at 0.11. The shadow grows by it even
        // when the outline itself is transparent.
        const float grow = std::min(outlineWidth, 0.11f) * Font::kBakeSize;
        for (const Placed& p : placed) {
            Color c = shadowColor;
            // The character's own alpha fades its shadow too: 0.5 on a shadow of 0.5 gives 0.25
            // before the tint and group alpha.
            c.a *= p.color.a;
            emit(p, shadowOffset, finalColor(c), kEdge - grow * (128.0f / Font::kPadding) / 255.0f);
        }
    }
    if (outlineWidth > 0 && outlineColor.a > 0) {
        const float grow = std::min(outlineWidth, 0.11f) * Font::kBakeSize;  // bake pixels
        const float edge = kEdge - grow * (128.0f / Font::kPadding) / 255.0f;
        for (const Placed& p : placed) {
            if (p.sprite) continue;
            Color c = outlineColor;
            c.a *= p.color.a;
            emit(p, {0, 0}, finalColor(c), edge);
        }
    }
    for (const Placed& p : placed) {
        Color c = p.color;
        // A sprite with its own colours ignores the text's colour and takes just its alpha; the
        // tint still multiplies it in finalColor.
        if (p.sprite && !p.sprite->tintable) c = {1, 1, 1, p.color.a};
        emit(p, {0, 0}, finalColor(c), kEdge);
    }
}

}  // namespace engine
