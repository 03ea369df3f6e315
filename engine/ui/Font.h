#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The UI font: a rounded display face (Comfortaa Bold, else DejaVu Sans Bold, else any TrueType
// face under /usr/share/fonts) read with stb_truetype. Metrics are known without a GPU; glyph
// pictures are signed-distance fields placed into the UIAtlas the first time a renderer asks
// for them, so text stays sharp at every size and outlines cost nothing.
class Font final {
public:
    // Glyph metrics at kBakeSize pixels, y up from the baseline.
    static constexpr float kBakeSize = 48;
    static constexpr int kPadding = 6;  // distance field reach, bake pixels

    struct Glyph {
        float advance = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // field quad (ink plus padding); empty for a space
        int atlasX = -1, atlasY = -1;          // lower left in the atlas; -1 until placed
        int width = 0, height = 0;             // field pixels
        int generation = -1;
    };

    // Loaded on first use; when no font file is found it logs once and every glyph is empty.
    static Font& Default();
    // Tried first when set (tests, other faces).
    static inline std::string fontOverride;
    static std::string FindFont();

    bool loaded() const { return isLoaded; }
    const std::string& path() const { return fontPath; }
    float ascent() const { return ascentPx; }    // bake pixels above the baseline
    float descent() const { return descentPx; }  // below, negative
    float lineGap() const { return lineGapPx; }
    // Missing characters come back as '?'.
    const Glyph& GetGlyph(uint32_t codepoint);
    float Kerning(uint32_t left, uint32_t right);  // bake pixels
    // Makes sure the glyph's field is in the atlas; false when the atlas is full.
    bool Place(uint32_t codepoint);

private:
    void Load();
    Glyph Measure(uint32_t codepoint);

    struct Impl;
    std::shared_ptr<Impl> impl;
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::string fontPath;
    float ascentPx = 0, descentPx = 0, lineGapPx = 0;
    bool isLoaded = false;
};

// Decodes one UTF-8 sequence at `i` and moves past it; bad bytes come out as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace engine
