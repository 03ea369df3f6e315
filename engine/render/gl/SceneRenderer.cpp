/*
 * Draws the world, its trails, particles, labels and canvas with OpenGL. Init builds the programs,
 * meshes and shadow maps and hooks Camera rendering up to this renderer. Each Render then gathers
 * the live components into flat lists, picks the framebuffer for the screen, and runs DrawCamera
 * per camera, pictures for textures first; text and canvas go on top at window size. DrawCamera
 * culls and sorts pointers into the gathered items, has ShadowPass draw the sun's map, and passes
 * the sorted lists to DrawItems, which makes one instanced call per run of equal mesh and winding.
 * Those pointers hold only until the next Gather. Release must run while the GL context is
 * current, and objects of an earlier context are told apart by a generation counter.
 */
#include "engine/render/gl/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/PrimitiveMeshes.h"

namespace engine {

using namespace gl;

namespace {

// Per instance: the model matrix, the colour and flags (x: receives shadows). The lit program
// comes in variants (SHADOWS, PATCHES): a software GL runs both sides of every branch, so what a
// surface does not need is left out of its program instead of skipped at run time.
const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aFlags;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;  // world to shadow map texture coordinates and depth, 0..1
out vec3 vWorld;
#ifdef SHADOWS
out vec3 vShadow;
#endif
flat out vec4 vColor;
flat out vec4 vFlags;
// The variants draw the same surfaces at the same depths.
invariant gl_Position;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
    vWorld = world.xyz;
#ifdef SHADOWS
    vShadow = (uShadowMatrix * world).xyz;
#endif
    vColor = aColor;
    vFlags = aFlags;
    gl_Position = uViewProj * world;
}
)";

// Three ranges of ndl shape the light: below -0.15 the band is 0, around 0.2 only the first step
// has risen and it is 0.45, from 0.55 up it is 1. The normal is negated because in a left-handed
// frame the cross product of screen right and screen up points away from the eye. Fog comes last,
// after rim and flash, so distant surfaces end at the fog colour whatever lights them.
const char* kLitFS = R"(
in vec3 vWorld;
#ifdef SHADOWS
in vec3 vShadow;
#endif
flat in vec4 vColor;
flat in vec4 vFlags;  // x: receives shadows, y: colour variation, z: flash
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowStrength;
uniform float uShadowDistance;
uniform float uShadowTexel;  // one texel of the map, in texture coordinates
uniform highp sampler2DShadow uShadowMap;
uniform sampler2D uPatches;
uniform float uPatchScale;
out vec4 fragColor;

#ifdef SHADOWS
// The sun's box holds the whole slice the shadows cover, so every receiver that can be
// shadowed maps inside the map: no bounds to check.
float Shadow(float viewDepth, float ndl) {
    float bias = 0.0015 + 0.003 * (1.0 - ndl);
    vec3 p = vec3(vShadow.xy, vShadow.z - bias);
    // Four taps a texel apart, each linearly filtered: a soft edge for the price of a few reads.
    float t = 0.5 * uShadowTexel;
    float lit = textureLod(uShadowMap, p + vec3(-t, -t, 0.0), 0.0) + textureLod(uShadowMap, p + vec3(t, -t, 0.0), 0.0) +
                textureLod(uShadowMap, p + vec3(-t, t, 0.0), 0.0) + textureLod(uShadowMap, p + vec3(t, t, 0.0), 0.0);
    // Fade out towards the edge of the shadow range instead of a hard line.
    float fade = clamp((uShadowDistance - viewDepth) / (0.1 * uShadowDistance), 0.0, 1.0) * vFlags.x;
    return 1.0 - fade * (1.0 - 0.25 * lit);
}
#endif

void main() {
    // Slopes first, while every pixel of the 2x2 block still runs.
    vec3 dx = dFdx(vWorld), dy = dFdy(vWorld);
    float viewDepth = dot(vWorld - uCamPos, uCamForward);
    // The face normal from how the surface slopes across the screen: flat shading for free.
    vec3 n = -normalize(cross(dx, dy));
    float ndl = dot(n, -uLightDir);
    // Soft toon: a lit band and a half-lit band with smooth steps, so shapes read as painted.
    float band = 0.45 * smoothstep(-0.15, 0.1, ndl) + 0.55 * smoothstep(0.25, 0.55, ndl);
#ifdef SHADOWS
    // Faces turned from the sun have no direct light to lose (band is 0 there).
    float direct = band * (1.0 - uShadowStrength * (1.0 - Shadow(viewDepth, max(ndl, 0.0))));
#else
    float direct = band;
#endif
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    vec3 albedo = vColor.rgb;
#ifdef PATCHES
    float v = texture(uPatches, vWorld.xz * uPatchScale).r;
    albedo *= 1.0 + vFlags.y * (v - 0.5) * 0.45;
    albedo = mix(albedo, albedo * vec3(1.08, 1.04, 0.8), vFlags.y * smoothstep(0.55, 0.8, v));
#endif
    vec3 c = albedo * (ambient + uLightColor * direct);
    // Rim light: edges turned away from the eye catch the sky.
    vec3 toEye = normalize(uCamPos - vWorld);
    float rim = 1.0 - clamp(dot(n, toEye), 0.0, 1.0);
    rim = rim * rim * rim;
    c += rim * 0.28 * (0.35 + 0.65 * direct) * (albedo * 0.5 + vec3(0.5));
    c = mix(c, vec3(1.0, 0.98, 0.92), vFlags.z);
    if (uFog != 0) {
        float f = clamp((uFogRange.y - viewDepth) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, vColor.a);
}
)";

// The silhouette rim: the back faces of the mesh pushed out by a fixed world width.
const char* kOutlineVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uWidth;
out vec3 vWorld;
flat out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec3 scale = max(vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz)), vec3(1e-4));
    float len = length(aPos);
    vec3 push = len > 1e-4 ? aPos / len : vec3(0.0);
    vec4 world = model * vec4(aPos + push * uWidth / scale, 1.0);
    vWorld = world.xyz;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// The rim is the item's own colour at 22 percent plus a slight violet, so white becomes (0.25,
// 0.24, 0.27). It uses the same fog formula as the lit surfaces, so a rim fades together with the
// shape it surrounds.
const char* kOutlineFS = R"(
in vec3 vWorld;
flat in vec4 vColor;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec3 c = vColor.rgb * 0.22 + vec3(0.03, 0.02, 0.05);
    if (uFog != 0) {
        float d = dot(vWorld - uCamPos, uCamForward);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, 1.0);
}
)";

// The sky behind the scene: a grid of cells over the screen at the far plane, coloured at
// their corners (the gradient and the sun's glow change little across a cell), so a pixel of
// sky costs no more than its depth test. Cells that look only below the horizon, away from the
// sun, are left out: their sky is the horizon's colour, which the clear already holds.
const char* kSkyVS = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
const ivec2 kCells = ivec2(SKY_COLUMNS, SKY_ROWS);
out vec3 vColor;
vec3 Ray(vec2 ndc) {
    vec4 far = uInvViewProj * vec4(ndc, 1.0, 1.0);
    return normalize(far.xyz / far.w - uCamPos);
}
// The sun's glow by products, not pow(): a software GL pays dearly for each pow.
float Glow(vec3 dir) {
    float s2 = max(dot(dir, -uSunDir), 0.0);
    s2 *= s2;
    float s4 = s2 * s2, s16 = s4 * s4 * s4 * s4;
    return s16 * s16 * s16 * 0.35 + s4 * s2 * 0.08;
}
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
    ivec2 c = ivec2(cell % kCells.x, cell / kCells.x);
    // Two triangles per cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    ivec2 k = ivec2(corner == 1 || corner == 2 || corner == 4 ? 1 : 0, corner == 2 || corner >= 4 ? 1 : 0);
    vec2 size = 2.0 / vec2(kCells);
    vec3 dir = Ray(vec2(c + k) * size - 1.0);
    vColor = mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.6)) + vec3(1.0, 0.92, 0.7) * Glow(dir);
    bool shows = false;
    for (int i = 0; i < 4; ++i) {
        vec3 d = Ray(vec2(c + ivec2(i & 1, i >> 1)) * size - 1.0);
        shows = shows || d.y > 0.0 || Glow(d) > 0.5 / 255.0;
    }
    // A cell left out lies wholly outside the view volume, so it is clipped before it is drawn.
    gl_Position = shows ? vec4(vec2(c + k) * size - 1.0, 1.0, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
}
)";

// The colour was worked out at the cell corners and arrives interpolated, so nothing is computed
// per pixel here.
const char* kSkyFS = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The world's picture stretched over the window: a rectangle of two triangles sampling it.
const char* kPresentVS = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(gl_VertexID == 1 || gl_VertexID == 3 ? 1.0 : 0.0, gl_VertexID >= 2 ? 1.0 : 0.0);
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Runs over the whole window, so it is one filtered read; the smoothing when the picture is
// enlarged comes from the linear filter set on the scene texture.
const char* kPresentFS = R"(
in vec2 vUV;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUV); }
)";

// Takes position and model columns from the same attribute locations as the lit program, so the
// shadow pass can use the same vertex arrays and instance layout. Colour and flags are in the
// buffer too but are not read.
const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0); }
)";

// The shadow framebuffers have no colour buffer, so this output goes nowhere; what the pass keeps
// is the depth.
const char* kDepthFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Trail and particle vertices are built on the CPU in world space, so there is no model matrix:
// aPos serves directly as the world position for fog.
const char* kUnlitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog changes the colour and leaves alpha alone, so a fading trail stays as transparent in fog as
// outside it.
const char* kUnlitFS = R"(
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec3 c = vColor.rgb;
    if (uFog != 0) {
        float d = dot(vWorld - uCamPos, uCamForward);
        float f = clamp((uFogRange.y - d) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, vColor.a);
}
)";

