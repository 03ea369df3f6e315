/*
 * Paints icons and panels from signed distance functions into one pixel buffer and hands out the
 * rows below them to glyphs. Table() fixes name, place and painter of the sprites on first use, so
 * Get can answer without any pixels existing. The first call of Pixels or MutablePixels paints the
 * whole table through PaintSprite and marks all rows dirty; TakeDirty then passes the changed rows
 * on. Buffer, dirty range and glyph shelves live in the single AtlasState behind A(), which has no
 * locking.
 */
#include "engine/ui/UIAtlas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/core/Log.h"

namespace engine {

// uv0 and uv1 are the outer edges of the sprite's pixel rectangle: a 256-pixel icon at (256, 1280)
// runs from (0.125, 0.625) to (0.25, 0.75).
Vector2 Sprite::uv0() const {
    const float s = static_cast<float>(UIAtlas::kSize);
    return {static_cast<float>(x) / s, static_cast<float>(y) / s};
}
Vector2 Sprite::uv1() const {
    const float s = static_cast<float>(UIAtlas::kSize);
    return {static_cast<float>(x + width) / s, static_cast<float>(y + height) / s};
}

namespace {

// Signed distances in icon units: the icon spans -1..1 on both axes, y up; negative inside.
float Circle(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }
// `half` already includes the rounding, so a larger radius does not make the box bigger. With half
// 0.5 and radius 0.1 the point (0.7, 0) gives q = (0.3, -0.4), hence 0.3 + 0 - 0.1 = 0.2, its
// distance from the edge at 0.5.
float Box(Vector2 p, Vector2 c, Vector2 half, float radius = 0) {
    const Vector2 q = glm::abs(p - c) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    // Projects p onto the line and clamps to its ends, which gives the round caps. The ends a and
    // b must differ, or this divides by zero.
    const float h = Mathf::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - r;
}
// A triangle by its corners (any winding).
float Triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vector2 v0 = p - a, v1 = p - b, v2 = p - c;
    const Vector2 pq0 = v0 - e0 * Mathf::Clamp01(glm::dot(v0, e0) / glm::dot(e0, e0));
    const Vector2 pq1 = v1 - e1 * Mathf::Clamp01(glm::dot(v1, e1) / glm::dot(e1, e1));
    const Vector2 pq2 = v2 - e2 * Mathf::Clamp01(glm::dot(v2, e2) / glm::dot(e2, e2));
    // The sign of the corners' winding; multiplied into the side tests below, it makes both
    // windings give the same result.
    const float s = Mathf::Sign(e0.x * e2.y - e0.y * e2.x);
    // The component-wise min keeps the smallest squared distance to an edge in x, and in y a value
    // that is positive only when p is on the inner side of all three edges.
    const Vector2 d = glm::min(glm::min(Vector2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                        Vector2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                               Vector2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * Mathf::Sign(d.y);
}
// Five points of outer radius r; `inner` is the inner corners' radius.
float Star(Vector2 p, float r, float inner) {
    const Vector2 k1{0.809016994f, -0.587785252f};
    const Vector2 k2{-k1.x, k1.y};
    // Mirroring at x = 0 and then at the two k axes folds the five arms onto one, so a single edge
    // is left to measure.
    p.x = std::fabs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::fabs(p.x);
    p.y -= r;
    const float rf = inner / r;
    // The edge direction from the tip, scaled so that h = r lands exactly on the inner corner;
    // that is why h is clamped to r and not to 1.
    const Vector2 ba = rf * Vector2(-k1.y, k1.x) - Vector2(0, 1);
    const float h = Mathf::Clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    return glm::length(p - ba * h) * Mathf::Sign(p.y * ba.x - p.x * ba.y);
}
// Turns the sample point clockwise, so a shape drawn in the result appears turned
// counter-clockwise by `degrees`; a negative angle turns the shape clockwise.
Vector2 Rotate(Vector2 p, float degrees) {
    const float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * p.x + s * p.y, -s * p.x + c * p.y};
}

// Paints layers back to front with straight alpha; `px` is one pixel in icon units.
struct Painter {
    float px;
    Color out{0, 0, 0, 0};
    void Fill(float d, Color c) {
        // Coverage fades over one pixel around the edge: d = 0 gives 0.5, half a pixel inside
        // gives 1 and half a pixel outside 0.
        const float a = Mathf::Clamp01(0.5f - d / px) * c.a;
        // Besides saving work, this keeps oa above zero for the divisions below when the pixel is
        // still empty.
        if (a <= 0) return;
        const float oa = a + out.a * (1 - a);
        out.r = (c.r * a + out.r * out.a * (1 - a)) / oa;
        out.g = (c.g * a + out.g * out.a * (1 - a)) / oa;
        out.b = (c.b * a + out.b * out.a * (1 - a)) / oa;
        out.a = oa;
    }
    void Cut(float d) {  // clears what lies inside d
        // The reverse of Fill's coverage: alpha drops to 0 inside d and is halved on its edge. The
        // colour stays as it was.
        out.a *= Mathf::Clamp01(0.5f + d / px);
    }
};

const Color kWhite{1, 1, 1, 1};
const Color kGold{1.0f, 0.80f, 0.18f, 1};
const Color kGoldDark{0.86f, 0.54f, 0.07f, 1};
const Color kGoldLight{1.0f, 0.93f, 0.55f, 1};

using Shade = std::function<void(Painter&, Vector2)>;

void Coin(Painter& g, Vector2 p) {
    g.Fill(Circle(p, {0, -0.04f}, 0.9f), kGoldDark);
    g.Fill(Circle(p, {0, 0.03f}, 0.88f), kGold);
    // Taking the absolute distance to a circle and subtracting a width leaves a ring, here from
    // radius 0.59 to 0.69. The other icons use the same trick for arcs.
    g.Fill(std::fabs(Circle(p, {0, 0.03f}, 0.64f)) - 0.05f, kGoldDark);
    g.Fill(Star(p - Vector2(0, 0.03f), 0.4f, 0.18f), Color{0.95f, 0.66f, 0.1f, 1});
    // max() intersects two shapes, so the shine is the part of a ring left of a slanted line.
    g.Fill(std::max(std::fabs(Circle(p, {0, 0.03f}, 0.76f)) - 0.045f, p.x + p.y * 0.3f), Color{1, 1, 1, 0.55f});
}
void Key(Painter& g, Vector2 p) {
    const Vector2 q = Rotate(p, -45);
    auto shape = [&](Vector2 o) {
        float d = Circle(q, Vector2(-0.45f, 0) + o, 0.36f);
        d = std::min(d, Box(q, Vector2(0.25f, 0) + o, {0.45f, 0.1f}, 0.05f));
        d = std::min(d, Box(q, Vector2(0.55f, -0.16f) + o, {0.06f, 0.14f}, 0.03f));
        d = std::min(d, Box(q, Vector2(0.33f, -0.14f) + o, {0.06f, 0.12f}, 0.03f));
        // max() with a negated distance cuts a hole, here the one in the key's head.
        return std::max(d, -Circle(q, Vector2(-0.5f, 0) + o, 0.15f));
    };
    g.Fill(shape({0.02f, -0.05f}), kGoldDark);
    g.Fill(shape({0, 0}), kGold);
    g.Fill(std::max(std::fabs(Circle(q, {-0.45f, 0}, 0.27f)) - 0.03f, q.y - 0.02f), kGoldLight);
}
void Arrow(Painter& g, Vector2 p) {
    // In q the arrow lies along the x axis; its tip at (0.95, 0) ends up near (0.67, -0.67), so
    // the icon points to the lower right.
    const Vector2 q = Rotate(p, -45);
    const Color red{0.93f, 0.27f, 0.25f, 1};
    g.Fill(Triangle(q, {-0.4f, 0.05f}, {-0.95f, 0.34f}, {-0.78f, 0.05f}) - 0.03f, red);
    g.Fill(Triangle(q, {-0.4f, -0.05f}, {-0.95f, -0.34f}, {-0.78f, -0.05f}) - 0.03f, red);
    g.Fill(Segment(q, {-0.86f, 0}, {0.5f, 0}, 0.085f), Color{0.55f, 0.34f, 0.16f, 1});
    g.Fill(Triangle(q, {0.95f, 0}, {0.42f, 0.3f}, {0.42f, -0.3f}) - 0.03f, Color{0.62f, 0.67f, 0.75f, 1});
}
void Bomb(Painter& g, Vector2 p) {
    g.Fill(Segment(p, {0.32f, 0.42f}, {0.55f, 0.66f}, 0.05f), Color{0.55f, 0.38f, 0.2f, 1});
    g.Fill(Star(Rotate(p - Vector2(0.62f, 0.72f), 15), 0.24f, 0.1f), Color{1.0f, 0.62f, 0.1f, 1});
    g.Fill(Star(p - Vector2(0.62f, 0.72f), 0.12f, 0.06f), Color{1.0f, 0.95f, 0.5f, 1});
    g.Fill(Box(Rotate(p - Vector2(0.27f, 0.34f), -45), {0, 0}, {0.16f, 0.12f}, 0.03f), Color{0.3f, 0.32f, 0.38f, 1});
    // The body goes on after the fuse and the neck, so it covers their lower ends.
    g.Fill(Circle(p, {-0.1f, -0.14f}, 0.66f), Color{0.17f, 0.18f, 0.24f, 1});
    g.Fill(Circle(p, {-0.32f, 0.1f}, 0.14f), Color{1, 1, 1, 0.45f});
}
void Gear(Painter& g, Vector2 p) {
    const float sector = 2 * Mathf::PI / 8;
    const float a = std::atan2(p.y, p.x);
    // Folds the angle into one 45-degree sector centred on 0, so one box draws all eight teeth. An
    // angle of 45 degrees gives fmod(45 + 742.5, 45) - 22.5 = 0, the middle of a tooth. The 16
    // whole sectors added keep fmod's input positive, as atan2 goes down to -180.
    const float fa = std::fmod(a + sector * 16.5f, sector) - sector * 0.5f;
    const Vector2 q = glm::length(p) * Vector2(std::cos(fa), std::sin(fa));
    float d = std::min(Circle(p, {0, 0}, 0.62f), Box(q, {0.72f, 0}, {0.18f, 0.15f}, 0.05f));
    g.Fill(std::max(d, -Circle(p, {0, 0}, 0.26f)), kWhite);
}
void Sound(Painter& g, Vector2 p) {
    float d = Box(p, {-0.5f, 0}, {0.2f, 0.24f}, 0.05f);
    d = std::min(d, Triangle(p, {-0.45f, 0}, {0.02f, 0.62f}, {0.02f, -0.62f}));
    g.Fill(d, kWhite);
    // Two sound waves: rings trimmed to a wedge that opens to the right from x = 0.02.
    for (float r : {0.38f, 0.66f})
        g.Fill(std::max(std::fabs(Circle(p, {0.02f, 0}, r)) - 0.065f, std::fabs(p.y) - (p.x - 0.02f) * 1.1f), kWhite);
}
void Vibration(Painter& g, Vector2 p) {
    const float body = Box(p, {0, 0}, {0.3f, 0.6f}, 0.12f);
    g.Fill(std::max(body, -Box(p, {0, 0.02f}, {0.2f, 0.44f}, 0.04f)), kWhite);
    g.Fill(Circle(p, {0, -0.52f}, 0.04f), kWhite);
    for (float s : {-1.0f, 1.0f}) {
        g.Fill(Segment(p, {s * 0.52f, -0.28f}, {s * 0.52f, 0.28f}, 0.05f), kWhite);
        g.Fill(Segment(p, {s * 0.72f, -0.16f}, {s * 0.72f, 0.16f}, 0.05f), kWhite);
    }
}
void Close(Painter& g, Vector2 p) {
    g.Fill(std::min(Segment(p, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.13f), Segment(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.13f)),
           kWhite);
}
void Play(Painter& g, Vector2 p) { g.Fill(Triangle(p, {-0.4f, 0.6f}, {-0.4f, -0.6f}, {0.62f, 0}) - 0.08f, kWhite); }
void Ad(Painter& g, Vector2 p) {
    const float box = Box(p, {0, 0}, {0.9f, 0.64f}, 0.22f);
    const float tri = Triangle(p, {-0.24f, 0.34f}, {-0.24f, -0.34f}, {0.38f, 0}) - 0.04f;
    g.Fill(std::max(box, -tri), kWhite);
}
void Check(Painter& g, Vector2 p) {
    g.Fill(std::min(Segment(p, {-0.6f, 0.02f}, {-0.18f, -0.42f}, 0.14f), Segment(p, {-0.18f, -0.42f}, {0.62f, 0.46f}, 0.14f)),
           kWhite);
}
void Lock(Painter& g, Vector2 p) {
    // The shackle is the upper part of a ring; the two segments carry its ends down into the body,
    // which is painted last.
    g.Fill(std::max(std::fabs(Circle(p, {0, 0.2f}, 0.33f)) - 0.1f, -p.y + 0.1f), kWhite);
    g.Fill(Segment(p, {-0.33f, 0.05f}, {-0.33f, 0.22f}, 0.1f), kWhite);
    g.Fill(Segment(p, {0.33f, 0.05f}, {0.33f, 0.22f}, 0.1f), kWhite);
    const float body = Box(p, {0, -0.28f}, {0.55f, 0.42f}, 0.12f);
    g.Fill(std::max(body, -std::min(Circle(p, {0, -0.2f}, 0.1f), Box(p, {0, -0.38f}, {0.04f, 0.14f}))), kWhite);
}
void StarIcon(Painter& g, Vector2 p) {
    g.Fill(Star(p - Vector2(0, 0.05f), 0.88f, 0.42f) - 0.04f, kGoldDark);
    g.Fill(Star(p, 0.84f, 0.4f) - 0.04f, kGold);
    g.Fill(std::max(Star(p, 0.84f, 0.4f), p.x + 0.05f), Color{1, 1, 1, 0.3f});
}
void Chest(Painter& g, Vector2 p) {
    const Color wood{0.66f, 0.38f, 0.18f, 1}, woodDark{0.45f, 0.24f, 0.11f, 1};
    g.Fill(Box(p, {0, -0.3f}, {0.8f, 0.42f}, 0.08f), woodDark);
    g.Fill(Box(p, {0, -0.26f}, {0.74f, 0.36f}, 0.05f), wood);
    g.Fill(Box(p, {0, 0.32f}, {0.8f, 0.26f}, 0.2f), woodDark);
    g.Fill(Box(p, {0, 0.34f}, {0.74f, 0.2f}, 0.16f), wood);
    g.Fill(Box(p, {-0.48f, 0}, {0.08f, 0.66f}), kGold);
    g.Fill(Box(p, {0.48f, 0}, {0.08f, 0.66f}), kGold);
    g.Fill(Box(p, {0, 0}, {0.18f, 0.22f}, 0.05f), kGold);
    g.Fill(Circle(p, {0, 0.03f}, 0.06f), woodDark);
}
void Slash(Painter& g, Vector2 p) {
    g.Fill(Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.16f), Color{0.2f, 0.2f, 0.25f, 1});
    g.Fill(Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.1f), Color{0.95f, 0.3f, 0.28f, 1});
}
// A pointing hand, fingertip at (-0.18, 0.93): the tutorials' "press here".
void Hand(Painter& g, Vector2 p) {
    // `grow` widens every part by the same amount, so the first fill at 0.08 makes the dark
    // outline around the white hand.
    auto shape = [&](float grow) {
        float d = Segment(p, {-0.18f, 0.02f}, {-0.18f, 0.78f}, 0.15f + grow);
        d = std::min(d, Box(p, {0.06f, -0.34f}, {0.4f, 0.36f}, 0.22f) - grow);
        d = std::min(d, Segment(p, {0.1f, -0.04f}, {0.1f, 0.2f}, 0.13f + grow));
        d = std::min(d, Segment(p, {0.33f, -0.08f}, {0.33f, 0.12f}, 0.12f + grow));
        d = std::min(d, Segment(p, {-0.36f, -0.3f}, {-0.6f, 0.02f}, 0.12f + grow));
        return d;
    };
    g.Fill(shape(0.08f), Color{0.16f, 0.12f, 0.22f, 1});
    g.Fill(shape(0), kWhite);
    g.Fill(Box(p, {0.06f, -0.82f}, {0.34f, 0.12f}, 0.05f), Color{0.3f, 0.62f, 1.0f, 1});
    g.Fill(Circle(p, {-0.18f, 0.74f}, 0.06f), Color{1, 0.78f, 0.72f, 1});
}
// An icon switched off: crossed out, with a gap cut around the bar so it reads at any size.
Shade CrossedOut(void (*icon)(Painter&, Vector2)) {
    return [icon](Painter& g, Vector2 p) {
        icon(g, p);
        // Cutting with radius 0.2 and filling with 0.08 leaves a transparent gap of 0.12 on both
        // sides of the bar. The cut has to come after the icon and before the bar, or it would
        // erase the bar as well.
        g.Cut(Segment(p, {-0.72f, 0.72f}, {0.72f, -0.72f}, 0.2f));
        g.Fill(Segment(p, {-0.72f, 0.72f}, {0.72f, -0.72f}, 0.08f), kWhite);
    };
}

