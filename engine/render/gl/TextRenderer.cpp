/*
 * Turns labels into textured quads, two triangles each, and blends them over whatever is already
 * in the bound framebuffer. Init loads the font and shader once. After that, Draw calls Layout per
 * label, which picks one of two glyph atlases, baked on first use, and appends quads to a shared
 * batch. AddOutline may slip outline quads under the new letters, and a flush uploads and draws
 * the batch when the atlas changes or the labels end. Measure runs the same Layout but drops the
 * quads again. Baking creates a texture, so both Draw and Measure need the GL context current.
 */
#include "engine/render/gl/TextRenderer.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/ui/Font.h"

namespace engine {

using namespace gl;

namespace {

// Maps pixels straight to clip space: with a 200 pixel wide screen, x = 0 becomes -1, 100 becomes
// 0 and 200 becomes 1. Y points up in both spaces, so nothing is flipped.
const char* kTextVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out float vKind;
void main() {
    vUV = aUV;
    vColor = aColor;
    vKind = aKind;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One shader serves letters and icons, so both can share a draw. The kind arrives as a float and
// is compared at half steps: 0 takes its alpha from the atlas, 1 and 2 compute a shape from the
// UV, and 3 falls through as a plain filled quad. fwidth gives the size of a pixel in shape units,
// which keeps the edges about a pixel soft at any size.
const char* kTextFS = R"(
in vec2 vUV;
in vec4 vColor;
in float vKind;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vKind < 0.5) {
        c.a *= texture(uFont, vUV).r;
    } else if (vKind < 1.5) {
        // Coin: a gold disc with a darker rim and an inner ring.
        vec2 p = vUV * 2.0 - 1.0;
        float d = length(p);
        float aa = max(fwidth(d), 1e-3);
        vec3 gold = vec3(1.0, 0.80, 0.15);
        vec3 rim = vec3(0.80, 0.52, 0.05);
        vec3 col = mix(gold, rim, smoothstep(0.74 - aa, 0.74, d));
        col = mix(col, rim, (1.0 - smoothstep(0.0, aa, abs(d - 0.48) - 0.04)) * 0.6);
        c = vec4(col, vColor.a * (1.0 - smoothstep(1.0 - aa, 1.0, d)));
    } else if (vKind < 2.5) {
        // Ad mark: a rounded box in the text colour with a play triangle cut out.
        vec2 p = vUV * 2.0 - 1.0;
        vec2 q = abs(p) - vec2(1.0, 0.74) + 0.3;
        float box = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - 0.3;
        float aa = max(fwidth(box), 1e-3);
        float tri = max(-0.3 - p.x, abs(p.y) - 0.45 * (0.42 - p.x) / 0.72);
        float inside = (1.0 - smoothstep(-aa, aa, box)) * smoothstep(-aa, aa, tri);
        c.a *= inside;
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// A run of consecutive code points: the first one and how many follow, counting itself.
struct Range {
    int first, count;
};
// Covers 32 to 126, 160 to 255 and 0x400 to 0x45F. The first range has to start at 32 and contain
// '?', because the fallback in Glyph indexes it directly.
const Range kRanges[] = {{32, 95}, {160, 96}, {0x400, 96}};
// Must equal the number of entries in kRanges; it sizes the per-atlas tables and the loops over
// them.
constexpr int kRangeCount = 3;

struct Atlas {
    // Also carries the state: 0 is not baked yet, a positive value is the baked pixel height, and
    // -1 means packing could not start and is not tried again until Release.
    float bakeSize = 0;
    int width = 1024, height = 1024;
    GLuint texture = 0;
    std::vector<stbtt_packedchar> chars[kRangeCount];
    // Descent is negative for a font that reaches below the baseline, so a line's height subtracts
    // it.
    float ascent = 0, descent = 0, lineGap = 0;  // bake pixels
};

// Decodes one UTF-8 sequence; bad bytes come out as '?'.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    // The caller guarantees i < s.size(). At least one byte is consumed per call, so loops that
    // run until the end of the string finish even on bad input.
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many continuation bytes follow; -1 marks a stray continuation byte,
    // 0x80 to 0xBF.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // Keeps only the payload bits of the lead byte. For D0 96, extra is 1 and the mask 0x1F,
    // giving 0x10; the loop then makes 0x10 << 6 | 0x16 = 0x416.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so a valid character after a truncated sequence is
        // still decoded by the next call.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

}  // namespace

struct TextRenderer::Impl {
    // Must stay alive and unmoved while `font` is in use: stb_truetype keeps a pointer into these
    // bytes instead of copying them.
    std::vector<unsigned char> fontData;
    stbtt_fontinfo font{};
    bool loaded = false;
    // Set on the first Init whatever its outcome, so a failed load is neither repeated nor logged
    // again.
    bool triedLoad = false;
    Atlas atlases[2];  // small labels and large ones
    GlProgram program;
    GLuint vao = 0, vbo = 0;
    // Allocated size of the vertex buffer, not the bytes in use.
    size_t vboBytes = 0;
    std::vector<float> vertices;

