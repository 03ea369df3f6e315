#include "engine/render/gl/PrimitiveMeshes.h"

#include <cmath>

namespace engine {

namespace {

class Builder {
public:
    PrimitiveMesh mesh;

    uint16_t Vertex(const Vector3& p) {
        mesh.positions.push_back(p);
        return static_cast<uint16_t>(mesh.positions.size() - 1);
    }
    // Adds a triangle wound so that it faces `outward`; degenerate ones are dropped.
    void Tri(uint16_t a, uint16_t b, uint16_t c, const Vector3& outward) {
        const Vector3& pa = mesh.positions[a];
        const Vector3 n = glm::cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
        if (glm::length(n) < 1e-9f) return;
        // Seen from outside, counter-clockwise on screen means the cross product points away
        // from the viewer, into the surface.
        if (glm::dot(n, outward) > 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d, const Vector3& outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    Vector3 At(uint16_t i) const { return mesh.positions[i]; }
};

PrimitiveMesh Cube() {
    Builder b;
    uint16_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = b.Vertex({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Each face: the four corners with the bit of its axis fixed.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), w = 1 << ((axis + 2) % 3);
            const int base = side ? bit : 0;
            Vector3 n(0);
            n[axis] = side ? 1.0f : -1.0f;
            b.Quad(v[base], v[base | u], v[base | u | w], v[base | w], n);
        }
    return b.mesh;
}

// A UV sphere of radius r whose two halves are pulled apart by `band` (0 gives a sphere, more a
// capsule). `stacks` must be even so the equator is a ring.
PrimitiveMesh Capsule(float r, float band, int slices, int stacks) {
    Builder b;
    const float pi = Mathf::PI;
    std::vector<std::pair<float, float>> rings;  // (latitude, y shift), south pole first
    for (int i = 1; i <= stacks / 2; ++i)
        rings.emplace_back(-pi / 2 + pi * static_cast<float>(i) / static_cast<float>(stacks), -band / 2);
    for (int i = stacks / 2; i < stacks; ++i) {
        if (i == stacks / 2 && band <= 0) continue;  // a sphere needs its equator once
        rings.emplace_back(-pi / 2 + pi * static_cast<float>(i) / static_cast<float>(stacks), band / 2);
    }
    const uint16_t south = b.Vertex({0, -r - band / 2, 0});
    std::vector<uint16_t> first;
    for (const auto& [lat, shift] : rings) {
        first.push_back(static_cast<uint16_t>(b.mesh.positions.size()));
        for (int j = 0; j < slices; ++j) {
            const float lon = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            b.Vertex({r * std::cos(lat) * std::cos(lon), r * std::sin(lat) + shift,
                      r * std::cos(lat) * std::sin(lon)});
        }
    }
    const uint16_t north = b.Vertex({0, r + band / 2, 0});
    auto ring = [&](size_t k, int j) { return static_cast<uint16_t>(first[k] + (j % slices)); };
    // Outward from the nearest point of the axis segment, so the band faces sideways.
    auto outward = [&](const Vector3& mid) {
        return mid - Vector3(0, Mathf::Clamp(mid.y, -band / 2, band / 2), 0);
    };
    for (int j = 0; j < slices; ++j) {
        const uint16_t a = ring(0, j), c = ring(0, j + 1);
        b.Tri(south, a, c, outward((b.At(south) + b.At(a) + b.At(c)) / 3.0f));
        const size_t top = rings.size() - 1;
        const uint16_t d = ring(top, j), e = ring(top, j + 1);
        b.Tri(north, d, e, outward((b.At(north) + b.At(d) + b.At(e)) / 3.0f));
        for (size_t k = 0; k + 1 < rings.size(); ++k) {
            const uint16_t p0 = ring(k, j), p1 = ring(k, j + 1), p2 = ring(k + 1, j + 1), p3 = ring(k + 1, j);
            b.Quad(p0, p1, p2, p3, outward((b.At(p0) + b.At(p1) + b.At(p2) + b.At(p3)) * 0.25f));
        }
    }
    return b.mesh;
}

// A cylinder of radius r and height h whose top has radius topR (0 gives a cone).
PrimitiveMesh Cylinder(float r, float h, float topR, int slices) {
    Builder b;
    const float pi = Mathf::PI;
    const uint16_t bottomCentre = b.Vertex({0, -h / 2, 0});
    const uint16_t topCentre = b.Vertex({0, h / 2, 0});
    std::vector<uint16_t> bottom, top;
    for (int j = 0; j < slices; ++j) {
        const float lon = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
        bottom.push_back(b.Vertex({r * std::cos(lon), -h / 2, r * std::sin(lon)}));
        if (topR > 0) top.push_back(b.Vertex({topR * std::cos(lon), h / 2, topR * std::sin(lon)}));
    }
    for (int j = 0; j < slices; ++j) {
        const int k = (j + 1) % slices;
        const float lon = 2 * pi * (static_cast<float>(j) + 0.5f) / static_cast<float>(slices);
        const Vector3 side(std::cos(lon), 0, std::sin(lon));
        if (topR > 0) {
            b.Quad(bottom[j], bottom[k], top[k], top[j], side);
            b.Tri(topCentre, top[j], top[k], {0, 1, 0});
        } else {
            b.Tri(bottom[j], bottom[k], topCentre, side + Vector3(0, r / h, 0));
        }
        b.Tri(bottomCentre, bottom[k], bottom[j], {0, -1, 0});
    }
    return b.mesh;
}

PrimitiveMesh Plane() {
    Builder b;
    // A 10 x 10 grid: big flat triangles light just as well, but a grid keeps the fog and the
    // depth of distant ground smooth.
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j)
            b.Vertex({-5.0f + static_cast<float>(i), 0, -5.0f + static_cast<float>(j)});
    auto at = [](int i, int j) { return static_cast<uint16_t>(i * 11 + j); };
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), {0, 1, 0});
    return b.mesh;
}

}  // namespace

PrimitiveMesh BuildPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Sphere:
            return Capsule(0.5f, 0, 16, 10);
        case PrimitiveType::Capsule:
            return Capsule(0.5f, 1.0f, 16, 10);
        case PrimitiveType::Cylinder:
            return Cylinder(0.5f, 2.0f, 0.5f, 16);
        case PrimitiveType::Cone:
            return Cylinder(0.5f, 1.0f, 0, 16);
        case PrimitiveType::Plane:
            return Plane();
    }
    return Cube();
}

float PrimitiveBoundingRadius(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return 0.8661f;
        case PrimitiveType::Sphere:
            return 0.5f;
        case PrimitiveType::Capsule:
            return 1.0f;
        case PrimitiveType::Cylinder:
            return 1.1181f;
        case PrimitiveType::Cone:
            return 0.7072f;
        case PrimitiveType::Plane:
            return 7.0711f;
    }
    return 1;
}

float PrimitiveBaseY(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return -1.0f;
        case PrimitiveType::Plane:
            return 0;
        default:
            return -0.5f;
    }
}

}  // namespace engine