// Shapes for 128-pixel cells; `p` in -1..1, corners at the cell's edge less one pixel.
void Panel(Painter& g, Vector2 p) { g.Fill(Box(p, {0, 0}, {0.98f, 0.98f}, 0.62f), kWhite); }
void ButtonShape(Painter& g, Vector2 p) {
    g.Fill(Box(p, {0, 0}, {0.98f, 0.98f}, 0.62f), Color{0.72f, 0.72f, 0.72f, 1});
    // Both boxes end at y = 0.98, but the white one stops at -0.78 and the grey one at -0.98. The
    // 0.2 between them is the lip, about 13 pixels of a 128-pixel cell.
    g.Fill(Box(p, {0, 0.1f}, {0.98f, 0.88f}, 0.6f), kWhite);
    g.Fill(std::max(Box(p, {0, 0.1f}, {0.86f, 0.76f}, 0.5f), -p.y + 0.55f), Color{1, 1, 1, 0.0f});
}
void Pill(Painter& g, Vector2 p) { g.Fill(Box(p, {0, 0}, {0.98f, 0.98f}, 0.98f), kWhite); }
void Shadow(Painter& g, Vector2 p) {
    const float d = Box(p, {0, 0}, {0.5f, 0.5f}, 0.3f);
    // Falls from 1 at the inner box to 0 at a distance of 0.45, that is at 0.95, before the cell's
    // edge. Halfway out a = 0.5, which the smooth curve below turns into an alpha of 0.5 * 0.9 =
    // 0.45.
    const float a = 1 - Mathf::Clamp01(d / 0.45f);
    // A distance of -1 means full coverage for the whole cell, so the alpha alone draws the shape.
    g.Fill(-1, Color{0, 0, 0, a * a * (3 - 2 * a) * 0.9f});
}
void CircleShape(Painter& g, Vector2 p) { g.Fill(Circle(p, {0, 0}, 0.97f), kWhite); }
void Glow(Painter& g, Vector2 p) {
    const float a = 1 - Mathf::Clamp01(glm::length(p));
    g.Fill(-1, Color{1, 1, 1, a * a});
}
void Solid(Painter& g, Vector2) { g.Fill(-1, kWhite); }

