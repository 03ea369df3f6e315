/*
 * Turns the UI tree into one triangle mesh and draws it, blended, over the default framebuffer.
 * Draw lets the enabled graphics append their vertices and batches, brings the atlas texture up to
 * date, copies the vertices into a single buffer and issues a call per drawable batch. Until Init
 * has succeeded, Draw only clears its results. Release must run with the context current and
 * leaves the object ready for another Init. The mesh of the latest Draw stays in Impl, where the
 * counters and lastMesh read it.
 */
#include "engine/render/gl/CanvasRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UITree.h"

namespace engine {

using namespace gl;

namespace {

// Positions arrive in pixels and are mapped to clip space: on a screen 800 wide, x = 200 gives 200
// / 800 * 2 - 1 = -0.5. The attribute locations must match the pointers set up in Init.
const char* kCanvasVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out float vMode;
void main() {
    vUV = aUV;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Premultiplied output. Mode 0: the texel (premultiplied) times the vertex colour; above 0
// the texel's alpha is a distance field cut at vMode, anti-aliased over one screen pixel.
const char* kCanvasFS = R"(
in vec2 vUV;
in vec4 vColor;
in float vMode;
uniform sampler2D uTexture;
uniform float uOpaque;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUV);
    if (uOpaque > 0.5) t.a = 1.0;
    if (vMode <= 0.0) {
        fragColor = vec4(t.rgb * vColor.rgb, t.a) * vColor.a;
    } else {
        float w = max(fwidth(t.a), 1e-4);
        float a = clamp((t.a - vMode) / w + 0.5, 0.0, 1.0) * vColor.a;
        fragColor = vec4(vColor.rgb * a, a);
    }
}
)";

}  // namespace

struct CanvasRenderer::Impl {
    GlProgram program;
    GLuint vao = 0, vbo = 0, atlas = 0;
    // Allocated size of vbo, not the bytes in use; it only grows until Release.
    size_t vboBytes = 0;
    bool ready = false;
    UIMesh mesh;
    int drawCalls = 0;

    // Sends the whole atlas when the texture does not exist yet, and afterwards just the changed
    // rows, lo up to but not including hi.
    void UploadAtlas() {
        int lo = 0, hi = 0;
        const bool dirty = UIAtlas::TakeDirty(lo, hi);
        if (atlas && !dirty) return;
        const std::vector<uint8_t>& px = UIAtlas::Pixels();
        glActiveTexture(GL_TEXTURE0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!atlas) {
            glGenTextures(1, &atlas);
            glBindTexture(GL_TEXTURE_2D, atlas);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, UIAtlas::kSize, UIAtlas::kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         px.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            glBindTexture(GL_TEXTURE_2D, atlas);
            // An inverted range collapses to an empty one: lo = 10, hi = 5 becomes 10 and 10, and
            // no rows are sent.
            lo = std::clamp(lo, 0, UIAtlas::kSize);
            hi = std::clamp(hi, lo, UIAtlas::kSize);
            if (hi > lo)
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, lo, UIAtlas::kSize, hi - lo, GL_RGBA, GL_UNSIGNED_BYTE,
                                px.data() + static_cast<size_t>(lo) * UIAtlas::kSize * 4);
        }
        // The minifying filter reads mip levels, so they are rebuilt after the base level changes.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
};

CanvasRenderer::CanvasRenderer() : impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it. The texture and buffers
// are freed by Release, not by this.
CanvasRenderer::~CanvasRenderer() = default;

bool CanvasRenderer::Init() {
    Impl& m = *impl;
    if (m.ready) return true;
    if (!m.program.Build("canvas", kCanvasVS, kCanvasFS)) return false;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    const GLsizei stride = sizeof(UIVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glEnableVertexAttribArray(2);
    // Colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, mode)));
    glBindVertexArray(0);
    m.ready = true;
    return true;
}

void CanvasRenderer::Release() {
    Impl& m = *impl;
    if (m.atlas) glDeleteTextures(1, &m.atlas);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    // Zero names make the next UploadAtlas create its texture, and the zero size below makes the
    // next Draw allocate buffer storage.
    m.atlas = m.vbo = m.vao = 0;
    m.vboBytes = 0;
    m.program.Release();
    m.ready = false;
    // The next context uploads the whole atlas again.
    UIAtlas::MarkDirty(0, UIAtlas::kSize);
}

void CanvasRenderer::Draw(int screenWidth, int screenHeight) {
    Impl& m = *impl;
    // Reset before the ready check, so a Draw that cannot run reports zero calls and vertices.
    m.drawCalls = 0;
    m.mesh.Clear();
    if (!m.ready) return;
    for (const UIElement& e : UITree::Walk()) {
        Graphic* g = e.rect->gameObject().GetComponent<Graphic>();
        if (g && g->enabled()) g->Populate(m.mesh, e.toScreen, e.local, e.alpha);
    }
    if (m.mesh.vertices.empty()) return;
    m.UploadAtlas();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The shader's colour is already multiplied by its alpha, hence GL_ONE: half-transparent white
    // writes 0.5, and over 0.2 that gives 0.5 + 0.2 * 0.5 = 0.6.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m.program.Use();
    m.program.Set("uScreen", Vector2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)));
    m.program.Set("uTexture", 0);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    const size_t bytes = m.mesh.vertices.size() * sizeof(UIVertex);
    if (bytes > m.vboBytes) {
        // At least doubling keeps reallocations rare: with 1000 bytes held, needing 1200 allocates
        // 2000, while needing 5000 allocates 5000.
        m.vboBytes = std::max(bytes, m.vboBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vboBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m.mesh.vertices.data());
    glActiveTexture(GL_TEXTURE0);
    // Batches are drawn in stored order; with no depth test, later ones cover earlier ones.
    for (const UIBatch& b : m.mesh.batches) {
        if (b.count <= 0) continue;
        if (b.texture) {
            if (!b.texture->nativeTextureId) continue;  // never drawn yet
            glBindTexture(GL_TEXTURE_2D, b.texture->nativeTextureId);
            m.program.Set("uOpaque", 1.0f);
        } else {
            glBindTexture(GL_TEXTURE_2D, m.atlas);
            m.program.Set("uOpaque", 0.0f);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++m.drawCalls;
    }
    glBindVertexArray(0);
    // Blending is switched off and its function set to straight alpha. Depth writes must come back
    // on, or a later depth clear would have no effect.
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

int CanvasRenderer::lastDrawCalls() const { return impl->drawCalls; }
int CanvasRenderer::lastVertices() const { return static_cast<int>(impl->mesh.vertices.size()); }
const UIMesh& CanvasRenderer::lastMesh() const { return impl->mesh; }

}  // namespace engine
