/*
 * Turns an element's rect, sprite and colour into triangles on a UIMesh. Image::Populate settles
 * the colour, the uv corners and the aspect-corrected rect, then takes one of three ways: Sliced
 * for bordered sprites, RectQuad for whole or straight-cut pictures, RadialFan for round fills.
 * These helpers work in local or unit coordinates, and At applies the matrix only as vertices are
 * added. RawImage::Populate draws the same kind of quad with a texture of its own, set on the mesh
 * before the vertices that need it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderTexture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIMesh.h"

namespace engine {

namespace {

// The third coordinate of 1 lets the matrix's translation take part.
Vector2 At(const Affine& m, Vector2 p) { return Vector2(m * glm::vec3(p, 1)); }

// One quad from local rect corners with matching uv corners.
void RectQuad(UIMesh& mesh, const Affine& m, Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color c) {
    // Empty or inverted rects add nothing, so callers may pass a cut of zero width.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    const Vector2 p[4] = {At(m, lo), At(m, {lo.x, hi.y}), At(m, hi), At(m, {hi.x, lo.y})};
    const Vector2 uv[4] = {uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}};
    mesh.Quad(p, uv, c);
}

// The point where a ray from `c` at `angle` leaves the rect.
Vector2 Exit(const Rect& r, Vector2 c, float angle) {
    const Vector2 d{std::cos(angle), std::sin(angle)};
    // The nearest side in the ray's direction wins. The 1e-6 limits matter for rays along an edge:
    // from (0, 0) at 90 degrees the cosine is a tiny rounding error, and dividing by it could end
    // the ray at once instead of at (0, 1).
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    return c + d * std::max(t, 0.0f);
}

// A fan from `c` sweeping `sweep` radians (negative: clockwise) from `start`, clipped to the rect.
// Angles are taken in the rect's own 0..1 square, as fill images do, so half a turn covers
// half of any rect.
void RadialFan(UIMesh& mesh, const Affine& toScreen, const Rect& r, Vector2 centre, float start, float sweep,
               Vector2 uvLo, Vector2 uvHi, Color col) {
    if (std::fabs(sweep) < 1e-5f) return;
    Affine unitToLocal(1);
    unitToLocal[0][0] = r.width;
    unitToLocal[1][1] = r.height;
    unitToLocal[2] = glm::vec3(r.x, r.y, 1);
    const Affine m = toScreen * unitToLocal;
    const Rect unit{0, 0, 1, 1};
    // The centre goes through the inverse of unitToLocal; the lower limits keep an empty rect from
    // dividing by zero.
    const Vector2 c{(centre.x - r.x) / std::max(r.width, 1e-6f), (centre.y - r.y) / std::max(r.height, 1e-6f)};
    auto uvOf = [&](Vector2 p) { return uvLo + (uvHi - uvLo) * p; };
    // Steps small enough that each piece meets at most one corner of the square.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (Mathf::PI / 8))));
    Vector2 prev = Exit(unit, c, start);
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // A piece covers at most 22.5 degrees: a quarter turn takes 4 steps, a whole turn 16.
    for (int i = 1; i <= steps; ++i) {
        const float a0 = start + sweep * static_cast<float>(i - 1) / static_cast<float>(steps);
        const float a1 = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        const Vector2 next = Exit(unit, c, a1);
        // A corner between the two exits keeps the fan on the square's outline.
        for (const Vector2& k : corners) {
            const Vector2 dk = k - c;
            // When the fan's centre is this corner, there is no direction to it.
            if (glm::length(dk) < 1e-6f) continue;
            // atan2 gives -180 to 180 degrees, but a sweep may run beyond that, so the angle is
            // shifted by whole turns towards the piece. For a clockwise sweep of 324 degrees from
            // -90, the upper left corner at 135 becomes -225 and falls in the piece from -219.6 to
            // -241.2.
            float ak = std::atan2(dk.y, dk.x);
            const float lo = std::min(a0, a1), hi = std::max(a0, a1);
            while (ak < lo) ak += 2 * Mathf::PI;
            while (ak > hi) ak -= 2 * Mathf::PI;
            // The piece is split at the corner into two triangles. A corner that coincides with an
            // exit is left out, as the exit already lies there.
            if (ak > lo + 1e-5f && ak < hi - 1e-5f) {
                mesh.Triangle(At(m, c), At(m, prev), At(m, k), uvOf(c), uvOf(prev), uvOf(k), col);
                prev = k;
            }
        }
        mesh.Triangle(At(m, c), At(m, prev), At(m, next), uvOf(c), uvOf(prev), uvOf(next), col);
        prev = next;
    }
}

// The nine pieces of a sliced sprite over `r`, each cut to `clip` (uv cut alike).
void Sliced(UIMesh& mesh, const Affine& m, const Rect& r, const Sprite& s, Vector2 uvLo, Vector2 uvHi, Color c,
            const Rect& clip, float pixelsPerUnitMultiplier) {
    const Vector2 lo{r.x, r.y}, hi{r.xMax(), r.yMax()};
    float k = 1.0f / std::max(pixelsPerUnitMultiplier, 1e-3f);
    // Scales the bottom and top borders to fill the shorter side: borders of 20 and 20 in a rect
    // of 300 by 60 give k = 1.5, so each becomes 30 and the middle row vanishes.
    if (s.roundEnds) k = std::min(r.width, r.height) / std::max(s.border.y + s.border.w, 1.0f);
    // Borders shrink together when the rect is smaller than both of them.
    float bl = s.border.x * k, bb = s.border.y * k, br = s.border.z * k, bt = s.border.w * k;
    // Borders of 30 and 30 in a width of 40 become 20 each, which keeps the inner edges from
    // crossing.
    if (bl + br > r.width && bl + br > 0) {
        const float f = r.width / (bl + br);
        bl *= f;
        br *= f;
    }
    if (bb + bt > r.height && bb + bt > 0) {
        const float f = r.height / (bb + bt);
        bb *= f;
        bt *= f;
    }
    const float size = static_cast<float>(UIAtlas::kSize);
    const float xs[4] = {lo.x, lo.x + bl, hi.x - br, hi.x};
    const float ys[4] = {lo.y, lo.y + bb, hi.y - bt, hi.y};
    // The uv borders keep the sprite's full border size, so a scaled border shows its whole corner
    // picture larger or smaller, not cropped.
    const float us[4] = {uvLo.x, uvLo.x + s.border.x / size, uvHi.x - s.border.z / size, uvHi.x};
    const float vs[4] = {uvLo.y, uvLo.y + s.border.y / size, uvHi.y - s.border.w / size, uvHi.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Vector2 a{xs[i], ys[j]}, b{xs[i + 1], ys[j + 1]};
            Vector2 ua{us[i], vs[j]}, ub{us[i + 1], vs[j + 1]};
            // Skips pieces without area, which also keeps the divisions below from dividing by
            // zero.
            if (b.x <= a.x || b.y <= a.y) continue;
            const Vector2 ca{std::max(a.x, clip.x), std::max(a.y, clip.y)};
            const Vector2 cb{std::min(b.x, clip.xMax()), std::min(b.y, clip.yMax())};
            if (cb.x <= ca.x || cb.y <= ca.y) continue;
            // The uv moves by the same share as the cut: a piece from 0 to 30 clipped at 15 ends
            // halfway through its uv range.
            const Vector2 ta = ua + (ub - ua) * (ca - a) / (b - a);
            const Vector2 tb = ua + (ub - ua) * (cb - a) / (b - a);
            RectQuad(mesh, m, ca, cb, ta, tb, c);
        }
}

}  // namespace

void Image::SetSprite(const Sprite* s) {
    sprite = s;
    // Only a Simple image switches to slicing; a Filled one keeps its type, and Populate looks at
    // the border itself.
    if (s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0) && type == Type::Simple)
        type = Type::Sliced;
}

void Image::SetNativeSize() {
    if (sprite) rectTransform().SetSize(sprite->size());
}

void Image::Populate(UIMesh& mesh, const Affine& m, const Rect& rIn, float groupAlpha) {
    const Color c = FinalColor(groupAlpha);
    if (c.a <= 0.001f) return;
    // Drops the texture that a RawImage may have set on the same mesh before.
    mesh.SetTexture(nullptr);
    const Sprite& s = sprite ? *sprite : UIAtlas::White();
    Vector2 uvLo = s.uv0(), uvHi = s.uv1();
    if (!sprite) {
        // The middle of the white spot, away from its filtered edge.
        const Vector2 mid = (uvLo + uvHi) * 0.5f;
        uvLo = uvHi = mid;
    }
    Rect r = rIn;
    // Fits the rect to the sprite and centres it: a 100 by 50 sprite in a rect of 300 by 100 gets
    // a width of 200, moved in by 50. Sliced images are exempt and fill the whole rect.
    if (preserveAspect && sprite && type != Type::Sliced && s.width > 0 && s.height > 0) {
        const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    const Vector2 lo{r.x, r.y}, hi{r.xMax(), r.yMax()};

    const bool hasBorder = sprite && (s.border.x > 0 || s.border.y > 0 || s.border.z > 0 || s.border.w > 0);
    // Only straight fills can be cut from the sliced pieces; a radial fill of a bordered sprite
    // takes the fan below and stretches the borders with the rest.
    const bool linearFill = fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical;
    if ((type == Type::Sliced && sprite) || (type == Type::Filled && hasBorder && linearFill)) {
        // A filled bar of a rounded sprite keeps its round ends: the sliced pieces are cut.
        Rect clip{-1e30f, -1e30f, 2e30f, 2e30f};
        if (type == Type::Filled && fillAmount < 1) {
            // The clip limits just the fill axis and is practically endless on the other. A width
            // of 200 filled to 0.25 from origin 1 keeps the rightmost 50.
            const float f = Mathf::Clamp01(fillAmount);
            if (f <= 0) return;
            if (fillMethod == FillMethod::Horizontal)
                clip = fillOrigin == 1 ? Rect{hi.x - r.width * f, -1e30f, r.width * f, 2e30f} : Rect{lo.x, -1e30f, r.width * f, 2e30f};
            else
                clip = fillOrigin == 1 ? Rect{-1e30f, hi.y - r.height * f, 2e30f, r.height * f} : Rect{-1e30f, lo.y, 2e30f, r.height * f};
        }
        Sliced(mesh, m, r, s, uvLo, uvHi, c, clip, pixelsPerUnitMultiplier);
        return;
    }
    // A Sliced image without a sprite also ends here, as a plain coloured quad.
    if (type != Type::Filled || fillAmount >= 1) {
        RectQuad(mesh, m, lo, hi, uvLo, uvHi, c);
        return;
    }
    const float f = Mathf::Clamp01(fillAmount);
    if (f <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            // Rect and uv are cut by the same fraction, so the fill uncovers the picture instead
            // of squeezing it. Origin 1 keeps the right part, any other value the left.
            const float cut = r.width * f, ucut = (uvHi.x - uvLo.x) * f;
            if (fillOrigin == 1)
                RectQuad(mesh, m, {hi.x - cut, lo.y}, hi, {uvHi.x - ucut, uvLo.y}, uvHi, c);
            else
                RectQuad(mesh, m, lo, {lo.x + cut, hi.y}, uvLo, {uvLo.x + ucut, uvHi.y}, c);
            return;
        }
        case FillMethod::Vertical: {
            const float cut = r.height * f, vcut = (uvHi.y - uvLo.y) * f;
            if (fillOrigin == 1)
                RectQuad(mesh, m, {lo.x, hi.y - cut}, hi, {uvLo.x, uvHi.y - vcut}, uvHi, c);
            else
                RectQuad(mesh, m, lo, {hi.x, lo.y + cut}, uvLo, {uvHi.x, uvLo.y + vcut}, c);
            return;
        }
        case FillMethod::Radial90: {
            // Centre at the origin corner; clockwise sweeps away from the vertical edge.
            static const Vector2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // Each start angle runs along an edge, so the clockwise quarter turn stays inside the
            // rect: from corner (0, 0) it goes from 90 to 0 degrees. Counterclockwise begins a
            // quarter turn lower and covers the same area from the other side.
            static const float startCw[4] = {90, 0, -90, 180};
            // Wraps any origin into 0..3. The added 4 is for negative values, whose remainder is
            // negative in C++: -1 becomes 3.
            const int o = ((fillOrigin % 4) + 4) % 4;
            const Vector2 centre{r.x + corner[o].x * r.width, r.y + corner[o].y * r.height};
            const float start = startCw[o] * Mathf::Deg2Rad;
            const float sweep = Mathf::PI * 0.5f * f;
            if (fillClockwise)
                RadialFan(mesh, m, r, centre, start, -sweep, uvLo, uvHi, c);
            else
                RadialFan(mesh, m, r, centre, start - Mathf::PI * 0.5f, sweep, uvLo, uvHi, c);
            return;
        }
        case FillMethod::Radial180: {
            static const Vector2 edge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            // From the middle of an edge the half turn sweeps over the rect: the bottom edge
            // starts at 180 and passes 90 on the way to 0.
            static const float startCw[4] = {180, 90, 0, -90};
            const int o = ((fillOrigin % 4) + 4) % 4;
            const Vector2 centre{r.x + edge[o].x * r.width, r.y + edge[o].y * r.height};
            const float start = startCw[o] * Mathf::Deg2Rad;
            const float sweep = Mathf::PI * f;
            if (fillClockwise)
                RadialFan(mesh, m, r, centre, start, -sweep, uvLo, uvHi, c);
            else
                RadialFan(mesh, m, r, centre, start - Mathf::PI, sweep, uvLo, uvHi, c);
            return;
        }
        case FillMethod::Radial360: {
            // Starts at the bottom, right, top and left in turn. Origin 2 filled clockwise to 0.25
            // goes from 90 to 0 degrees, the upper right quarter.
            static const float startAngle[4] = {-90, 0, 90, 180};
            const int o = ((fillOrigin % 4) + 4) % 4;
            const float start = startAngle[o] * Mathf::Deg2Rad;
            const float sweep = 2 * Mathf::PI * f;
            RadialFan(mesh, m, r, r.center(), start, fillClockwise ? -sweep : sweep, uvLo, uvHi, c);
            return;
        }
    }
}

void RawImage::Populate(UIMesh& mesh, const Affine& m, const Rect& r, float groupAlpha) {
    const Color c = FinalColor(groupAlpha);
    // Without a texture nothing is drawn, unlike an Image without a sprite, which becomes a plain
    // coloured area.
    if (!texture || c.a <= 0.001f) return;
    mesh.SetTexture(texture);
    RectQuad(mesh, m, {r.x, r.y}, {r.xMax(), r.yMax()}, {uvRect.x, uvRect.y},
             {uvRect.x + uvRect.width, uvRect.y + uvRect.height}, c);
}

}  // namespace engine
