#include <gtest/gtest.h>

#include <map>

#include "engine/render/gl/PrimitiveMeshes.h"

using namespace engine;

namespace {

struct MeshCase {
    PrimitiveType type;
    const char* name;
    bool closed;
    Vector3 extent;  // half size along each axis
    bool coarse = false;
};

class PrimitiveMeshTest : public ::testing::TestWithParam<MeshCase> {};

// With back-face culling on, one wrongly wound triangle is a hole in the model.
TEST_P(PrimitiveMeshTest, FacesPointOutwardAndClosedShapesHaveNoHoles) {
    const MeshCase& c = GetParam();
    const PrimitiveMesh m = BuildPrimitive(c.type, c.coarse);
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
                      MeshCase{PrimitiveType::Sphere, "coarse_sphere", true, {0.5f, 0.5f, 0.5f}, true},
                      MeshCase{PrimitiveType::Capsule, "coarse_capsule", true, {0.5f, 1.0f, 0.5f}, true},
                      MeshCase{PrimitiveType::Cylinder, "coarse_cylinder", true, {0.5f, 1.0f, 0.5f}, true},
                      MeshCase{PrimitiveType::Cone, "coarse_cone", true, {0.5f, 0.5f, 0.5f}, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