    // Pixel rectangle with y up: y0 is the bottom edge and v0 the texture coordinate that belongs
    // to it.
    struct Quad {
        float x0, y0, x1, y1, u0, v0, u1, v1;
        Color color;
        float kind;
    };
    // The pending batch. All its quads must belong to one atlas when it is flushed, since a draw
    // binds a single texture.
    std::vector<Quad> quads;
    std::vector<Quad> rim;

    // The letters from `first` on, again in the outline colour at eight offsets, drawn under them.
    void AddOutline(const TextLabel& label, size_t first) {
        // The outline width is a fraction of the font size: 0.1 at size 40 moves the copies by 4
        // pixels.
        const float w = label.outlineWidth * label.fontSize;
        // Diagonal steps are shortened by 1/sqrt(2), so all eight copies lie at the same distance
        // w from the letter.
        const float d = w * 0.7071f;
        const float offsets[8][2] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        Color c = label.outlineColor;
        // Fading the label's own colour fades its outline too.
        c.a *= label.color.a;
        rim.clear();
        for (const auto& o : offsets)
            for (size_t i = first; i < quads.size(); ++i) {
                // Icons get no outline; only atlas letters are copied.
                if (quads[i].kind != 0) continue;
                Quad q = quads[i];
                q.x0 += o[0], q.x1 += o[0], q.y0 += o[1], q.y1 += o[1];
                q.color = c;
                rim.push_back(q);
            }
        // Depth testing is off, so later quads paint over earlier ones. Inserting the copies
        // before `first` puts them beneath this label's letters and icons but above the labels
        // before it.
        quads.insert(quads.begin() + static_cast<std::ptrdiff_t>(first), rim.begin(), rim.end());
    }