struct Entry {
    Sprite sprite;
    Shade shade;
};

constexpr int kIcon = 256, kShape = 128;
// Row 0 is the bottom, so icon rows go down from 1792 through 1536 to 1280, shapes start at 1024
// and glyphs stay below 1020. Three rows hold 24 icons; a 25th would land on the shapes.
constexpr int kIconTop = UIAtlas::kSize - kIcon;       // first icon row
constexpr int kShapeRow = UIAtlas::kSize - 4 * kIcon;  // shapes under three rows of icons
constexpr int kGlyphTop = kShapeRow - 4;               // glyphs fill everything below

// Get hands out pointers into this vector, so it must not grow or be reordered once built.
std::vector<Entry>& Table() {
    static std::vector<Entry> table = [] {
        std::vector<Entry> t;
        auto icon = [&](const char* name, Shade s, bool tintable) {
            // The place follows from the number of entries so far, so icons have to be added
            // before any shape. The hand, i = 17, gets column 1 of the third row: (256, 1280).
            const int i = static_cast<int>(t.size());
            Sprite sp;
            sp.name = name;
            sp.x = (i % 8) * kIcon;
            sp.y = kIconTop - (i / 8) * kIcon;
            sp.width = sp.height = kIcon;
            sp.tintable = tintable;
            t.push_back({sp, std::move(s)});
        };
        icon("coin", Coin, false);
        icon("key", Key, false);
        icon("arrow", Arrow, false);
        icon("bomb", Bomb, false);
        icon("gear", Gear, true);
        icon("sound", Sound, true);
        icon("vibration", Vibration, true);
        icon("close", Close, true);
        icon("play", Play, true);
        icon("ad", Ad, true);
        icon("check", Check, true);
        icon("lock", Lock, true);
        icon("star", StarIcon, false);
        icon("chest", Chest, false);
        icon("slash", Slash, false);
        icon("sound_off", CrossedOut(Sound), true);
        icon("vibration_off", CrossedOut(Vibration), true);
        icon("hand", Hand, false);
        int column = 0;
        auto shape = [&](const char* name, Shade s, int w, int h, Vector4 border) {
            Sprite sp;
            sp.name = name;
            sp.x = column;
            sp.y = kShapeRow;
            sp.width = w;
            sp.height = h;
            sp.border = border;
            // Four empty pixels between shapes keep texture filtering from picking up a neighbour.
            column += w + 4;
            t.push_back({sp, std::move(s)});
        };
        // Corners are 0.62 of the half cell (40 px); the borders keep the whole curve.
        shape("panel", Panel, kShape, kShape, {44, 44, 44, 44});
        shape("button", ButtonShape, kShape, kShape, {44, 50, 44, 44});
        // The borders are half the height of 64, so the round ends stay whole and only the middle
        // 64 of 128 pixels stretches sideways.
        shape("pill", Pill, kShape, 64, {32, 32, 32, 32});
        t.back().sprite.roundEnds = true;
        shape("shadow", Shadow, kShape, kShape, {56, 56, 56, 56});
        shape("circle", CircleShape, kShape, kShape, {0, 0, 0, 0});
        shape("glow", Glow, kShape, kShape, {0, 0, 0, 0});
        shape("white", Solid, 8, 8, {0, 0, 0, 0});
        return t;
    }();
    return table;
}

