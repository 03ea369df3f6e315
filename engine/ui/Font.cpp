/*
 * Finds and reads one TrueType font, measures its glyphs and draws them as distance fields into
 * the shared UIAtlas. Default loads the font on first use; after that GetGlyph measures a
 * character once and caches it, which needs no atlas space. Place does the costly part, and
 * repeats it when the atlas generation has moved on. If loading fails, isLoaded stays false and
 * the measuring methods return empty results instead of touching the font data.
 */
#include "engine/ui/Font.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
};

// The caller must ensure i < s.size(). The lead byte keeps its low bits and each further byte adds
// six: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is é. A byte that breaks a sequence is not
// consumed, so the next call decodes it afresh.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

Font& Font::Default() {
    static Font font;
    // Load sets impl even when it fails, so a missing font is searched for and logged once. An
    // override must be set before this first call.
    if (!font.impl) font.Load();
    return font;
}

std::string Font::FindFont() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An override that does not exist ends the search; there is no fallback to the system fonts.
    if (!fontOverride.empty()) return fs::exists(fontOverride, ec) ? fontOverride : "";
    for (const char* p : {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (fs::exists(p, ec)) return p;
    // The alphabetically first path wins, so the choice does not hang on the directory order.
    std::string found;
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->path().extension() == ".ttf" && (found.empty() || it->path().string() < found))
            found = it->path().string();
    return found;
}

void Font::Load() {
    impl = std::make_shared<Impl>();
    fontPath = FindFont();
    if (fontPath.empty()) {
        Log::Error("UI font: no TrueType font under /usr/share/fonts; texts are not drawn");
        return;
    }
    std::ifstream in(fontPath, std::ios::binary);
    // The font info points into this buffer, so the data must stay unchanged for as long as the
    // info is used.
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl->data.empty() ||
        !stbtt_InitFont(&impl->info, impl->data.data(), stbtt_GetFontOffsetForIndex(impl->data.data(), 0))) {
        Log::Error("UI font: cannot read " + fontPath + "; texts are not drawn");
        impl->data.clear();
        return;
    }
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    ascentPx = static_cast<float>(asc) * impl->scale;
    descentPx = static_cast<float>(desc) * impl->scale;
    lineGapPx = static_cast<float>(gap) * impl->scale;
    isLoaded = true;
}

Font::Glyph Font::Measure(uint32_t cp) {
    Glyph g;
    if (!isLoaded) return g;
    const int index = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(cp));
    // The test for '?' itself ends the recursion in a font that lacks it too.
    if (index == 0 && cp != '?') return GetGlyph('?');
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl->info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * impl->scale;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&impl->info, index, impl->scale, impl->scale, &ix0, &iy0, &ix1, &iy1);
    if (ix1 > ix0 && iy1 > iy0) {
        // The same box stbtt_GetGlyphSDF makes: the ink grown by the padding, y down.
        g.width = ix1 - ix0 + 2 * kPadding;
        g.height = iy1 - iy0 + 2 * kPadding;
        g.x0 = static_cast<float>(ix0 - kPadding);
        g.x1 = g.x0 + static_cast<float>(g.width);
        // The bitmap box counts y downwards, the glyph upwards. Ink from -34 to 0 gives a height
        // of 46, y1 = 40 and y0 = -6.
        g.y1 = static_cast<float>(-(iy0 - kPadding));
        g.y0 = g.y1 - static_cast<float>(g.height);
    }
    return g;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    // References to map elements survive later insertions, so the returned glyph stays valid as
    // the cache grows.
    return glyphs.emplace(cp, Measure(cp)).first->second;
}

float Font::Kerning(uint32_t left, uint32_t right) {
    if (!isLoaded) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           impl->scale;
}

bool Font::Place(uint32_t cp) {
    Glyph& g = const_cast<Glyph&>(GetGlyph(cp));
    // Blank glyphs need no space. Without a font every glyph is blank, so this also returns before
    // the font info is used.
    if (g.width <= 0) return true;
    if (g.generation == UIAtlas::generation() && g.atlasX >= 0) return true;
    int x = 0, y = 0;
    if (!UIAtlas::AllocateGlyph(g.width, g.height, x, y)) {
        static bool told = false;
        if (!told) Log::Warning("UI font: the atlas is full; some characters are not drawn");
        told = true;
        return false;
    }
    const int index = stbtt_FindGlyphIndex(&impl->info, static_cast<int>(cp));
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline lies at 128 and the value falls by about 21.3 per pixel outwards: 64 at 3
    // pixels, 0 at the full padding of 6.
    unsigned char* field = stbtt_GetGlyphSDF(&impl->info, impl->scale, index, kPadding, 128,
                                             128.0f / static_cast<float>(kPadding), &w, &h, &xoff, &yoff);
    std::vector<uint8_t>& px = UIAtlas::MutablePixels();
    if (field) {
        // Field rows run top down; the atlas bottom up. White, the distance in alpha.
        for (int row = 0; row < h && row < g.height; ++row)
            for (int col = 0; col < w && col < g.width; ++col) {
                // With y = 100 and a height of 46, field row 0 lands in atlas row 145 and row 45
                // in row 100.
                uint8_t* o = &px[(static_cast<size_t>(y + g.height - 1 - row) * UIAtlas::kSize +
                                  static_cast<size_t>(x + col)) * 4];
                o[0] = o[1] = o[2] = 255;
                o[3] = field[row * w + col];
            }
        stbtt_FreeSDF(field, nullptr);
    }
    g.atlasX = x;
    g.atlasY = y;
    g.generation = UIAtlas::generation();
    UIAtlas::MarkDirty(y, y + g.height);
    return true;
}

}  // namespace engine