// Side in texels of both shadow maps. They must stay equal in size and format, because ShadowPass
// copies one onto the other texel for texel.
constexpr int kShadowSize = 1024;
// The sky's grid: cells of about 50 x 55 pixels in the default window, small beside the sun's glow.
constexpr int kSkyColumns = 12, kSkyRows = 24;
// Bits that combine into an index of the lit array: 0 is the plain program, 3 has both features. A
// further bit would double kLitVariants and needs its define in Init.
constexpr int kLitShadows = 1, kLitPatches = 2, kLitVariants = 4;
// Metres below y = 0 that shadows may still fall on (the ground's top is at 0).
constexpr float kShadowFloor = 1;
// The sun's box is fitted this much larger than the slice it covers, and refitted when the
// slice leaves it or shrinks below kBoxKeep of it.
constexpr float kBoxRoom = 1.1f;
// With a box of radius 47 the threshold is 35.25: a slice shrinking to 35 refits it, so texels are
// not wasted on a box far larger than needed.
constexpr float kBoxKeep = 0.75f;
// Relies on Torus being the last enumerator and on the values running from 0 without gaps: Init
// turns plain indices back into primitive types.
constexpr int kPrimitiveCount = static_cast<int>(PrimitiveType::Torus) + 1;
// Below these radii on screen (or in the shadow map), in pixels, a shape is drawn with its
// coarse or tiny mesh: the facets it loses are a pixel or two wide there.
constexpr float kCoarseBelowPixels = 24;
// Must stay below kCoarseBelowPixels, since DrawCamera tests the tiny limit first. ShadowPass
// applies the same number to map texels instead of screen pixels.
constexpr float kTinyBelowPixels = 8;
// Items larger than this (metres) are the ground and the meadow: drawn after the rest, so the
// pixels covered by towers and crews are shaded once.
constexpr float kBackdropRadius = 30;

// Soft colour patches for wide surfaces, baked once: two octaves of value noise that tile every
// kPatchTile metres, so a texture read replaces the per-pixel noise.
constexpr int kPatchSize = 512;
// The lit shader multiplies world x and z by the inverse of this, so one repeat of the texture
// spans 111 metres and a texel covers about 0.22 metres. The cells are then 11.1 and 2.22 metres
// wide.
constexpr float kPatchTile = 111.0f;  // metres: ten cells of the broad octave, fifty of the fine

// Hashes a lattice point to a fixed value from 0 to 1, so the same corner gives the same value to
// each of the cells that share it and the noise has no seams.
float LatticeValue(int x, int y, int seed) {
    // Unsigned arithmetic, because these products overflow and only unsigned overflow is defined
    // to wrap.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps the low 16 bits, so the divisor 65535 makes both 0 and 1 reachable.
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smoothly interpolated lattice values with `cells` cells across the tile, wrapping at its edge.
float TiledNoise(float u, float v, int cells, int seed) {
    // With 10 cells, u = 0.55 gives x = 5.5: lattice column 5, halfway towards column 6.
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Eases the fraction so its slope is zero at both ends and the lattice lines do not show as
    // creases. A fraction of 0.25 becomes 0.0625 * 2.5 = 0.156, while 0.5 stays 0.5.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // The double remainder also brings negative indices into range: with 10 cells, 10 maps to
        // 0 and -1 maps to 9. That is what makes the right edge of the tile meet the left one.
        return LatticeValue((i % cells + cells) % cells, (j % cells + cells) % cells, seed);
    };
    const float bottom = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const float top = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return bottom + (top - bottom) * fy;
}

// Returns one byte per texel, row by row, in the layout that Init uploads as a single red channel.
std::vector<uint8_t> BakePatches() {
    std::vector<uint8_t> texels(static_cast<size_t>(kPatchSize) * kPatchSize);
    for (int j = 0; j < kPatchSize; ++j)
        for (int i = 0; i < kPatchSize; ++i) {
            // Samples at texel centres, so the first and last columns lie half a texel inside the
            // tile and repeating it duplicates no column.
            const float u = (static_cast<float>(i) + 0.5f) / kPatchSize,
                        v = (static_cast<float>(j) + 0.5f) / kPatchSize;
            // The weights add up to 1, which keeps the sum within 0 to 1. Different seeds keep the
            // fine octave from repeating the broad one's pattern.
            const float n = TiledNoise(u, v, 10, 1) * 0.65f + TiledNoise(u, v, 50, 2) * 0.35f;
            // Rounds instead of truncating, so 0.5 is stored as 128; the shader subtracts 0.5, and
            // mid grey leaves the colour nearly unchanged.
            texels[static_cast<size_t>(j) * kPatchSize + static_cast<size_t>(i)] =
                static_cast<uint8_t>(std::lround(Mathf::Clamp01(n) * 255.0f));
        }
    return texels;
}

// Drops alpha, for uniforms declared as vec3.
Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// One primitive at one level of detail on the GPU. A zero name means not created, which lets
// Release run after an Init that stopped halfway.
struct MeshBuffer {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;  // indices
};

// A renderer's state copied for the frame, so the passes need not go back to the component. Gather
// fills what is the same for all cameras; drawMesh, depth and program are rewritten for each
// camera, so lists sorted by them are good for that camera only.
struct DrawItem {
    const void* key;  // its renderer: compared between frames, never followed
    Matrix4 model;
    Color color;
    Vector3 center;
    float radius;
    float detailRadius;  // whose size on screen picks the level of detail
    int mesh;            // the primitive
    // The mesh buffer each pass of this camera draws it with (main, shadow, outline): its
    // primitive at a level of detail.
    int drawMesh[3];
    float depth;   // of its nearest point along this camera's view
    int layer;
    bool castShadows;
    bool receiveShadows;
    bool mirrored;  // negative scale flips the winding
    bool outline;
    float variation;
    float flash;
    int program;  // the lit variant this camera draws it with: kLitShadows | kLitPatches
};

// A shadow caster as the map saw it.
struct Caster {
    // Identifies the renderer across frames; the lists are sorted by it so they can be compared in
    // one walk.
    const void* key;
    // The mesh buffer with its level of detail, not the bare primitive: a caster that changes
    // detail counts as changed, since its depths in the map differ.
    int mesh;
    Matrix4 model;
    // Points into the items of the frame that built the entry. The lists kept for later frames
    // hold stale pointers here, so follow it only for casters of the current list.
    const DrawItem* item;  // this frame's
};

// Exact comparison of the matrices: the slightest movement makes a caster a moving one, and a
// still map never shows a shadow from an outdated place.
bool SameCaster(const Caster& a, const Caster& b) {
    return a.key == b.key && a.mesh == b.mesh && a.model == b.model;
}

// Walks two lists sorted by key: calls `both(a)` for each caster of `now` that `before` holds
// unchanged, `other(a)` for the rest; returns how many matched.
template <typename Both, typename Other>
size_t MatchCasters(const std::vector<Caster>& now, const std::vector<Caster>& before, Both both, Other other) {
    // For keys 1, 3, 4 now and 1, 2, 4 before, 1 and 4 match, 2 is skipped and 3 goes to `other`,
    // giving 2. As j only moves forward the walk is linear, but it needs both lists in std::less
    // order.
    size_t matched = 0, j = 0;
    for (const Caster& c : now) {
        while (j < before.size() && std::less<>{}(before[j].key, c.key)) ++j;
        // The same key with another mesh or matrix falls through to `other`. A result equal to
        // before.size() therefore means that nothing in the old list has moved, changed or gone.
        if (j < before.size() && SameCaster(before[j], c)) {
            ++matched;
            both(c);
        } else {
            other(c);
        }
    }
    // Casters that vanished get no callback; the caller notices them by this count falling short
    // of before.size().
    return matched;
}

// What one instanced draw reads per object.
struct Instance {
    // Sent to the GPU as it lies in memory: four matrix columns, then colour, then flags, read at
    // locations 2 to 5, 9 and 10. A field added here needs an attribute in both Init and
    // DrawItems.
    float model[16];
    float color[4];
    float flags[4];
};
// 24 floats, 96 bytes: the step from one object to the next.
constexpr GLsizei kInstanceStride = sizeof(Instance);

// GL objects of a render texture, released through a queue because the texture may die
// while no context is current.
struct TargetNative {
    // Stored behind RenderTexture::native. The size and generation let BindTarget see when the
    // objects no longer fit the texture or belong to an earlier context.
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    uint64_t generation = 0;
};

// Holds copies of the names, because the TargetNative is deleted as soon as it has been queued.
struct DeadTarget {
    GLuint fbo, color, depth;
    uint64_t generation;
};

// Filled by the deleter that BindTarget attaches and emptied by FlushDeadTargets; deleting
// directly in the deleter would call GL at a moment when no context may be current.
std::vector<DeadTarget>& DeadTargets() {
    // Never destroyed: a render texture held by a static may die after it.
    static auto* dead = new std::vector<DeadTarget>;
    return *dead;
}

// Raised by both Init and Release. After a first Init it is 1, after Release 2, after the next
// Init 3, so names made under 1 match neither the gap nor the new context. GL may hand out the
// same numbers again, so the names alone could not tell.
uint64_t& ContextGeneration() {
    static uint64_t generation = 0;
    return generation;
}