struct AtlasState {
    std::vector<uint8_t> pixels;
    bool painted = false;
    // Changed rows, hi exclusive; the range is empty when dirtyHi <= dirtyLo.
    int dirtyLo = 0, dirtyHi = 0;
    // Shelf packing of glyphs from the bottom up.
    int shelfX = 0, shelfY = 2, shelfHeight = 0;
    std::set<std::string> missing;
    int generation = 0;
};
AtlasState& A() {
    static AtlasState a;
    return a;
}

// Runs the entry's painter once per pixel of its cell. A sprite that isn't square must be wider
// than tall: for the 128 x 64 pill x first spans -2..2, then the middle half collapses to 0 and
// the ends keep their curve in -1..1.
void PaintSprite(std::vector<uint8_t>& px, const Entry& e) {
    const Sprite& s = e.sprite;
    const int w = s.width, h = s.height;
    // Pixels stay square in icon units: the shorter side spans -1..1.
    const float unit = 2.0f / static_cast<float>(std::min(w, h));
    Painter g{unit};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            g.out = {0, 0, 0, 0};
            // The added 0.5 samples pixel centres, so the first column of a 256-pixel icon is at
            // about -0.996 and the picture stays symmetric.
            Vector2 p{(static_cast<float>(x) + 0.5f - w * 0.5f) * unit, (static_cast<float>(y) + 0.5f - h * 0.5f) * unit};
            // Stretched shapes (the pill) see themselves as a square with wide sides.
            if (w != h) p.x = p.x > 0 ? std::max(0.0f, p.x - (w - h) * 0.5f * unit) : std::min(0.0f, p.x + (w - h) * 0.5f * unit);
            e.shade(g, p);
            uint8_t* o = &px[(static_cast<size_t>(s.y + y) * UIAtlas::kSize + static_cast<size_t>(s.x + x)) * 4];
            // Premultiplied, so filtering never pulls in the black of empty pixels.
            o[0] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(g.out.r * g.out.a) * 255));
            o[1] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(g.out.g * g.out.a) * 255));
            o[2] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(g.out.b * g.out.a) * 255));
            o[3] = static_cast<uint8_t>(std::lround(Mathf::Clamp01(g.out.a) * 255));
        }
}