    Atlas* AtlasFor(float fontSize) {
        // Sizes up to 28 share the small atlas and larger ones the big one. The same test picks
        // the bake size and oversampling below, so the three must change together.
        Atlas& a = atlases[fontSize <= 28 ? 0 : 1];
        if (a.texture) return &a;
        if (a.bakeSize < 0) return nullptr;  // packing failed before
        a.bakeSize = fontSize <= 28 ? 28.0f : 64.0f;
        // Small text is baked at double resolution in both directions, which keeps it smoother
        // when scaled or placed between pixels.
        const int oversample = fontSize <= 28 ? 2 : 1;
        std::vector<unsigned char> pixels(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, pixels.data(), a.width, a.height, 0, 1, nullptr)) {
            a.bakeSize = -1;
            return nullptr;
        }
        stbtt_PackSetOversampling(&pc, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));
        stbtt_pack_range ranges[kRangeCount];
        for (int r = 0; r < kRangeCount; ++r) {
            // Sized before its address goes to the packer, which writes through that pointer;
            // resizing it before packing ends would leave the pointer dangling.
            a.chars[r].assign(static_cast<size_t>(kRanges[r].count), stbtt_packedchar{});
            ranges[r] = {};
            ranges[r].font_size = a.bakeSize;
            ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
            ranges[r].num_chars = kRanges[r].count;
            ranges[r].chardata_for_range = a.chars[r].data();
        }
        const int ok = stbtt_PackFontRanges(&pc, fontData.data(), 0, ranges, kRangeCount);
        stbtt_PackEnd(&pc);
        // Not fatal: the atlas is still uploaded with the glyphs that did fit.
        if (!ok) Log::Warning("Text: some glyphs did not fit the font atlas");
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&font, &asc, &desc, &gap);
        // Scales font units so that ascent minus descent equals bakeSize, the same measure the
        // packer uses for font_size.
        const float s = stbtt_ScaleForPixelHeight(&font, a.bakeSize);
        a.ascent = static_cast<float>(asc) * s;
        a.descent = static_cast<float>(desc) * s;
        a.lineGap = static_cast<float>(gap) * s;
        glGenTextures(1, &a.texture);
        glBindTexture(GL_TEXTURE_2D, a.texture);
        // Rows are tightly packed single bytes, so no padding to four bytes may be assumed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.width, a.height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return &a;
    }

    // Needs a baked atlas and then returns a valid entry for every code point. 0x416 lands in the
    // third range at index 22; anything outside the ranges shows as '?'.
    const stbtt_packedchar* Glyph(Atlas& a, uint32_t cp) {
        for (int r = 0; r < kRangeCount; ++r) {
            const uint32_t first = static_cast<uint32_t>(kRanges[r].first);
            if (cp >= first && cp < first + static_cast<uint32_t>(kRanges[r].count))
                return &a.chars[r][cp - first];
        }
        return &a.chars[0]['?' - 32];
    }

    // Lays the label out into `quads` (appended); the ink box goes to `box`.
    bool Layout(const TextLabel& label, Box& box, Atlas*& atlasOut) {
        // Written as !(x > 0) so that a NaN size is rejected along with zero and negative ones.
        if (!loaded || label.text.empty() || !(label.fontSize > 0)) return false;
        Vector2 anchor = label.screenPosition;
        if (label.worldSpace) {
            const Camera* cam = Camera::main();
            // World-space labels are projected through the main camera only, and skipped while it
            // renders into a texture.
            if (!cam || cam->targetTexture) return false;
            const Vector3 s = cam->WorldToScreenPoint(label.transform().position());
            if (s.z <= cam->nearClipPlane) return false;
            anchor = {s.x, s.y};
        }
        Atlas* a = AtlasFor(label.fontSize);
        if (!a) return false;
        atlasOut = a;
        // Converts bake pixels to label pixels: a size 14 label uses the 28 pixel atlas at 0.5, a
        // size 96 one the 64 pixel atlas at 1.5.
        const float scale = label.fontSize / a->bakeSize;
        const float lineHeight = (a->ascent - a->descent + a->lineGap) * scale;
        const float iconAdvance = label.fontSize * 1.05f;
        const float iconSize = label.fontSize * 0.85f;

        const std::vector<TextRun> runs = ParseRichText(label.text, label.color);
        // Line widths first, for the alignment.
        std::vector<float> widths{0};
        // This pass must advance exactly as the placing pass below does, or centred and
        // right-aligned lines drift. Each line break adds an entry, so widths[line] exists for
        // every line reached later.
        for (const TextRun& r : runs) {
            if (r.kind == TextRun::Kind::LineBreak) {
                widths.push_back(0);
            } else if (r.kind == TextRun::Kind::Sprite) {
                widths.back() += iconAdvance;
            } else {
                for (size_t i = 0; i < r.text.size();)
                    widths.back() += Glyph(*a, NextCodepoint(r.text, i))->xadvance * scale;
            }
        }
        const float blockHeight = lineHeight * static_cast<float>(widths.size());
        // Centres the whole block vertically on the anchor, whatever the horizontal alignment.
        const float top = anchor.y + blockHeight * 0.5f;
        auto lineStart = [&](size_t line) {
            const float w = widths[line];
            switch (label.alignment) {
                case TextAlignment::Left:
                    return anchor.x;
                case TextAlignment::Right:
                    return anchor.x - w;
                default:
                    return anchor.x - w * 0.5f;
            }
        };
        size_t line = 0;
        float x = lineStart(0);
        float baseline = top - a->ascent * scale;
        // Starts inside out, so the first grow sets all four edges and an untouched box is
        // recognised at the end.
        box = {1e30f, 1e30f, -1e30f, -1e30f};
        auto grow = [&](float x0, float y0, float x1, float y1) {
            box.x0 = std::min(box.x0, x0);
            box.y0 = std::min(box.y0, y0);
            box.x1 = std::max(box.x1, x1);
            box.y1 = std::max(box.y1, y1);
        };
        for (const TextRun& r : runs) {
            if (r.kind == TextRun::Kind::LineBreak) {
                ++line;
                x = lineStart(line);
                baseline -= lineHeight;
                continue;
            }
            if (r.kind == TextRun::Kind::Sprite) {
                // Icons sit in the middle of their advance, centred a third of the font size above
                // the baseline to line up with the letters.
                const float cx = x + iconAdvance * 0.5f, cy = baseline + label.fontSize * 0.33f;
                const float h = r.sprite == 14 ? iconSize * 0.8f : iconSize;
                const float w = r.sprite == 14 ? iconSize * 1.1f : iconSize;
                // These values must match the kind thresholds in the fragment shader.
                const float kind = r.sprite == 15 ? 1.0f : r.sprite == 14 ? 2.0f : 3.0f;
                quads.push_back({cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, 0, 0, 1, 1, r.color, kind});
                grow(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
                x += iconAdvance;
                continue;
            }
            for (size_t i = 0; i < r.text.size();) {
                const stbtt_packedchar* g = Glyph(*a, NextCodepoint(r.text, i));
                // Zeroed for each glyph, so the quad comes back relative to the pen; the real pen
                // is x, advanced below in label pixels.
                float gx = 0, gy = 0;
                stbtt_aligned_quad q;
                // Positions come back in bake pixels, y down from the baseline.
                stbtt_GetPackedQuad(g, a->width, a->height, 0, &gx, &gy, &q, 0);
                const float x0 = x + q.x0 * scale, x1 = x + q.x1 * scale;
                // Flips y, so the glyph's lower edge q.y1 becomes y0. With baseline 100, scale 1,
                // q.y0 = -20 and q.y1 = 5, the quad spans 95 to 120. The t coordinates are swapped
                // to match.
                const float y0 = baseline - q.y1 * scale, y1 = baseline - q.y0 * scale;
                // A glyph with an empty rectangle adds no quad and does not widen the box, yet
                // still moves the pen.
                if (x1 > x0 && y1 > y0) {
                    quads.push_back({x0, y0, x1, y1, q.s0, q.t1, q.s1, q.t0, r.color, 0});
                    grow(x0, y0, x1, y1);
                }
                x += g->xadvance * scale;
            }
        }
        return box.x1 > box.x0;
    }
};