// The bound texture filters linearly and stops at its edges.
void SmoothClamped() {
    // GL's default minifying filter reads mipmaps. These textures have none and would count as
    // incomplete without this line.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A depth texture for shadow lookups and the framebuffer that draws into it.
bool MakeDepthMap(GLuint& texture, GLuint& fbo) {
    // Creates both names even when it returns false, so the caller has to delete them. Leaves the
    // window's framebuffer bound.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    SmoothClamped();
    // Makes a lookup return the result of a depth comparison instead of the depth, as
    // sampler2DShadow requires. With linear filtering the results of neighbouring texels are
    // blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 where the receiver is no farther from the sun than the stored depth, so 1
    // means lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment; drawing and reading are switched off so that a framebuffer
    // with depth alone can be complete on desktop GL.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// The renderer that was initialised last. The camera hook is a plain function without an object,
// so it reaches the renderer through this.
SceneRenderer* activeRenderer = nullptr;

// Does nothing when no renderer is up, so a camera can be asked to render before Init or after
// Release.
void RenderHook(Camera& camera) {
    if (activeRenderer && activeRenderer->ready()) activeRenderer->RenderCamera(camera);
}

// The six planes of a view-projection matrix, for sphere culling.
std::array<Vector4, 6> FrustumPlanes(const Matrix4& m) {
    // GLM stores columns first, so m[column][row] picks the rows out here: r0 is the row that
    // yields clip x, r3 the one that yields clip w.
    const Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A point is inside when -w <= x <= w and likewise for y and z; each half is one row added to
    // or taken from r3. The order is left, right, bottom, top, near, far, and ShadowPass relies on
    // index 5 being the far plane.
    std::array<Vector4, 6> p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Scales each plane to a unit normal, so putting a point into it gives a distance in metres
    // that can be compared with a radius.
    for (Vector4& v : p) v /= glm::length(Vector3(v));
    return p;
}

// Rejects a sphere that lies wholly behind one plane. Near a corner of the volume it may keep a
// sphere that is just outside, which costs a draw but loses nothing visible.
bool SphereVisible(const std::array<Vector4, 6>& planes, const Vector3& c, float r) {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), c) + p.w < -r) return false;
    return true;
}

// Whether a sphere swept from `a` to `b` (a capsule) may reach into the planes' volume.
bool CapsuleVisible(const std::array<Vector4, 6>& planes, const Vector3& a, const Vector3& b, float r) {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        // The distance to a plane changes linearly along the segment, so its largest value is at
        // one of the ends and testing both covers the whole sweep.
        if (std::max(glm::dot(n, a), glm::dot(n, b)) + p.w < -r) return false;
    }
    return true;
}

}  // namespace

// Everything that outlives a single call: GL objects, the state of the cached shadow map, and work
// lists whose storage is reused from frame to frame. One renderer has one such state, shared by
// all its cameras.
struct SceneRenderer::Impl {
    bool ready = false;
    // Index `lit` with the bits in DrawItem::program.
    GlProgram lit[kLitVariants], depth, unlit, outline, sky, present;
    GLuint emptyVao = 0;  // no attributes: the sky and the picture rectangle make their corners from gl_VertexID
    // The index is detail * kPrimitiveCount + primitive, so adding kPrimitiveCount moves one level
    // coarser.
    MeshBuffer meshes[kMeshDetails * kPrimitiveCount];  // full, coarse, then tiny
    // The map for frames in which something moves. A zero framebuffer means there are no shadows,
    // and DrawCamera tests for exactly that.
    GLuint shadowFbo = 0, shadowTexture = 0;
    // The map of the casters that stood still, kept while they stay put and the sun's box
    // holds: a frame starts from a copy of it and adds only what moves.
    GLuint stillFbo = 0, stillTexture = 0;
    GLuint shadowSampled = 0;  // the map the lit pass reads this frame
    // The box the sun's map covers: its centre in light space, and the sun direction it was fitted
    // for. Another direction forces a refit.
    Vector3 boxCenter{0}, boxSun{0};
    // Zero means that no box is fitted yet.
    float boxRadius = 0;
    // The box matrix of the previous shadow pass and the one the still map was drawn with. They
    // start as zero matrices, which no real box equals.
    Matrix4 lastBox{0}, stillBox{0};
    // Whether stillTexture holds the casters in stillCasters as seen through stillBox.
    bool stillValid = false;
    // The casters of this pass, of the previous pass, and those drawn in the still map. All three
    // are in key order; stillCasters gets it by being filled during a walk over the sorted
    // casters.
    std::vector<Caster> casters, lastCasters, stillCasters;
    // Casters the still map does not hold, to be drawn on top of a copy of it.
    std::vector<const DrawItem*> moving;
    GLuint patchTexture = 0;
    // Where the screen's cameras draw: the window itself (0), or a smaller picture that is
    // stretched onto it.
    GLuint drawFbo = 0;
    // Size of the picture the screen's cameras draw into; ChooseScreen sets it together with
    // drawFbo.
    int drawW = 0, drawH = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    GLuint dynVao = 0, dynVbo = 0;
    // Bytes allocated in dynVbo, not bytes in use; it must return to zero with the buffer.
    size_t dynBytes = 0;
    GLuint instanceVbo[3] = {0, 0, 0};  // main pass, shadow pass, outlines
    // Allocated bytes per instance buffer, which DrawItems compares with what it needs.
    size_t instanceBytes[3] = {0, 0, 0};
    std::vector<Instance> instances;
    // Shared scratch: ShadowPass fills it with casters, then DrawCamera clears it and fills it
    // with opaque items. That works because the shadow pass is over before the camera collects its
    // own.
    std::vector<const DrawItem*> visible;
    // Trail and particle vertices of one camera, seven floats each: position, then colour with
    // alpha.
    std::vector<float> dyn;
    TextRenderer text;
    CanvasRenderer canvas;

    // Gathered once per frame (or per Camera::Render call).
    std::vector<DrawItem> items;
    std::vector<const TrailRenderer*> trails;
    std::vector<const ParticleEffect*> effects;
    std::vector<const TextLabel*> labels;
    // The first enabled light that Gather meets, or null; further lights are ignored.
    const Light* light = nullptr;
    std::vector<const DrawItem*> transparent;
    std::vector<const DrawItem*> outlined;
    std::vector<TrailRenderer::Point> trailPoints;

    void Gather();
    void DrawCamera(Camera& cam, int windowH, Stats& stats);  // into the target bound by BindScreen
    bool BindTarget(RenderTexture& rt);
    void BindScreen();
    void ChooseScreen(int windowW, int windowH);
    void ReleaseScene();
    void ShadowPass(const Camera& cam, const Matrix4& viewProj, Matrix4& lightViewProj, Stats& stats);
    void DrawDynamic(const Matrix4& viewProj, const Camera& cam, GLenum mode, int vertexCount);
    void FlushDeadTargets();
    // Draws `list` (already grouped by the pass's mesh and winding) with one instanced call per
    // group; `buffer` is the pass (0 main, 1 shadow, 2 outline): it picks each item's mesh and
    // the instance buffer. With `programs`, each item is drawn with its lit variant (the list
    // grouped by it too).
    void DrawItems(const std::vector<const DrawItem*>& list, int buffer, Stats& stats, GlProgram* programs = nullptr);
    void SetLitUniforms(GlProgram& p, const Camera& cam, const Matrix4& viewProj, const Matrix4& shadowMatrix,
                        const Vector3& lightDir, const Vector3& lightColor, float shadowStrength);
};

SceneRenderer::SceneRenderer() : impl(std::make_unique<Impl>()) {}

// Takes the hook down only if it is this renderer's, so destroying an old renderer does not unhook
// a newer one. The GL objects listed in Impl are deleted by Release, not here.
SceneRenderer::~SceneRenderer() {
    if (activeRenderer == this) {
        activeRenderer = nullptr;
        Camera::renderHook = nullptr;
    }
}

bool SceneRenderer::ready() const {
    return impl->ready;
}

