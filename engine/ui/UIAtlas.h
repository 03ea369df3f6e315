#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

// The one texture every canvas draws from: icons and panels the project paints itself at start
// (signed-distance shapes, anti-aliased, 256-pixel icons so they stay crisp on a phone) and the
// glyphs of the UI font (distance fields too, packed as text first needs them). One texture
// means a whole canvas goes out in one draw call unless a RawImage shows a render texture.
//
// Sprites by name: "coin", "key", "arrow", "bomb", "gear", "sound", "vibration", "close",
// "play", "ad", "check", "lock", "star", "chest", "slash" (a diagonal bar to cross an icon
// out), "sound_off", "vibration_off", "hand" (a pointing hand, fingertip at 0.41, 0.965 of the icon), and the sliceable shapes "panel" (rounded), "button" (rounded with a darker lower lip),
// "pill" (fully rounded ends), "shadow" (soft rounded blur), "circle", "glow" (soft radial),
// "white". Layout is fixed, so names and sizes are known headless; pixels are painted only
// when a renderer asks for them.
class UIAtlas final {
public:
    static constexpr int kSize = 2048;

    // Null, with a log line once per name, when there is no such sprite.
    static const Sprite* Get(const std::string& name);
    // The icon of a rich-text "<sprite=N>": 15 the coin, 14 the ad mark; 0 key, 1 arrow,
    // 2 bomb, 3 gear, 4 sound, 5 vibration, 6 close, 7 play, 8 check, 9 lock, 10 star,
    // 11 chest. Null for other numbers.
    static const Sprite* Inline(int index);
    static const Sprite& White();  // a solid white spot for plain rectangles

    // RGBA with premultiplied colour (glyph texels hold their distance in alpha), kSize x kSize,
    // row 0 at the bottom; painted on first call.
    static const std::vector<uint8_t>& Pixels();
    static bool painted();
    static std::vector<uint8_t>& MutablePixels();  // the font writes glyphs here
    // Rows changed since the renderer last uploaded (lo inclusive, hi exclusive); bumps on
    // every change so a renderer can tell it must upload.
    static void MarkDirty(int rowLo, int rowHi);
    static bool TakeDirty(int& rowLo, int& rowHi);
    // A free spot of w x h pixels in the glyph area; false when it is full.
    static bool AllocateGlyph(int w, int h, int& x, int& y);
    static void Reset();  // forgets glyph places and pixels (tests)
    static int generation();  // bumps on Reset: glyph places from before are gone
};

}  // namespace engine
