#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// Flat-shaded triangle lists for the primitives (each face carries its own normal, which gives
// the low-poly look). Triangles wind counter-clockwise seen from outside in our left-handed
// frame, matching the GL pipeline the camera matrices feed.
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

std::vector<MeshVertex> BuildPrimitive(PrimitiveType type);
float PrimitiveBoundingRadius(PrimitiveType type);  // about the origin, unit scale
float PrimitiveBaseY(PrimitiveType type);            // the lowest point, where deflation anchors

}  // namespace engine