// Needs a current GL context. Returns false when a program fails to build, with everything made so
// far released; missing shadow maps only cost the shadows.
bool SceneRenderer::Init() {
    Impl& m = *impl;
    if (m.ready) return true;
    // Comes before any object is made, so render textures created from here on carry the new
    // number and older ones are rebuilt when next drawn into.
    ++ContextGeneration();
    bool litOk = true;
    // Puts the defines for the bits of v in front of the same source: 0 adds none, 1 adds SHADOWS,
    // 2 adds PATCHES, 3 adds both.
    for (int v = 0; v < kLitVariants; ++v) {
        const std::string defines = std::string(v & kLitShadows ? "#define SHADOWS\n" : "") +
                                    (v & kLitPatches ? "#define PATCHES\n" : "");
        // After the first failure the remaining variants are not built.
        litOk = litOk && m.lit[v].Build("lit", (defines + kLitVS).c_str(), (defines + kLitFS).c_str());
    }
    // The shader's grid comes from the same constants as the vertex count in DrawCamera, so the
    // two cannot drift apart.
    const std::string skyGrid = "#define SKY_COLUMNS " + std::to_string(kSkyColumns) + "\n#define SKY_ROWS " +
                                std::to_string(kSkyRows) + "\n";
    // The chain stops at the first failure. Release copes with that, since names not yet created
    // are still zero.
    if (!litOk || !m.depth.Build("depth", kDepthVS, kDepthFS) ||
        !m.unlit.Build("unlit", kUnlitVS, kUnlitFS) || !m.outline.Build("outline", kOutlineVS, kOutlineFS) ||
        !m.sky.Build("sky", (skyGrid + kSkyVS).c_str(), kSkyFS) || !m.present.Build("present", kPresentVS, kPresentFS)) {
        Release();
        return false;
    }
    for (int i = 0; i < kMeshDetails * kPrimitiveCount; ++i) {
        // Takes i apart just as the mesh index is put together: the remainder is the primitive,
        // the quotient the level of detail.
        const PrimitiveMesh mesh =
            BuildPrimitive(static_cast<PrimitiveType>(i % kPrimitiveCount), static_cast<MeshDetail>(i / kPrimitiveCount));
        MeshBuffer& b = m.meshes[i];
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ebo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.positions.size() * sizeof(Vector3)),
                     mesh.positions.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        // The vertex array remembers the buffer bound at this moment, so b.vbo has to be bound
        // before this call.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), reinterpret_cast<void*>(0));
        // The index buffer binding is part of the vertex array, which is why b.vao must still be
        // bound here.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        // Locations 2..5, 9 and 10 read the instance buffer; DrawItems points them at each group.
        for (GLuint loc : {2u, 3u, 4u, 5u, 9u, 10u}) {
            glEnableVertexAttribArray(loc);
            // Advances once per object instead of once per vertex, so all vertices of a mesh see
            // the same matrix, colour and flags.
            glVertexAttribDivisor(loc, 1);
        }
        b.count = static_cast<GLsizei>(mesh.indices.size());
        // Unbound so that a later index buffer binding, such as the next mesh's, does not change
        // this vertex array.
        glBindVertexArray(0);
    }
    // Names only: DrawItems allocates the storage when it first has something to draw.
    glGenBuffers(3, m.instanceVbo);
    glGenVertexArrays(1, &m.emptyVao);
    glGenVertexArrays(1, &m.dynVao);
    glGenBuffers(1, &m.dynVbo);
    glBindVertexArray(m.dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.dynVbo);
    glEnableVertexAttribArray(0);
    // Vertices are 28 bytes apart: three floats of position, then four of colour from byte 12. The
    // `vertex` lambda in DrawCamera writes in this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    // The second map is not attempted if the first fails; shadows need both.
    const bool shadowOk = MakeDepthMap(m.shadowTexture, m.shadowFbo) && MakeDepthMap(m.stillTexture, m.stillFbo);
    const std::vector<uint8_t> patches = BakePatches();
    glGenTextures(1, &m.patchTexture);
    glBindTexture(GL_TEXTURE_2D, m.patchTexture);
    // The rows are tightly packed single bytes, so no padding may be assumed between them; GL's
    // default of 4 is put back after the upload for the code that follows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPatchSize, kPatchSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 patches.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Must follow the upload, since the smaller levels are computed from the texels just given.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Mipmaps keep the fine patches from shimmering far away.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeats in both directions; the lit shader passes world positions that run far beyond 0 to
    // 1, and the noise was made to tile for this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!shadowOk) Log::Warning("Renderer: no shadow map on this GPU; drawing without shadows");
    if (!shadowOk) {
        // Drops both framebuffers even if one is usable, leaving the zero that DrawCamera reads as
        // no shadows. The textures stay until Release.
        for (GLuint* fbo : {&m.shadowFbo, &m.stillFbo})
            if (*fbo) glDeleteFramebuffers(1, fbo);
        m.shadowFbo = m.stillFbo = 0;
    }
    m.text.Init();  // a missing font only loses the labels
    m.canvas.Init();
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) Log::Warning("Renderer: GL error " + std::to_string(err) + " while setting up");
    // Set last, because the hook and Render act as soon as this is true.
    m.ready = true;
    activeRenderer = this;
    Camera::renderHook = &RenderHook;
    return true;
}

// Deletes everything made by Init and zeroes the names, so calling it twice or after a failed Init
// is harmless and Init can start over.
void SceneRenderer::Release() {
    Impl& m = *impl;
    // Has to come before the generation is raised below; afterwards the queued names would look
    // like another context's and be dropped without being deleted.
    m.FlushDeadTargets();
    m.text.Release();
    m.canvas.Release();
    for (GlProgram& p : m.lit) p.Release();
    m.depth.Release();
    m.unlit.Release();
    for (MeshBuffer& b : m.meshes) {
        if (b.vbo) glDeleteBuffers(1, &b.vbo);
        if (b.ebo) glDeleteBuffers(1, &b.ebo);
        if (b.vao) glDeleteVertexArrays(1, &b.vao);
        b = MeshBuffer{};
    }
    // The three buffers are created in one call, so the first name speaks for all of them.
    if (m.instanceVbo[0]) glDeleteBuffers(3, m.instanceVbo);
    m.instanceVbo[0] = m.instanceVbo[1] = m.instanceVbo[2] = 0;
    // With the sizes back at zero, the first draw after another Init allocates storage; an old
    // size would make it write into an empty buffer.
    m.instanceBytes[0] = m.instanceBytes[1] = m.instanceBytes[2] = 0;
    m.outline.Release();
    m.sky.Release();
    m.present.Release();
    if (m.emptyVao) glDeleteVertexArrays(1, &m.emptyVao);
    m.emptyVao = 0;
    if (m.dynVbo) glDeleteBuffers(1, &m.dynVbo);
    if (m.dynVao) glDeleteVertexArrays(1, &m.dynVao);
    m.dynVbo = m.dynVao = 0;
    m.dynBytes = 0;
    for (GLuint* fbo : {&m.shadowFbo, &m.stillFbo})
        if (*fbo) glDeleteFramebuffers(1, fbo);
    for (GLuint* texture : {&m.shadowTexture, &m.stillTexture})
        if (*texture) glDeleteTextures(1, texture);
    m.shadowFbo = m.shadowTexture = m.stillFbo = m.stillTexture = m.shadowSampled = 0;
    // Makes the next shadow pass fit a new box and draw afresh, since the depths went with the
    // textures. With lastCasters empty no caster can pass for one that stood still.
    m.stillValid = false;
    m.boxRadius = 0;
    m.lastCasters.clear();
    if (m.patchTexture) glDeleteTextures(1, &m.patchTexture);
    m.patchTexture = 0;
    m.ReleaseScene();
    m.drawFbo = 0;
    m.ready = false;
    // Render textures still alive keep names of this context; they are rebuilt in the next one.
    ++ContextGeneration();
    if (activeRenderer == this) {
        activeRenderer = nullptr;
        Camera::renderHook = nullptr;
    }
}

// Run with the context current: Render calls it at the start of a frame and Release before it
// tears down.
void SceneRenderer::Impl::FlushDeadTargets() {
    for (const DeadTarget& d : DeadTargets()) {
        // Names from another context are skipped: that context's objects are not ours to delete,
        // and the same numbers may now belong to live objects.
        if (d.generation != ContextGeneration()) continue;
        if (d.fbo) glDeleteFramebuffers(1, &d.fbo);
        if (d.color) glDeleteTextures(1, &d.color);
        if (d.depth) glDeleteRenderbuffers(1, &d.depth);
    }
    // Drops the skipped entries as well, so nothing is looked at twice.
    DeadTargets().clear();
}

// Rebuilds all the lists from scratch. They hold raw pointers to components and to each other's
// items, so they are good for the drawing that follows and not beyond.
void SceneRenderer::Impl::Gather() {
    items.clear();
    trails.clear();
    effects.clear();
    labels.clear();
    light = nullptr;
    for (GameObject* o : Runtime::Objects()) {
        // Skips objects already marked for destruction, which may still be in the list, and those
        // switched off through a parent.
        if (o->IsDestroying() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->Components()) {
            if (!c->enabled() || c->IsDestroying()) continue;
            Component* comp = c.get();
            // The casts are tried in turn and the first that fits decides the list, so a component
            // lands in one list at most.
            if (auto* r = dynamic_cast<Renderer*>(comp)) {
                DrawItem it;
                it.key = r;
                it.model = r->transform().localToWorldMatrix();
                if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(r)) {
                    const Vector2 k = s->DeflateScale();
                    // A scale of 1 or more in both directions leaves the matrix alone.
                    if (k.x < 1 || k.y < 1) {
                        const float base = PrimitiveBaseY(r->mesh);
                        // Scales about the lowest point instead of the centre. With the base at
                        // -0.5 and k.y = 0.5, the top at 0.5 moves to 1, shrinks to 0.5 and comes
                        // back to 0, while the base stays at -0.5. k.x squeezes both horizontal
                        // axes.
                        it.model = it.model * glm::translate(Matrix4(1), Vector3(0, base, 0)) *
                                   glm::scale(Matrix4(1), Vector3(k.x, k.y, k.x)) *
                                   glm::translate(Matrix4(1), Vector3(0, -base, 0));
                    }
                }
                it.color = r->GetEffectiveColor();
                it.mesh = static_cast<int>(r->mesh);
                // Full detail until a camera or the shadow pass chooses otherwise.
                it.drawMesh[0] = it.drawMesh[1] = it.drawMesh[2] = it.mesh;
                it.depth = 0;
                // The translation column is where the mesh's origin ends up, and the bounding
                // radius is measured about that origin.
                it.center = Vector3(it.model[3]);
                // The lengths of the matrix columns are the scales along the object's axes,
                // whatever its rotation.
                const float sx = glm::length(Vector3(it.model[0])), sy = glm::length(Vector3(it.model[1])),
                            sz = glm::length(Vector3(it.model[2]));
                // Uses the largest scale, so the sphere still encloses a stretched shape: scales
                // of 1, 4 and 1 give four times the unit radius.
                it.radius = PrimitiveBoundingRadius(r->mesh) * std::max({sx, sy, sz});
                it.detailRadius = PrimitiveDetailRadius(r->mesh) * std::max({sx, sy, sz});
                it.layer = o->layer;
                it.castShadows = r->castShadows;
                it.receiveShadows = r->receiveShadows;
                // A negative determinant means an odd number of mirrored axes, which turns the
                // triangles' winding round. Two negative scales cancel out and need no special
                // treatment.
                it.mirrored = glm::determinant(Matrix4(it.model)) < 0;
                it.outline = r->outline;
                it.variation = r->variation;
                it.flash = Mathf::Clamp01(r->flash);
                it.program = 0;
                // Leaves out items with no size and those too transparent to be seen, so later
                // code can count on a positive radius.
                if (it.radius > 0 && it.color.a > 0.002f) items.push_back(it);
            } else if (auto* t = dynamic_cast<TrailRenderer*>(comp)) {
                trails.push_back(t);
            } else if (auto* p = dynamic_cast<ParticleEffect*>(comp)) {
                if (p->particleCount() > 0) effects.push_back(p);
            } else if (auto* l = dynamic_cast<TextLabel*>(comp)) {
                labels.push_back(l);
            } else if (auto* li = dynamic_cast<Light*>(comp)) {
                // Keeps the first light found, so the order of objects decides when there are
                // several.
                if (!light) light = li;
            }
        }
    }
    // Stable, so labels with equal order keep the order in which they were gathered and do not
    // swap from frame to frame.
    std::stable_sort(labels.begin(), labels.end(), [](const TextLabel* a, const TextLabel* b) {
        return a->sortingOrder < b->sortingOrder;
    });
}