void EnsurePixels() {
    AtlasState& a = A();
    if (a.painted) return;
    a.painted = true;
    // Starts fully transparent, so the gaps and the unused glyph area have zero alpha.
    if (a.pixels.empty()) a.pixels.assign(static_cast<size_t>(UIAtlas::kSize) * UIAtlas::kSize * 4, 0);
    for (const Entry& e : Table()) PaintSprite(a.pixels, e);
    UIAtlas::MarkDirty(0, UIAtlas::kSize);
}

}  // namespace

const Sprite* UIAtlas::Get(const std::string& name) {
    for (const Entry& e : Table())
        if (name == e.sprite.name) return &e.sprite;
    // insert() reports true only for a name not seen before, which limits the warning to one per
    // name. Reset keeps this set.
    if (A().missing.insert(name).second) Log::Warning("UI atlas: no sprite \"" + name + "\"");
    return nullptr;
}

const Sprite* UIAtlas::Inline(int index) {
    // The position here is the number written in the text tag, so reordering would change existing
    // labels. 12, 13 and negative numbers fall through to null.
    static const char* const names[] = {"key",  "arrow", "bomb",  "gear",  "sound", "vibration", "close",
                                        "play", "check", "lock",  "star",  "chest"};
    if (index == 15) return Get("coin");
    if (index == 14) return Get("ad");
    if (index >= 0 && index < static_cast<int>(std::size(names))) return Get(names[index]);
    return nullptr;
}

