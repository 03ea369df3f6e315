#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/render/gl/PrimitiveMeshes.h"

using namespace engine;

namespace {

struct MeshCase {
    PrimitiveType type;
    const char* name;
    bool closed;
    Vector3 extent;  // half size along each axis
    MeshDetail detail = MeshDetail::Full;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

// With back-face culling on, one wrongly wound triangle is a hole in the model.
TEST_P(PrimitiveMeshTest, FacesPointOutwardAndClosedShapesHaveNoHoles) {
    const MeshCase& c = GetParam();
    const PrimitiveMesh m = BuildPrimitive(c.type, c.detail);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_GT(m.indices.size(), 0u);
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Vector3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        EXPECT_LE(glm::length(p), PrimitiveBoundingRadius(c.type) + 1e-4f);
    }
    EXPECT_LT(glm::distance(hi, c.extent), 1e-4f);
    EXPECT_LT(glm::distance(lo, -c.extent), 1e-4f);
    EXPECT_NEAR(lo.y, PrimitiveBaseY(c.type), 1e-4f);

    std::map<std::pair<int, int>, int> directedEdges;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const int a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
        const Vector3 pa = m.positions[static_cast<size_t>(a)], pb = m.positions[static_cast<size_t>(b)],
                      pd = m.positions[static_cast<size_t>(d)];
        const Vector3 centroid = (pa + pb + pd) / 3.0f;
        // Counter-clockwise from outside in our left-handed frame: the cross product points in.
        const Vector3 inward = glm::cross(pb - pa, pd - pa);
        const Vector3 out = c.type == PrimitiveType::Plane ? Vector3(0, 1, 0) : centroid;
        EXPECT_LT(glm::dot(inward, out), 0) << c.name << " triangle " << i / 3;
        ++directedEdges[{a, b}];
        ++directedEdges[{b, d}];
        ++directedEdges[{d, a}];
    }
    if (!c.closed) return;
    // Closed and consistently wound: every edge is walked once each way.
    for (const auto& [edge, n] : directedEdges) {
        EXPECT_EQ(n, 1) << c.name;
        EXPECT_EQ(directedEdges.count({edge.second, edge.first}), 1u) << c.name << " open edge";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveMeshTest,
    ::testing::Values(MeshCase{PrimitiveType::Cube, "cube", true, {0.5f, 0.5f, 0.5f}},
                      MeshCase{PrimitiveType::Sphere, "sphere", true, {0.5f, 0.5f, 0.5f}},
                      MeshCase{PrimitiveType::Capsule, "capsule", true, {0.5f, 1.0f, 0.5f}},
                      MeshCase{PrimitiveType::Cylinder, "cylinder", true, {0.5f, 1.0f, 0.5f}},
                      MeshCase{PrimitiveType::Cone, "cone", true, {0.5f, 0.5f, 0.5f}},
                      MeshCase{PrimitiveType::Plane, "plane", false, {5, 0, 5}},
                      MeshCase{PrimitiveType::RoundedCube, "rounded_cube", true, {0.5f, 0.5f, 0.5f}},
                      MeshCase{PrimitiveType::RoundedCube, "coarse_rounded_cube", true, {0.5f, 0.5f, 0.5f}, MeshDetail::Coarse},
                      MeshCase{PrimitiveType::RoundedCube, "tiny_rounded_cube", true, {0.5f, 0.5f, 0.5f}, MeshDetail::Tiny},
                      MeshCase{PrimitiveType::Sphere, "tiny_sphere", true, {0.5f, 0.5f, 0.5f}, MeshDetail::Tiny},
                      MeshCase{PrimitiveType::Sphere, "coarse_sphere", true, {0.5f, 0.5f, 0.5f}, MeshDetail::Coarse},
                      MeshCase{PrimitiveType::Capsule, "coarse_capsule", true, {0.5f, 1.0f, 0.5f}, MeshDetail::Coarse},
                      MeshCase{PrimitiveType::Cylinder, "coarse_cylinder", true, {0.5f, 1.0f, 0.5f}, MeshDetail::Coarse},
                      MeshCase{PrimitiveType::Cone, "coarse_cone", true, {0.5f, 0.5f, 0.5f}, MeshDetail::Coarse}),
    [](const auto& p) { return std::string(p.param.name); });

struct RoundCase {
    PrimitiveType type;
    const char* name;
    Vector3 core;  // half size of the box the surface keeps a fixed distance from
    float radius;
};

class RoundedFormTest : public ::testing::TestWithParam<RoundCase> {};

// Every level of detail lies on the one rounded surface and every facet faces the way the
// surface does there, so the flat shading of a bevel or a head never shows a stray facet.
TEST_P(RoundedFormTest, FacetsFollowTheRoundedSurface) {
    const RoundCase& c = GetParam();
    // How far a facet may turn from the surface under its middle, by level of detail: about
    // half the widest span a facet covers there.
    const float turn[kMeshDetails] = {25, 35, 50};
    for (int detail = 0; detail < kMeshDetails; ++detail) {
        const PrimitiveMesh m = BuildPrimitive(c.type, static_cast<MeshDetail>(detail));
        auto normalAt = [&](const Vector3& p) {
            const Vector3 d = p - glm::clamp(p, -c.core, c.core);
            return glm::length(d) > 1e-6f ? glm::normalize(d) : Vector3(0);
        };
        for (const Vector3& p : m.positions)
            EXPECT_NEAR(glm::distance(p, glm::clamp(p, -c.core, c.core)), c.radius, 1e-4f) << c.name;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                          d = m.positions[m.indices[i + 2]];
            const Vector3 facet = -glm::normalize(glm::cross(b - a, d - a));
            const Vector3 surface = normalAt((a + b + d) / 3.0f);
            EXPECT_GT(glm::dot(facet, surface), std::cos(glm::radians(turn[detail])))
                << c.name << " detail " << detail << " triangle " << i / 3;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rounded, RoundedFormTest,
    ::testing::Values(RoundCase{PrimitiveType::Sphere, "sphere", Vector3(0), 0.5f},
                      RoundCase{PrimitiveType::Capsule, "capsule", {0, 0.5f, 0}, 0.5f},
                      RoundCase{PrimitiveType::RoundedCube, "rounded_cube", Vector3(0.34f), 0.16f}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
