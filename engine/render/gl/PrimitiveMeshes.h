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

// `coarse`: fewer facets, for shadows and for what is small on screen.
PrimitiveMesh BuildPrimitive(PrimitiveType type, bool coarse = false);
float PrimitiveBoundingRadius(PrimitiveType type);  // about the origin, unit scale
float PrimitiveBaseY(PrimitiveType type);           // the lowest point, where deflation anchors

}  // namespace engine
