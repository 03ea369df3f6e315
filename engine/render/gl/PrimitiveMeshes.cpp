#include "engine/render/gl/PrimitiveMeshes.h"

#include <array>
#include <cmath>
#include <map>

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

// A box of half size `inner` + r whose edges and corners are rounded with radius r: eight corner
// patches (octants of a sphere, `steps` facets along each side), quads along the edges and one
// quad per flat face. Vertices are shared, and an empty `inner` gives a sphere (one axis a
// capsule): what collapses is welded away. Facets are even in angle, so each of a bevel's faces
// turns as far as the next.
PrimitiveMesh RoundedBox(Vector3 inner, float r, int steps) {
    Builder b;
    std::map<std::array<float, 3>, uint16_t> welded;
    // The point of corner `sign` at lattice (i, j, k), i + j + k = steps.
    auto at = [&](Vector3 sign, int i, int j, int k) {
        auto bend = [steps](int n) { return std::sin(Mathf::PI * 0.5f * static_cast<float>(n) / static_cast<float>(steps)); };
        const Vector3 dir = glm::normalize(Vector3(bend(i), bend(j), bend(k)) * sign);
        // + 0.0f turns -0 into 0, so the weld sees one point.
        const Vector3 p = inner * sign + dir * r + Vector3(0.0f);
        const auto [it, fresh] = welded.try_emplace({p.x, p.y, p.z}, 0);
        if (fresh) it->second = b.Vertex(p);
        return it->second;
    };
    auto outward = [&](std::initializer_list<uint16_t> corners) {
        Vector3 mid(0);
        for (uint16_t v : corners) mid += b.At(v) / static_cast<float>(corners.size());
        return mid - glm::clamp(mid, -inner, inner);
    };
    auto signOf = [](int corner) {
        return Vector3(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f);
    };
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign = signOf(corner);
        for (int i = 0; i < steps; ++i)
            for (int j = 0; i + j < steps; ++j) {
                const int k = steps - i - j;
                const uint16_t p = at(sign, i, j, k), q = at(sign, i + 1, j, k - 1), t = at(sign, i, j + 1, k - 1);
                b.Tri(p, q, t, outward({p, q, t}));
                if (i + j + 1 < steps) {
                    const uint16_t u = at(sign, i + 1, j + 1, k - 2);
                    b.Tri(q, u, t, outward({q, u, t}));
                }
            }
    }
    // Each edge runs along `axis` between the two corners that differ only there; its strip
    // joins their rims where the lattice has no step along that axis.
    for (int axis = 0; axis < 3; ++axis)
        for (int corner = 0; corner < 8; ++corner) {
            if (corner & (1 << axis)) continue;
            const Vector3 lo = signOf(corner), hi = signOf(corner | (1 << axis));
            auto rim = [&](Vector3 sign, int n) {
                int l[3];
                l[axis] = 0;
                l[(axis + 1) % 3] = n;
                l[(axis + 2) % 3] = steps - n;
                return at(sign, l[0], l[1], l[2]);
            };
            for (int n = 0; n < steps; ++n) {
                const uint16_t a = rim(lo, n), c = rim(lo, n + 1), d = rim(hi, n + 1), e = rim(hi, n);
                b.Quad(a, c, d, e, outward({a, c, d, e}));
            }
        }
    // The flat faces: the four corners' points that look straight along the face's axis.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            int l[3] = {0, 0, 0};
            l[axis] = steps;
            uint16_t quad[4];
            const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int q = 0; q < 4; ++q) {
                const int corner = (side << axis) | (order[q][0] << u) | (order[q][1] << w);
                quad[q] = at(signOf(corner), l[0], l[1], l[2]);
            }
            Vector3 n(0);
            n[axis] = side ? 1.0f : -1.0f;
            b.Quad(quad[0], quad[1], quad[2], quad[3], n);
        }
    return b.mesh;
}

// A surface of revolution about y through the profile points (radius, y), bottom first; a
// profile that does not end on the axis is closed with a flat cap.
PrimitiveMesh Lathe(const std::vector<Vector2>& profile, int slices) {
    Builder b;
    const float pi = Mathf::PI;
    std::vector<uint16_t> first;
    for (const Vector2& p : profile) {
        first.push_back(static_cast<uint16_t>(b.mesh.positions.size()));
        const int count = p.x > 1e-6f ? slices : 1;
        for (int j = 0; j < count; ++j) {
            const float lon = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            b.Vertex({p.x * std::cos(lon), p.y, p.x * std::sin(lon)});
        }
    }
    auto at = [&](size_t k, int j) {
        return static_cast<uint16_t>(profile[k].x > 1e-6f ? first[k] + (j % slices) : first[k]);
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k)
        for (int j = 0; j < slices; ++j) {
            const float lon = 2 * pi * (static_cast<float>(j) + 0.5f) / static_cast<float>(slices);
            const Vector2 d = profile[k + 1] - profile[k];
            // The profile's outward normal (it runs upwards, so outward is to its right).
            const Vector3 out = Vector3(d.y * std::cos(lon), -d.x, d.y * std::sin(lon));
            b.Quad(at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j), out);
        }
    auto cap = [&](size_t k, float dir) {
        if (profile[k].x <= 1e-6f) return;
        const uint16_t c = b.Vertex({0, profile[k].y, 0});
        for (int j = 0; j < slices; ++j) b.Tri(c, at(k, j), at(k, j + 1), {0, dir, 0});
    };
    cap(0, -1);
    cap(profile.size() - 1, 1);
    return b.mesh;
}