const Sprite& UIAtlas::White() {
    // Can be cached for good because the table outlives Reset; it relies on Table() having a
    // "white" entry.
    static const Sprite* white = Get("white");
    return *white;
}

const std::vector<uint8_t>& UIAtlas::Pixels() {
    EnsurePixels();
    return A().pixels;
}

// Handing out the buffer marks nothing dirty, so whoever writes to it must call MarkDirty for the
// rows touched.
std::vector<uint8_t>& UIAtlas::MutablePixels() {
    EnsurePixels();
    return A().pixels;
}

bool UIAtlas::painted() { return A().painted; }

void UIAtlas::MarkDirty(int rowLo, int rowHi) {
    AtlasState& a = A();
    if (a.dirtyHi <= a.dirtyLo) {
        a.dirtyLo = rowLo;
        a.dirtyHi = rowHi;
    } else {
        // One range covers all changes, including untouched rows between them: 10..20 and then
        // 100..110 become 10..110.
        a.dirtyLo = std::min(a.dirtyLo, rowLo);
        a.dirtyHi = std::max(a.dirtyHi, rowHi);
    }
}

// Reading the range also empties it, so a change is reported to one caller only. With nothing
// changed the arguments are left alone.
bool UIAtlas::TakeDirty(int& rowLo, int& rowHi) {
    AtlasState& a = A();
    if (a.dirtyHi <= a.dirtyLo) return false;
    rowLo = a.dirtyLo;
    rowHi = a.dirtyHi;
    a.dirtyLo = a.dirtyHi = 0;
    return true;
}

