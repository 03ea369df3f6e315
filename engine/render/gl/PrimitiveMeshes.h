#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// Indexed triangle meshes of the primitives, positions only: the lit shader takes each face's
// normal from the screen-space slope of the surface, which gives the flat low-poly look and
// lets vertices be shared (a software GL shades far fewer of them). Triangles wind
// counter-clockwise seen from outside in our left-handed frame, matching the camera matrices.
struct PrimitiveMesh {
    std::vector<Vector3> positions;
    std::vector<uint16_t> indices;
};

// Levels of detail by size on screen: fewer facets where they would be a pixel or two wide.
enum class MeshDetail { Full, Coarse, Tiny };
constexpr int kMeshDetails = 3;

PrimitiveMesh BuildPrimitive(PrimitiveType type, MeshDetail detail = MeshDetail::Full);
float PrimitiveBoundingRadius(PrimitiveType type);  // about the origin, unit scale
// The radius (unit scale) whose size on screen picks the level of detail. A rounded cube's
// bevels are a fifth of its size: it looks as smooth as a sphere of half its radius.
float PrimitiveDetailRadius(PrimitiveType type);
float PrimitiveBaseY(PrimitiveType type);           // the lowest point, where deflation anchors

}  // namespace engine