PrimitiveMesh Dome(int steps, int slices) {
    std::vector<Vector2> profile{{0.5f, 0}};
    for (int i = 1; i <= steps; ++i) {
        const float a = Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
        profile.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a));
    }
    profile.back().x = 0;
    return Lathe(profile, slices);
}

// A tube of radius `tube` along a circle of radius `ring` in the x-y plane, from angle a0 to a1
// (radians, 0 on -x); whole when the span is a full turn, else closed at both ends.
PrimitiveMesh Ring(float ring, float tube, float a0, float a1, int segments, int sides, Vector3 centre) {
    Builder b;
    const bool whole = a1 - a0 >= 2 * Mathf::PI - 1e-4f;
    const int rings = whole ? segments : segments + 1;
    for (int i = 0; i < rings; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 c = centre + Vector3(-std::cos(a), std::sin(a), 0) * ring;
        const Vector3 radial(-std::cos(a), std::sin(a), 0);
        for (int j = 0; j < sides; ++j) {
            const float t = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(sides);
            b.Vertex(c + (radial * std::cos(t) + Vector3(0, 0, 1) * std::sin(t)) * tube);
        }
    }
    auto at = [&](int i, int j) { return static_cast<uint16_t>((i % rings) * sides + (j % sides)); };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const float a = a0 + (a1 - a0) * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
            const float t = 2 * Mathf::PI * (static_cast<float>(j) + 0.5f) / static_cast<float>(sides);
            const Vector3 radial(-std::cos(a), std::sin(a), 0);
            b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1),
                   radial * std::cos(t) + Vector3(0, 0, 1) * std::sin(t));
        }
    if (!whole)
        for (int end = 0; end < 2; ++end) {
            const int i = end ? segments : 0;
            const float a = end ? a1 : a0;
            const Vector3 along = Vector3(std::sin(a), std::cos(a), 0) * (end ? 1.0f : -1.0f);
            const uint16_t c = b.Vertex(centre + Vector3(-std::cos(a), std::sin(a), 0) * ring);
            for (int j = 0; j < sides; ++j) b.Tri(c, at(i, j), at(i, j + 1), along);
        }
    return b.mesh;
}

}  // namespace

PrimitiveMesh BuildPrimitive(PrimitiveType type, MeshDetail detail) {
    // Coarser forms keep every extreme point of the full ones (lathes' slices a multiple of
    // four), so bounds and silhouettes from afar stay the same. Tiny differs from coarse only
    // in the round forms, which lose a facet per quarter turn at each level.
    const bool coarse = detail != MeshDetail::Full;
    const int round = 4 - static_cast<int>(detail);
    switch (type) {
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Sphere:
            return RoundedBox(Vector3(0), 0.5f, round);
        case PrimitiveType::Capsule:
            return RoundedBox({0, 0.5f, 0}, 0.5f, round);
        case PrimitiveType::Cylinder:
            return Cylinder(0.5f, 2.0f, 0.5f, coarse ? 8 : 16);
        case PrimitiveType::Cone:
            return Cylinder(0.5f, 1.0f, 0, coarse ? 8 : 16);
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::RoundedCube:
            return RoundedBox(Vector3(0.5f - 0.16f), 0.16f, round - 1);
        case PrimitiveType::Dome:
            return Dome(coarse ? 2 : 4, coarse ? 8 : 12);
        case PrimitiveType::Arc: {
            // Limbs of a circle through (0, +-0.5) and (-0.3, 0): radius 0.567 about x = 0.267.
            const float ring = 0.5667f, half = std::asin(0.5f / ring);
            return Ring(ring, 0.045f, -half, half, coarse ? 6 : 10, coarse ? 4 : 5, {0.2667f, 0, 0});
        }
        case PrimitiveType::Torus:
            return Ring(0.4f, 0.1f, 0, 2 * Mathf::PI, coarse ? 12 : 16, coarse ? 4 : 6, {0, 0, 0});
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
        case PrimitiveType::RoundedCube:
            return 0.8f;
        case PrimitiveType::Dome:
        case PrimitiveType::Arc:
        case PrimitiveType::Torus:
            return 0.55f;
    }
    return 1;
}

float PrimitiveDetailRadius(PrimitiveType type) {
    return type == PrimitiveType::RoundedCube ? 0.5f * PrimitiveBoundingRadius(type) : PrimitiveBoundingRadius(type);
}

float PrimitiveBaseY(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            return -1.0f;
        case PrimitiveType::Plane:
        case PrimitiveType::Dome:
            return 0;
        default:
            return -0.5f;
    }
}

}  // namespace engine