// Makes the GL objects of a render texture on first use and again when its size or the context
// changed, then binds them. Returns false for an empty size, and the camera is then skipped.
bool SceneRenderer::Impl::BindTarget(RenderTexture& rt) {
    if (rt.width <= 0 || rt.height <= 0) return false;
    auto* n = static_cast<TargetNative*>(rt.native.get());
    if (!n || n->width != rt.width || n->height != rt.height || n->generation != ContextGeneration()) {
        auto* fresh = new TargetNative;
        fresh->width = rt.width;
        fresh->height = rt.height;
        fresh->generation = ContextGeneration();
        glGenTextures(1, &fresh->color);
        glBindTexture(GL_TEXTURE_2D, fresh->color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width, rt.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SmoothClamped();
        glGenFramebuffers(1, &fresh->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
        // A texture that asks for no depth gets no depth buffer; GL then lets every fragment pass
        // the depth test, and the drawing order decides what is on top.
        if (rt.depth > 0) {
            glGenRenderbuffers(1, &fresh->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width, rt.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
        }
        // The target is kept after the message, so the message comes once per rebuild and not in
        // each frame.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Renderer: render texture " + std::to_string(rt.width) + "x" +
                       std::to_string(rt.height) + " cannot be drawn into");
        }
        // The old names go through the queue like a destroyed texture's.
        rt.native = std::shared_ptr<void>(fresh, [](void* p) {
            auto* t = static_cast<TargetNative*>(p);
            DeadTargets().push_back({t->fbo, t->color, t->depth, t->generation});
            delete t;
        });
        // Changes with every rebuild, so whoever shows the texture must read it anew instead of
        // keeping a copy.
        rt.nativeTextureId = fresh->color;
        n = fresh;
    }
    // Binding the framebuffer does not set the viewport, so both change together here and in
    // BindScreen.
    glBindFramebuffer(GL_FRAMEBUFFER, n->fbo);
    glViewport(0, 0, rt.width, rt.height);
    return true;
}

// Uses what ChooseScreen picked, which must therefore have run earlier in the frame.
void SceneRenderer::Impl::BindScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(0, 0, drawW, drawH);
}

// Decides whether the world is drawn straight into the window or into a smaller picture. It
// returns early in the first case, with drawFbo at 0.
void SceneRenderer::Impl::ChooseScreen(int windowW, int windowH) {
    drawFbo = 0;
    drawW = windowW;
    drawH = windowH;
    // Widened before multiplying, so a huge window does not overflow an int.
    const double pixels = static_cast<double>(windowW) * windowH;
    if (RenderSettings::maxScenePixels <= 0 || pixels <= RenderSettings::maxScenePixels) return;
    // The limit is on area, so each side shrinks by the square root. A 2000 x 1000 window with a
    // limit of 500000 pixels gives k = 0.5 and a picture of 1000 x 500.
    const double k = std::sqrt(RenderSettings::maxScenePixels / pixels);
    // Truncation keeps the picture within the limit, and at least one pixel is left on each side
    // for very narrow windows.
    const int w = std::max(1, static_cast<int>(windowW * k)), h = std::max(1, static_cast<int>(windowH * k));
    // Made again only when the size changes; otherwise last frame's picture is drawn over.
    if (!sceneFbo || w != sceneW || h != sceneH) {
        ReleaseScene();
        glGenTextures(1, &sceneColor);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SmoothClamped();
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Error("Renderer: a " + std::to_string(w) + "x" + std::to_string(h) +
                       " picture cannot be drawn into; the world is drawn at the window's size");
            ReleaseScene();
            // Turns the limit off for good, so the failing size is not tried again each frame.
            // drawFbo is still 0 here, which sends the world to the window.
            RenderSettings::maxScenePixels = 0;
            return;
        }
        sceneW = w;
        sceneH = h;
    }
    drawFbo = sceneFbo;
    drawW = sceneW;
    drawH = sceneH;
}

void SceneRenderer::Impl::ReleaseScene() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    // Zeroing the names is what makes ChooseScreen build a new picture next time.
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneW = sceneH = 0;
}

