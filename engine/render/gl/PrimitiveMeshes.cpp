#include "engine/render/gl/PrimitiveMeshes.h"

#include <cmath>

namespace engine {

namespace {

// Adds a triangle with its face normal, wound so that it faces `outward`.
void Tri(std::vector<MeshVertex>& out, Vector3 a, Vector3 b, Vector3 c, const Vector3& outward) {
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    // Seen from outside, CCW on screen means the cross product points away from the viewer.
    if (glm::dot(n, outward) > 0) {
        std::swap(b, c);
        n = -n;
    }
    out.push_back({a, -n});
    out.push_back({b, -n});
    out.push_back({c, -n});
}

void Quad(std::vector<MeshVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Vector3& outward) {
    Tri(out, a, b, c, outward);
    Tri(out, a, c, d, outward);
}

std::vector<MeshVertex> Cube() {
    std::vector<MeshVertex> v;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vector3 n(0);
            n[axis] = s;
            Vector3 u(0), w(0);
            u[(axis + 1) % 3] = 0.5f;
            w[(axis + 2) % 3] = 0.5f;
            const Vector3 c = n * 0.5f;
            Quad(v, c - u - w, c + u - w, c + u + w, c - u + w, n);
        }
    return v;
}

Vector3 OnSphere(float lat, float lon) {
    return {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
}

// A UV sphere of radius r whose two halves are pulled apart by `band` (0 gives a sphere,
// more a capsule). `stacks` must be even so the equator is a ring.
std::vector<MeshVertex> Capsule(float r, float band, int slices, int stacks) {
    std::vector<MeshVertex> v;
    const float pi = Mathf::PI;
    // Rings from the south pole up; the equator appears twice, once per half.
    std::vector<std::pair<float, float>> rings;  // (latitude, y shift)
    for (int i = 0; i <= stacks / 2; ++i)
        rings.emplace_back(-pi / 2 + pi * static_cast<float>(i) / static_cast<float>(stacks), -band / 2);
    for (int i = stacks / 2; i <= stacks; ++i)
        rings.emplace_back(-pi / 2 + pi * static_cast<float>(i) / static_cast<float>(stacks), band / 2);
    auto point = [&](size_t ring, int j) {
        const float lon = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
        Vector3 p = OnSphere(rings[ring].first, lon) * r;
        p.y += rings[ring].second;
        return p;
    };
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < slices; ++j) {
            const Vector3 a = point(i, j), b = point(i, j + 1), c = point(i + 1, j + 1), d = point(i + 1, j);
            const Vector3 mid = (a + b + c + d) * 0.25f;
            // Outward from the axis segment, not from the centre, so the band faces sideways.
            const Vector3 out = mid - Vector3(0, Mathf::Clamp(mid.y, -band / 2, band / 2), 0);
            if (i == 0)
                Tri(v, a, c, d, out);
            else if (i + 2 == rings.size())
                Tri(v, a, b, c, out);
            else
                Quad(v, a, b, c, d, out);
        }
    return v;
}

std::vector<MeshVertex> Cylinder(float r, float h, float topR, int slices) {
    std::vector<MeshVertex> v;
    const float pi = Mathf::PI;
    const Vector3 bottom(0, -h / 2, 0), top(0, h / 2, 0);
    for (int j = 0; j < slices; ++j) {
        const float l0 = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
        const float l1 = 2 * pi * static_cast<float>(j + 1) / static_cast<float>(slices);
        const Vector3 d0(std::cos(l0), 0, std::sin(l0)), d1(std::cos(l1), 0, std::sin(l1));
        const Vector3 b0 = bottom + d0 * r, b1 = bottom + d1 * r;
        const Vector3 t0 = top + d0 * topR, t1 = top + d1 * topR;
        const Vector3 side = (d0 + d1) * 0.5f;
        if (topR > 0)
            Quad(v, b0, b1, t1, t0, side);
        else
            Tri(v, b0, b1, top, side);
        Tri(v, bottom, b1, b0, Vector3(0, -1, 0));
        if (topR > 0) Tri(v, top, t0, t1, Vector3(0, 1, 0));
    }
    return v;
}

std::vector<MeshVertex> Plane() {
    std::vector<MeshVertex> v;
    // A 10 x 10 grid of quads: big flat triangles fog and light just as well, but a grid
    // keeps the depth precision of distant ground even.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const float x0 = -5.0f + static_cast<float>(i), z0 = -5.0f + static_cast<float>(j);
            Quad(v, {x0, 0, z0}, {x0 + 1, 0, z0}, {x0 + 1, 0, z0 + 1}, {x0, 0, z0 + 1}, {0, 1, 0});
        }
    return v;
}

}  // namespace

std::vector<MeshVertex> BuildPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return Cube();
        case PrimitiveType::Sphere: return Capsule(0.5f, 0, 16, 10);
        case PrimitiveType::Capsule: return Capsule(0.5f, 1.0f, 16, 10);
        case PrimitiveType::Cylinder: return Cylinder(0.5f, 2.0f, 0.5f, 16);
        case PrimitiveType::Cone: return Cylinder(0.5f, 1.0f, 0, 16);
        case PrimitiveType::Plane: return Plane();
    }
    return Cube();
}

float PrimitiveBoundingRadius(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return 0.8661f;
        case PrimitiveType::Sphere: return 0.5f;
        case PrimitiveType::Capsule: return 1.0f;
        case PrimitiveType::Cylinder: return 1.1181f;
        case PrimitiveType::Cone: return 0.7072f;
        case PrimitiveType::Plane: return 7.0711f;
    }
    return 1;
}

float PrimitiveBaseY(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: return -1.0f;
        case PrimitiveType::Plane: return 0;
        default: return -0.5f;
    }
}

}  // namespace engine