TextRenderer::TextRenderer() : impl(std::make_unique<Impl>()) {}
TextRenderer::~TextRenderer() = default;

std::string TextRenderer::FindFont() {
    std::error_code ec;
    // An override that does not exist gives an empty path, with no fallback to the UI font. The
    // error_code overload keeps a failed file check from throwing.
    if (!fontOverride.empty()) return std::filesystem::exists(fontOverride, ec) ? fontOverride : "";
    // The labels speak in the same voice as the rest of the UI.
    return Font::FindFont();
}

bool TextRenderer::Init() {
    Impl& m = *impl;
    if (m.triedLoad) return m.loaded;
    m.triedLoad = true;
    const std::string path = FindFont();
    if (path.empty()) {
        Log::Error("Text: no TrueType font found under /usr/share/fonts; labels are not drawn");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    m.fontData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened also ends up here, as empty data. The empty test comes first so
    // stb_truetype is not handed an empty buffer.
    if (m.fontData.empty() ||
        !stbtt_InitFont(&m.font, m.fontData.data(), stbtt_GetFontOffsetForIndex(m.fontData.data(), 0))) {
        Log::Error("Text: cannot read the font " + path + "; labels are not drawn");
        m.fontData.clear();
        return false;
    }
    if (!m.program.Build("text", kTextVS, kTextFS)) return false;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    // Has to be bound before the attribute pointers are set, because each one records the buffer
    // bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Position 2, UV 2, colour 4 and kind 1 make 9 floats. The order must match the insert in
    // Draw's flush and the shader's locations.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    m.loaded = true;
    Log::Info("Text: font " + path);
    return true;
}

bool TextRenderer::hasFont() const {
    return impl->loaded;
}

void TextRenderer::Release() {
    Impl& m = *impl;
    for (Atlas& a : m.atlases) {
        if (a.texture) glDeleteTextures(1, &a.texture);
        // Also clears a failed bake, so the atlas can be tried again after the next Init.
        a = Atlas{};
    }
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m.vbo = m.vao = 0;
    // Without this, the first flush after a new Init could take the new, empty buffer for large
    // enough and skip allocating it.
    m.vboBytes = 0;
    m.program.Release();
    m.loaded = false;
    m.triedLoad = false;
}

bool TextRenderer::Measure(const TextLabel& label, Box& out) {
    Atlas* a = nullptr;
    // Layout appends to the shared batch, so cutting back to the old size leaves pending quads
    // untouched. The box covers letters and icons, not the outline.
    const size_t before = impl->quads.size();
    const bool ok = impl->Layout(label, out, a);
    impl->quads.resize(before);
    return ok;
}

void TextRenderer::Draw(const std::vector<const TextLabel*>& labels, int screenWidth, int screenHeight) {
    Impl& m = *impl;
    if (!m.loaded || labels.empty()) return;
    // Order alone decides what covers what: no depth test or depth writes, and no culling, so the
    // winding of the quads does not matter.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    m.program.Use();
    m.program.Set("uScreen", Vector2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)));
    m.program.Set("uFont", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);

    // Consecutive labels on one atlas go out in one draw.
    Atlas* current = nullptr;
    auto flush = [&] {
        if (m.quads.empty() || !current) return;
        m.vertices.clear();
        for (const Impl::Quad& q : m.quads) {
            const float corners[6][4] = {{q.x0, q.y0, q.u0, q.v0}, {q.x1, q.y0, q.u1, q.v0},
                                         {q.x1, q.y1, q.u1, q.v1}, {q.x0, q.y0, q.u0, q.v0},
                                         {q.x1, q.y1, q.u1, q.v1}, {q.x0, q.y1, q.u0, q.v1}};
            for (const auto& c : corners)
                m.vertices.insert(m.vertices.end(), {c[0], c[1], c[2], c[3], q.color.r, q.color.g, q.color.b,
                                                     q.color.a, q.kind});
        }
        const size_t bytes = m.vertices.size() * sizeof(float);
        // Grows at least twofold to keep reallocations rare. A quad takes 216 bytes, so going from
        // 10 quads to 11 raises the buffer from 2160 to 4320 bytes.
        if (bytes > m.vboBytes) {
            m.vboBytes = std::max(bytes, m.vboBytes * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vboBytes), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m.vertices.data());
        glBindTexture(GL_TEXTURE_2D, current->texture);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m.quads.size() * 6));
        m.quads.clear();
    };
    for (const TextLabel* label : labels) {
        Box box;
        Atlas* a = nullptr;
        const size_t before = m.quads.size();
        // Layout appends to the pending batch; a label on another atlas first sends the batch.
        if (!m.Layout(*label, box, a)) {
            m.quads.resize(before);
            continue;
        }
        if (label->outlineWidth > 0 && label->outlineColor.a > 0) m.AddOutline(*label, before);
        // This label's quads are already in the batch but refer to the other atlas. They are set
        // aside, the older ones are drawn with `current`, and then they start the new batch.
        // Small, small, large, small gives three draws.
        if (current && a != current) {
            std::vector<Impl::Quad> mine(m.quads.begin() + static_cast<std::ptrdiff_t>(before),
                                         m.quads.end());
            m.quads.resize(before);
            flush();
            m.quads = std::move(mine);
        }
        current = a;
    }
    // The loop flushes only on an atlas change, so the last batch is still waiting here.
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must be back on before the next depth clear, which the mask would otherwise
    // block. Depth testing and culling are left disabled.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