// Brings the sun's map up to date for one camera, sets shadowSampled to the texture to read and
// returns the light matrix. It leaves its own framebuffer and viewport bound, so the caller must
// bind its target again. The caller also makes sure that `light` is not null.
void SceneRenderer::Impl::ShadowPass(const Camera& cam, const Matrix4& viewProj, Matrix4& lightViewProj,
                                     Stats& stats) {
    // A sphere around the slice of the view the shadows cover, seen square-on from the sun.
    const float n = cam.nearClipPlane;
    // Ends at the shadow distance or the far plane, whichever is nearer. The slice keeps at least
    // 0.1 metres of depth when the shadow distance lies before the near plane.
    const float f = std::min(cam.farClipPlane, std::max(RenderSettings::shadowDistance, n + 0.1f));
    // The clamp keeps the tangent finite, as it grows without bound towards 180 degrees.
    const float tanHalf = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    const Matrix4 toWorld = cam.cameraToWorldMatrix();
    Vector3 corners[8];
    int k = 0;
    // The corners of the near and far ends of the slice. The camera looks along +z in its own
    // space, and half the height at depth d is d * tanHalf.
    for (float d : {n, f})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[k++] =
                    Vector3(toWorld * Vector4(sx * d * tanHalf * cam.aspect(), sy * d * tanHalf, d, 1));
    Vector3 center(0);
    for (const Vector3& c : corners) center += c / 8.0f;
    // A sphere keeps its size when the camera turns, so looking around alone does not change the
    // resolution of the shadows.
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, glm::distance(c, center));

    const Vector3 L = glm::normalize(light->direction());
    // With the sun almost straight overhead, y as the up direction would be nearly parallel to L
    // and the view matrix would break down, so z takes over.
    const Vector3 up = std::fabs(L.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // Rotation only, with the eye at the world's origin: positions in light space depend on the
    // sun and not on the camera, which lets the box stay put while the camera moves.
    const Matrix4 lightRot = glm::lookAtLH(Vector3(0), L, up);
    const Vector3 c = Vector3(lightRot * Vector4(center, 1));
    // The sun's box stays while the covered slice is inside it, so the map of still casters
    // outlives small camera moves; refitted with room to spare, snapped to whole texels.
    const bool inside = boxRadius > 0 && boxSun == L && radius >= kBoxKeep * boxRadius &&
                        glm::length(Vector2(c - boxCenter)) + radius <= boxRadius &&
                        std::fabs(c.z - boxCenter.z) + radius <= boxRadius;
    if (!inside) {
        // A slice of radius 42 gives ceil(46.2) = 47, which leaves 5 metres for the camera to move
        // before the next fit. Rounding up also hides tiny changes of the radius.
        boxRadius = std::ceil(radius * kBoxRoom);
        const float texel = 2.0f * boxRadius / static_cast<float>(kShadowSize);
        // Whole texel steps keep the grid in the same place relative to the world, so shadow edges
        // do not crawl when the box is refitted. Depth has no grid and needs no snapping.
        boxCenter = Vector3(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel, c.z);
        boxSun = L;
    }
    const float behind = 60.0f;  // casters between the sun and the covered slice
    const Vector3& b = boxCenter;
    // While the box holds, its numbers are the same and so is this matrix, bit for bit; the exact
    // comparisons with stillBox and lastBox below depend on that.
    lightViewProj = glm::orthoLH_NO(b.x - boxRadius, b.x + boxRadius, b.y - boxRadius, b.y + boxRadius,
                                    b.z - boxRadius - behind, b.z + boxRadius) *
                    lightRot;

    const auto planes = FrustumPlanes(lightViewProj);
    casters.clear();
    const float texel = 2.0f * boxRadius / static_cast<float>(kShadowSize);
    for (DrawItem& it : items) {
        // Items less than half opaque cast no shadow, and those hidden from this camera's mask
        // cast none in its picture.
        if (!it.castShadows || it.color.a < 0.5f || !(cam.cullingMask & (1 << it.layer))) continue;
        if (!SphereVisible(planes, it.center, it.radius)) continue;
        // A map texel is a few centimetres: the coarse meshes cast the same shadows.
        const bool tiny = it.detailRadius < kTinyBelowPixels * texel;
        // The shadow pass has no full detail: the choice is between one level down and two.
        it.drawMesh[1] = it.mesh + (tiny ? 2 : 1) * kPrimitiveCount;
        // The entry points into `items`, which is not resized again before the pass ends.
        casters.push_back({it.key, it.drawMesh[1], it.model, &it});
    }
    // Uses std::less because a plain comparison of unrelated pointers has no guaranteed order, and
    // MatchCasters needs one.
    std::sort(casters.begin(), casters.end(), [](const Caster& x, const Caster& y) { return std::less<>{}(x.key, y.key); });

    // The still map serves while everything in it is where it was drawn; what is not in it moves.
    moving.clear();
    // Stores the item and not the caster, so `moving` survives the swap of the caster lists
    // further down.
    const auto move = [this](const Caster& x) { moving.push_back(x.item); };
    bool keep = stillValid && lightViewProj == stillBox;
    // Comparing and collecting happen in one walk: casters not in the still map go into `moving`.
    // If 9 of 10 still casters match, the map shows one shadow too many and is given up.
    if (keep) keep = MatchCasters(casters, stillCasters, [](const Caster&) {}, move) == stillCasters.size();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Closed shapes cast with their far sides: no acne on lit faces, and ground planes facing
    // the sun stay out of the map (it costs a full-map fill otherwise).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, more so on steep faces, so surfaces close to the
    // caster's far side do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    // DrawItems is called without programs below and draws with whatever is current, so this must
    // come first.
    depth.Use();
    depth.Set("uLightViewProj", lightViewProj);
    glViewport(0, 0, kShadowSize, kShadowSize);
    if (!keep) {
        // Throws away what the failed comparison has collected; the list is filled again below.
        moving.clear();
        // A box that held since the last frame gets a new still map of what stood still since.
        stillValid = lightViewProj == lastBox;
        stillCasters.clear();
        // When the box has just changed, all casters are drawn as moving ones. A still map made
        // now would be useless if the box moved again in the next frame.
        if (stillValid) {
            // What has the same mesh and matrix as in the previous pass goes into the still map,
            // the rest is drawn on top. The previous pass may have been another camera's.
            MatchCasters(casters, lastCasters, [this](const Caster& x) { stillCasters.push_back(x); }, move);
            stillBox = lightViewProj;
            visible.clear();
            for (const Caster& x : stillCasters) visible.push_back(x.item);
            // Brings equal meshes together so that they share a draw call; the depth result does
            // not depend on the order.
            std::sort(visible.begin(), visible.end(),
                      [](const DrawItem* x, const DrawItem* y) { return x->drawMesh[1] < y->drawMesh[1]; });
            glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawItems(visible, 1, stats);
            stats.shadowCasters += static_cast<int>(visible.size());
        } else {
            for (const Caster& x : casters) moving.push_back(x.item);
        }
    }
    // From here on lastCasters holds this pass's list and `casters` an old one, whose storage is
    // reused next time.
    lastCasters.swap(casters);
    lastBox = lightViewProj;

    // Shadows land in the camera's view up to the shadow distance: a moving caster counts when
    // its sphere, swept down the sun's rays to below the ground, reaches into that volume.
    std::array<Vector4, 6> receivers = FrustumPlanes(viewProj);
    const Vector3 camForward = cam.transform().forward();
    // Replaces the far plane by one at the end of the shadow range. Its value is f minus the depth
    // along the view: with f = 60, a point 50 metres ahead gives 10 and is inside.
    receivers[5] = Vector4(-camForward, glm::dot(camForward, cam.transform().position()) + f);
    const bool sweep = L.y < -0.05f;  // a sun near the horizon casts too far to sweep
    visible.clear();
    for (const DrawItem* it : moving) {
        // Follows the ray until the sphere's top is kShadowFloor below zero. A centre at height 4
        // with radius 1 and L.y = -0.6 travels 6 / 0.6 = 10 metres, ending at height -2 with its
        // top at -1.
        const Vector3 end = it->center + L * ((it->center.y + it->radius + kShadowFloor) / -L.y);
        if (!sweep || CapsuleVisible(receivers, it->center, end, it->radius)) visible.push_back(it);
    }
    // When no moving caster reaches the view, the still map is complete as it is and the copy is
    // saved.
    shadowSampled = stillValid && visible.empty() ? stillTexture : shadowTexture;
    if (shadowSampled == shadowTexture) {
        if (stillValid) {
            // The still map is only read here, so it stays free of moving casters and can serve
            // later frames.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
            // GL allows depth to be copied only with GL_NEAREST, and only between equal formats.
            glBlitFramebuffer(0, 0, kShadowSize, kShadowSize, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        // Without a copy of the still map the old depths would remain and leave shadows of past
        // frames.
        if (!stillValid) glClear(GL_DEPTH_BUFFER_BIT);
        std::sort(visible.begin(), visible.end(),
                  [](const DrawItem* x, const DrawItem* y) { return x->drawMesh[1] < y->drawMesh[1]; });
        DrawItems(visible, 1, stats);
        stats.shadowCasters += static_cast<int>(visible.size());
    }
    // The offset would shift the depths of the camera's own picture if it stayed on.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void SceneRenderer::Impl::DrawItems(const std::vector<const DrawItem*>& list, int buffer, Stats& stats,
                                    GlProgram* programs) {
    // An empty list also has no first item for the grouping below.
    if (list.empty()) return;
    instances.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const DrawItem& it = *list[i];
        Instance& in = instances[i];
        // Copies the sixteen floats column by column, the order the shader's mat4 constructor
        // expects.
        std::memcpy(in.model, &it.model[0][0], sizeof in.model);
        in.color[0] = it.color.r;
        in.color[1] = it.color.g;
        in.color[2] = it.color.b;
        in.color[3] = it.color.a;
        // The shader multiplies its shadow fade by this, so 0 switches the shadow off even in a
        // program that computes it.
        in.flags[0] = it.receiveShadows ? 1.0f : 0.0f;
        in.flags[1] = it.variation;
        in.flags[2] = it.flash;
        in.flags[3] = 0;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo[buffer]);
    // The store only grows; a draw reads its instances when it is issued, so they can be
    // written over for the next one.
    const size_t bytes = instances.size() * sizeof(Instance);
    if (bytes > instanceBytes[buffer]) {
        // At least doubles, so a slowly growing scene allocates rarely. With room for 10 objects,
        // 960 bytes, an eleventh leads to 1920 and not 1056.
        instanceBytes[buffer] = std::max(bytes, instanceBytes[buffer] * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes[buffer]), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    auto meshOf = [buffer](const DrawItem* it) { return it->drawMesh[buffer]; };
    size_t first = 0;
    // No program has this number, so the first group selects its own.
    int used = -1;
    while (first < list.size()) {
        const int mesh = meshOf(list[first]);
        const bool mirrored = list[first]->mirrored;
        const int program = programs ? list[first]->program : 0;
        size_t end = first + 1;
        // A group ends where mesh, winding or program changes. The order A, A, B, A gives three
        // draws, so an unsorted list is still drawn correctly, only with more calls.
        while (end < list.size() && meshOf(list[end]) == mesh && list[end]->mirrored == mirrored &&
               (!programs || list[end]->program == program))
            ++end;
        // Without `programs` the caller's current program is used, which is how the shadow and
        // outline passes work.
        if (programs && program != used) {
            programs[program].Use();
            used = program;
        }
        glBindVertexArray(meshes[mesh].vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo[buffer]);
        // Each group starts reading at its own first object: the attributes are pointed at that
        // byte, so a group starting at object 3 begins at 288.
        const size_t base = first * sizeof(Instance);
        auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
        // A mat4 takes four locations; its columns are 16 bytes apart.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  at(offsetof(Instance, model) + c * 16));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(offsetof(Instance, color)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(offsetof(Instance, flags)));
        // A mirrored model turns the winding round, and without this the culling would remove its
        // visible side. The setting of the last group remains, so callers reset it where it
        // matters.
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        glDrawElementsInstanced(GL_TRIANGLES, meshes[mesh].count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(end - first));
        // Counts objects in the main pass alone, as shadows and outlines draw the same ones again.
        if (buffer == 0) stats.drawn += static_cast<int>(end - first);
        ++stats.drawCalls[buffer];
        stats.triangles[buffer] += meshes[mesh].count / 3 * static_cast<int>(end - first);
        first = end;
    }
    glBindVertexArray(0);
}

void SceneRenderer::Impl::DrawDynamic(const Matrix4& viewProj, const Camera& cam, GLenum mode,
                                      int vertexCount) {
    // Also keeps an empty `dyn` from being uploaded.
    if (vertexCount <= 0) return;
    unlit.Use();
    unlit.Set("uViewProj", viewProj);
    unlit.Set("uCamPos", cam.transform().position());
    unlit.Set("uCamForward", cam.transform().forward());
    unlit.Set("uFog", RenderSettings::fog ? 1 : 0);
    unlit.Set("uFogColor", Rgb(RenderSettings::fogColor));
    unlit.Set("uFogRange", Vector2(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance));
    // dynVao remembers dynVbo by name, so its attributes stay right when the storage is allocated
    // anew below.
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    const size_t bytes = dyn.size() * sizeof(float);
    if (bytes > dynBytes) {
        // Grows like the instance buffers; the vertices are replaced in full for each camera.
        dynBytes = std::max(bytes, dynBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), dyn.data());
    glDrawArrays(mode, 0, vertexCount);
}

void SceneRenderer::Impl::SetLitUniforms(GlProgram& p, const Camera& cam, const Matrix4& viewProj,
                                         const Matrix4& shadowMatrix, const Vector3& lightDir,
                                         const Vector3& lightColor, float shadowStrength) {
    // Leaves p as the current program; DrawItems selects the right variant again for each group.
    p.Use();
    p.Set("uViewProj", viewProj);
    p.Set("uShadowMatrix", shadowMatrix);
    p.Set("uLightDir", lightDir);
    p.Set("uLightColor", lightColor);
    p.Set("uAmbient", Rgb(RenderSettings::ambientLight));
    p.Set("uGroundAmbient", Rgb(RenderSettings::groundAmbient));
    p.Set("uCamPos", cam.transform().position());
    p.Set("uCamForward", cam.transform().forward());
    p.Set("uFog", RenderSettings::fog ? 1 : 0);
    p.Set("uFogColor", Rgb(RenderSettings::fogColor));
    p.Set("uFogRange", Vector2(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance));
    p.Set("uShadowStrength", shadowStrength);
    p.Set("uShadowDistance", RenderSettings::shadowDistance);
    p.Set("uShadowTexel", 1.0f / static_cast<float>(kShadowSize));
    // Texture units that DrawCamera fills: 1 for the shadow map, 2 for the patches. They must
    // differ, since GL refuses to draw when samplers of different types share a unit.
    p.Set("uShadowMap", 1);
    p.Set("uPatches", 2);
    p.Set("uPatchScale", 1.0f / kPatchTile);
}

// The order matters: shadows, clear, opaque items, outlines, sky, transparent items, then trails
// and particles. Opaque surfaces must be in the depth buffer before the sky fills what is left,
// and blending needs everything behind to be there already.
void SceneRenderer::Impl::DrawCamera(Camera& cam, int windowH, Stats& stats) {
    ++stats.cameras;
    if (cam.targetTexture) {
        if (!BindTarget(*cam.targetTexture)) return;
        ++cam.targetTexture->renderCount;
    } else {
        BindScreen();
    }
    const Matrix4 view = cam.worldToCameraMatrix();
    const Matrix4 proj = cam.projectionMatrix();
    const Matrix4 viewProj = proj * view;
    const Vector3 camPos = cam.transform().position();
    const Vector3 camForward = cam.transform().forward();

    // Shadows first: they need their own framebuffer.
    Matrix4 lightViewProj(1);
    // shadowFbo is zero when Init could not make the maps. The light is tested first, as
    // ShadowPass uses it unchecked.
    const bool shadows = light && light->shadows && shadowFbo && RenderSettings::shadowDistance > 0 &&
                         light->shadowStrength > 0 && !items.empty();
    if (shadows) {
        ShadowPass(cam, viewProj, lightViewProj, stats);
        // ShadowPass has bound its own framebuffer and viewport; without this the camera would
        // draw into the shadow map.
        if (cam.targetTexture)
            BindTarget(*cam.targetTexture);
        else
            BindScreen();
    }

    // Clearing obeys the write masks, so they have to be open before the clear below.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        // With a gradient sky the clear must use the horizon colour, because the sky grid leaves
        // out cells on the assumption that it is there already.
        const Color& b = RenderSettings::skyGradient ? RenderSettings::skyHorizon : cam.backgroundColor;
        glClearColor(b.r, b.g, b.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        // Keeps the colours of the cameras drawn before and lets this one draw over them.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // The sun, or a default one so an unlit scene is still readable.
    Vector3 lightDir = glm::normalize(Euler(50, -30, 0) * Vector3(0, 0, 1));
    Vector3 lightColor(1);
    // Stays 0 without a light, so the default sun casts no shadow.
    float shadowStrength = 0;
    if (light) {
        lightDir = glm::normalize(light->direction());
        lightColor = Rgb(light->color) * light->intensity;
        shadowStrength = Mathf::Clamp01(light->shadowStrength);
    }

    // Light space to the map's texture coordinates and depth (0..1).
    const Matrix4 shadowMatrix =
        glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f)) * lightViewProj;
    // Done for all variants once per camera, so DrawItems can switch between them without setting
    // uniforms.
    for (GlProgram& p : lit) SetLitUniforms(p, cam, viewProj, shadowMatrix, lightDir, lightColor, shadowStrength);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowSampled);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, patchTexture);
    // Unit 0 is made active again, as the texture calls elsewhere bind to whichever unit is
    // active.
    glActiveTexture(GL_TEXTURE0);

    const auto planes = FrustumPlanes(viewProj);
    // Pixels per metre at unit distance.
    const float pixelsPerMetre =
        static_cast<float>(cam.targetTexture ? cam.targetTexture->height : windowH) /
        (2 * std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f));
    transparent.clear();
    visible.clear();
    for (DrawItem& it : items) {
        if (!(cam.cullingMask & (1 << it.layer))) continue;
        if (!SphereVisible(planes, it.center, it.radius)) {
            ++stats.culled;
            continue;
        }
        // Measured to the front of the sphere, so it is negative when the camera is inside or past
        // it.
        it.depth = glm::dot(it.center - camPos, camForward) - it.radius;
        // Adding the radius back gives the distance to the centre. Holding it at the near plane
        // keeps the division below from reaching zero or a negative number.
        const float along = std::max(it.depth + it.radius, cam.nearClipPlane);
        // At 1080 pixels and a 60 degree view there are about 935 pixels per metre at distance 1.
        // A radius of 0.5 is then 47 pixels at 10 metres, 9.4 at 50 and 4.7 at 100: full, coarse
        // and tiny.
        const float pixels = it.detailRadius * pixelsPerMetre / along;
        const int detail = pixels < kTinyBelowPixels ? 2 : pixels < kCoarseBelowPixels ? 1 : 0;
        it.drawMesh[0] = it.mesh + detail * kPrimitiveCount;
        // The rim is a few centimetres wide: the coarse meshes trace the same silhouette.
        it.drawMesh[2] = it.mesh + std::max(detail, 1) * kPrimitiveCount;
        // An item that starts beyond the shadow distance would have its shadow faded to nothing,
        // so it gets the cheaper program without the lookups.
        it.program = (shadows && it.receiveShadows && it.depth < RenderSettings::shadowDistance ? kLitShadows : 0) |
                     (it.variation > 0 ? kLitPatches : 0);
        (it.color.a < 0.999f ? transparent : visible).push_back(&it);
    }
    // Grouped by winding and mesh for instancing; within a group near to far, and the wide
    // backdrop last, so hidden pixels fail the depth test before they are shaded.
    std::sort(visible.begin(), visible.end(), [](const DrawItem* a, const DrawItem* b) {
        const bool wideA = a->radius > kBackdropRadius, wideB = b->radius > kBackdropRadius;
        // True when b is the wide one, which puts the ordinary items first.
        if (wideA != wideB) return wideB;
        // The next three keys are the ones DrawItems splits groups on, so equal items end up side
        // by side; a key left out here would cost draw calls.
        if (a->program != b->program) return a->program < b->program;
        if (a->mirrored != b->mirrored) return b->mirrored;
        if (a->drawMesh[0] != b->drawMesh[0]) return a->drawMesh[0] < b->drawMesh[0];
        return a->depth < b->depth;
    });
    DrawItems(visible, 0, stats, lit);

    // Outlines of what must read at a glance, then the sky where nothing was drawn.
    outlined.clear();
    // Walks the opaque items only, so transparent ones get no outline.
    for (const DrawItem* it : visible)
        if (it->outline) outlined.push_back(it);
    std::stable_sort(outlined.begin(), outlined.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->mirrored != b->mirrored) return b->mirrored;
        return a->drawMesh[2] < b->drawMesh[2];
    });
    if (!outlined.empty()) {
        outline.Use();
        outline.Set("uViewProj", viewProj);
        // In metres. The shader divides it by the model's scale, so large and small objects get
        // rims of about the same width.
        outline.Set("uWidth", 0.035f);
        outline.Set("uCamPos", camPos);
        outline.Set("uCamForward", camForward);
        outline.Set("uFog", RenderSettings::fog ? 1 : 0);
        outline.Set("uFogColor", Rgb(RenderSettings::fogColor));
        outline.Set("uFogRange", Vector2(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance));
        // Only the far sides of the enlarged shape are drawn. Over the shape itself they lie
        // behind it and fail the depth test, so what remains is a rim around it.
        glCullFace(GL_FRONT);
        DrawItems(outlined, 2, stats);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
    }
    // Needs a camera that clears its colours: the sky would otherwise cover what earlier cameras
    // drew.
    if (RenderSettings::skyGradient && cam.clearFlags == CameraClearFlags::SolidColor) {
        sky.Use();
        // Takes corners of the screen back into the world, where they become the view rays that
        // pick the sky's colour.
        sky.Set("uInvViewProj", glm::inverse(viewProj));
        sky.Set("uCamPos", camPos);
        sky.Set("uTop", Rgb(RenderSettings::skyTop));
        sky.Set("uHorizon", Rgb(RenderSettings::skyHorizon));
        sky.Set("uSunDir", lightDir);
        // The sky lies exactly at the far plane, at the depth the buffer was cleared to, so
        // GL_LESS would reject all of it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        // The corners come from the vertex number, but a core profile still wants some vertex
        // array bound.
        glBindVertexArray(emptyVao);
        // Six vertices for each of 12 x 24 cells, 1728 in all.
        glDrawArrays(GL_TRIANGLES, 0, 6 * kSkyColumns * kSkyRows);
        glBindVertexArray(0);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }
    if (!transparent.empty()) {
        // Far to near, blended over what is already there.
        std::sort(transparent.begin(), transparent.end(), [&](const DrawItem* a, const DrawItem* b) {
            // Compares the centres along the view. Depth alone decides here, so equal meshes share
            // a draw call only where they happen to be neighbours.
            return glm::dot(a->center - camPos, camForward) > glm::dot(b->center - camPos, camForward);
        });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are tested against the opaque ones but do not hide each other, so one
        // seen through another is not lost.
        glDepthMask(GL_FALSE);
        DrawItems(transparent, 0, stats, lit);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The last group may have been a mirrored one.
    glFrontFace(GL_CCW);

    // Trails and particles: unlit, blended, not writing depth.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    dyn.clear();
    const float now = Time::time();
    // Appends seven floats in the layout dynVao describes; the vertex counts below rely on that
    // number.
    auto vertex = [&](const Vector3& p, const Color& c) {
        dyn.insert(dyn.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
    };
    const Vector3 camRight = cam.transform().right(), camUp = cam.transform().up();
    for (const TrailRenderer* t : trails) {
        // Trails have no DrawItem, so the camera's mask is applied here, and likewise for
        // particles below.
        if (!(cam.cullingMask & (1 << t->gameObject().layer))) continue;
        trailPoints.clear();
        const int count = t->positionCount();
        for (int i = 0; i < count; ++i) trailPoints.push_back(t->GetPoint(i));
        // The ribbon reaches the object itself while it still emits.
        const Vector3 head = t->transform().position();
        // Skips the extra point when the object has moved less than a millimetre since the last
        // one, as a segment that short has no usable direction.
        if (t->emitting() && (trailPoints.empty() || glm::distance(trailPoints.back().position, head) > 1e-3f))
            trailPoints.push_back({head, now});
        // A ribbon needs two points to have any length.
        if (trailPoints.size() < 2) continue;
        stats.trailPoints += static_cast<int>(trailPoints.size());
        Vector3 prevL(0), prevR(0);
        Color prevC;
        for (size_t i = 0; i < trailPoints.size(); ++i) {
            const Vector3 p = trailPoints[i].position;
            // The direction at a point runs from its predecessor to its successor, which smooths
            // the bends; at the two ends the point itself stands in for the missing neighbour.
            const Vector3 a = trailPoints[i > 0 ? i - 1 : 0].position;
            const Vector3 b = trailPoints[std::min(i + 1, trailPoints.size() - 1)].position;
            // At right angles to both the trail and the line of sight, so the ribbon shows its
            // full width to the camera.
            Vector3 side = glm::cross(b - a, p - camPos);
            // When the trail points straight at the eye or the points coincide, the cross product
            // is almost zero and cannot be normalised.
            side = glm::length(side) > 1e-6f ? glm::normalize(side) : camRight;
            const float age = now - trailPoints[i].time;
            const float halfW = std::max(t->WidthAtAge(age), 0.0f) * 0.5f;
            Color c = t->color;
            // Fades with age: with a lifetime of 2 seconds, a point 0.5 seconds old keeps 0.75 of
            // the alpha. A lifetime of zero or less makes the trail invisible and avoids the
            // division.
            c.a *= t->time > 0 ? Mathf::Clamp01(1.0f - age / t->time) : 0.0f;
            const Vector3 l = p - side * halfW, r = p + side * halfW;
            // The first point only sets the starting edge, so n points give n - 1 pieces of two
            // triangles.
            if (i > 0) {
                vertex(prevL, prevC);
                vertex(prevR, prevC);
                vertex(r, c);
                vertex(prevL, prevC);
                vertex(r, c);
                vertex(l, c);
            }
            // The next piece starts from exactly these two corners, so there are no gaps at the
            // bends.
            prevL = l;
            prevR = r;
            prevC = c;
        }
    }
    for (const ParticleEffect* e : effects) {
        if (!(cam.cullingMask & (1 << e->gameObject().layer))) continue;
        const float h = e->size * 0.5f;
        for (const ParticleEffect::Particle& p : e->Particles()) {
            const Color c = e->ColorOf(p);
            const float a = p.angle * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
            // The camera's right and up vectors turned by the particle's angle and scaled to half
            // its size, so the shape faces the camera and spins in the picture plane.
            Vector3 dx = (camRight * ca + camUp * sa) * h, dy = (camUp * ca - camRight * sa) * h;
            const Vector3 q = p.position;
            auto quad = [&](const Vector3& ax, const Vector3& ay) {
                vertex(q - ax - ay, c);
                vertex(q + ax - ay, c);
                vertex(q + ax + ay, c);
                vertex(q - ax - ay, c);
                vertex(q + ax + ay, c);
                vertex(q - ax + ay, c);
            };
            switch (e->shape) {
                case ParticleEffect::Shape::Square:
                    quad(dx, dy);
                    break;
                case ParticleEffect::Shape::Diamond: {
                    // Taller than wide: the upper and lower tips are 1.4 times as far from the
                    // centre as the side ones.
                    const Vector3 l = q - dx, r = q + dx, b = q - dy * 1.4f, t = q + dy * 1.4f;
                    vertex(l, c), vertex(b, c), vertex(r, c);
                    vertex(l, c), vertex(r, c), vertex(t, c);
                    break;
                }
                case ParticleEffect::Shape::Star: {
                    // Four long tips at 1.3 along the axes, with the notches between them close to
                    // the centre on the diagonals.
                    const Vector3 tips[4] = {q + dx * 1.3f, q + dy * 1.3f, q - dx * 1.3f, q - dy * 1.3f};
                    const Vector3 waist[4] = {q + (dx + dy) * 0.3f, q + (dy - dx) * 0.3f,
                                              q - (dx + dy) * 0.3f, q + (dx - dy) * 0.3f};
                    // Each arm is two triangles sharing the line from centre to tip. For k = 0 the
                    // tip on dx lies between notch 3, at (dx - dy) * 0.3, and notch 0, at (dx +
                    // dy) * 0.3.
                    for (int k = 0; k < 4; ++k) {
                        vertex(q, c), vertex(waist[(k + 3) % 4], c), vertex(tips[k], c);
                        vertex(q, c), vertex(tips[k], c), vertex(waist[k], c);
                    }
                    break;
                }
                // The factor runs from 0.25 to 1, so a strip seen edge-on still has a quarter of
                // its width and does not blink out. Its height is fixed at 0.45.
                case ParticleEffect::Shape::Confetti:
                    // A strip that seems to tumble: its width swings with the spin.
                    quad(dx * (0.25f + 0.75f * std::fabs(std::cos(a * 1.7f))), dy * 0.45f);
                    break;
            }
            ++stats.particles;
        }
    }
    // Trails and particles go out in one draw. A square particle adds 42 floats: 6 vertices and 2
    // triangles, hence the 7 here and the 21 below.
    DrawDynamic(viewProj, cam, GL_TRIANGLES, static_cast<int>(dyn.size() / 7));
    stats.dynamicTriangles += static_cast<int>(dyn.size() / 21);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws one whole frame into the window. Falls back to the Screen size when given none, and does
// nothing before Init has succeeded.
void SceneRenderer::Render(int screenWidth, int screenHeight) {
    Impl& m = *impl;
    if (!m.ready) return;
    if (screenWidth <= 0 || screenHeight <= 0) {
        screenWidth = Screen::width;
        screenHeight = Screen::height;
    }
    stats = Stats{};
    // A frame has the context current, so objects of textures that died since the last one can be
    // deleted here.
    m.FlushDeadTargets();
    // Once for all cameras; they share the items and rewrite only the fields that depend on the
    // view.
    m.Gather();

    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        // Off-screen pictures first so the screen can show them.
        if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr))
            return a->targetTexture != nullptr;
        // Lower depth is drawn first, so a higher one ends up on top; equal ones keep the order of
        // allCameras.
        return a->depth < b->depth;
    });
    bool screenDrawn = false;
    // Must come before the loop, because BindScreen uses its choice.
    m.ChooseScreen(screenWidth, screenHeight);
    for (Camera* cam : cameras) {
        if (!cam->targetTexture && !screenDrawn) screenDrawn = true;
        m.DrawCamera(*cam, screenHeight, stats);
    }
    // Only when the world went into the smaller picture; with drawFbo at 0 the cameras have drawn
    // into the window already.
    if (screenDrawn && m.drawFbo) {
        // A plain textured rectangle: a software GL fills it faster than a framebuffer blit.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenWidth, screenHeight);
        // The rectangle has to cover the whole window, whatever depths and culling state the last
        // camera left behind.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        m.present.Use();
        m.present.Set("uPicture", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m.sceneColor);
        glBindVertexArray(m.emptyVao);
        // A strip of four vertices makes the two triangles, matching the corner order in
        // kPresentVS.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);  // the next frame draws into it
        // Opened again because a later clear of the depth buffer would have no effect with the
        // mask closed.
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }
    // Labels and canvas are drawn at the window's own resolution, so text stays sharp over a
    // stretched picture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    if (!screenDrawn) {
        // Nothing looks at the world: a black screen, labels still on top.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    stats.labels = static_cast<int>(m.labels.size());
    m.text.Draw(m.labels, screenWidth, screenHeight);
    m.canvas.Draw(screenWidth, screenHeight);
    stats.uiDrawCalls = m.canvas.lastDrawCalls();
}