// Fills shelves from left to right, each as high as its tallest glyph. Glyphs of 30 x 40 and 30 x
// 50 go to (0, 2) and (32, 2), and the next shelf starts at 2 + 50 + 2 = 54. Room is not given
// back singly, only by Reset.
bool UIAtlas::AllocateGlyph(int w, int h, int& x, int& y) {
    AtlasState& a = A();
    constexpr int gap = 2;
    // A glyph too wide for an empty shelf is refused before a new one is opened for it.
    if (w + gap > kSize) return false;
    if (a.shelfX + w + gap > kSize) {
        a.shelfY += a.shelfHeight + gap;
        a.shelfX = 0;
        a.shelfHeight = 0;
    }
    if (a.shelfY + h > kGlyphTop) return false;
    x = a.shelfX;
    y = a.shelfY;
    a.shelfX += w + gap;
    a.shelfHeight = std::max(a.shelfHeight, h);
    return true;
}

// The sprite table is left alone, so Sprite pointers stay valid, but glyph positions do not.
// Whoever stores those has to compare generation().
void UIAtlas::Reset() {
    AtlasState& a = A();
    a.pixels.clear();
    a.pixels.shrink_to_fit();
    a.painted = false;
    a.dirtyLo = a.dirtyHi = 0;
    a.shelfX = 0;
    a.shelfY = 2;
    a.shelfHeight = 0;
    ++a.generation;
}

int UIAtlas::generation() { return A().generation; }

}  // namespace engine