// Draws a single camera outside the frame loop, reached through Camera's hook. It counts into a
// local Stats, so the numbers of the last Render stay as they are.
void SceneRenderer::RenderCamera(Camera& camera) {
    Impl& m = *impl;
    if (!m.ready) return;
    Stats s;
    // Gathers again, as objects may have moved or been destroyed since the last frame.
    m.Gather();
    m.ChooseScreen(Screen::width, Screen::height);
    m.drawFbo = 0;  // one camera's picture goes straight to the window
    m.drawW = Screen::width;
    m.drawH = Screen::height;
    m.DrawCamera(camera, Screen::height, s);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width, Screen::height);
}

// Copies a render texture's pixels as four bytes each, starting with the bottom row as GL does. It
// waits for the GPU to finish drawing them.
bool SceneRenderer::ReadRenderTexture(const RenderTexture& texture, std::vector<uint8_t>& rgba) const {
    const auto* n = static_cast<const TargetNative*>(texture.native.get());
    // False for a texture that no camera has drawn into yet, or one whose objects belong to an
    // earlier context.
    if (!impl->ready || !n || n->generation != ContextGeneration()) return false;
    // Uses the size the GL objects were made with, which may differ from the texture's fields if
    // those changed after the last draw.
    rgba.resize(static_cast<size_t>(n->width) * static_cast<size_t>(n->height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, n->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, n->width, n->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

const CanvasRenderer& SceneRenderer::canvas() const {
    return impl->canvas;
}

bool SceneRenderer::MeasureLabel(const TextLabel& label, TextRenderer::Box& out) {
    return impl->text.Measure(label, out);
}

// Blocks until the GPU has carried out everything issued so far, so time measured around it
// includes the drawing itself.
void SceneRenderer::Finish() const {
    if (impl->ready) glFinish();
}

}  // namespace engine
