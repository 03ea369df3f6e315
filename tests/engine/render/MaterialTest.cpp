/*
 * Tests how a renderer arrives at its colour and who is affected when a material changes. An
 * override set on the renderer comes first, then its material's main colour, then white if it has
 * no material. Materials are shared through shared_ptr, so a change to one shows in the renderers
 * that hold it, until a renderer asks for its own and receives a copy. The last test covers the
 * blend shape weights of skinned meshes.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    // The Runtime owns the object, and the reference stays good for the test because Reset runs
    // only in SetUp. A null material is allowed and gives a renderer with none.
    MeshRenderer& MakeRenderer(const char* name, std::shared_ptr<Material> m) {
        return Runtime::CreateObject(name).AddComponent<MeshRenderer>(PrimitiveType::Cube, std::move(m));
    }
};

TEST_F(MaterialTest, BaseColorAndColorNameTheSameMainColour) {
    Material m("Wood", kRed);
    EXPECT_EQ(m.GetColor("_BaseColor"), kRed);
    EXPECT_EQ(m.GetColor("_Color"), kRed);
    m.SetColor("_Color", kGreen);
    EXPECT_EQ(m.color, kGreen);
    // Setting by numeric id and by name must reach the same property.
    m.SetColor(Shader::PropertyToID("_BaseColor"), kBlue);
    EXPECT_EQ(m.GetColor("_Color"), kBlue);
    // Other names are their own properties; unset ones read as clear black.
    m.SetColor("_EmissionColor", kRed);
    EXPECT_EQ(m.GetColor("_EmissionColor"), kRed);
    EXPECT_EQ(m.color, kBlue);
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(m.GetColor("_Tint"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(Shader::PropertyToID("_Tint"), Shader::PropertyToID("_Tint"));
    EXPECT_NE(Shader::PropertyToID("_Tint"), Shader::PropertyToID("_Color"));
}

TEST_F(MaterialTest, OverrideOfEitherMainNameWinsUntilCleared) {
    auto shared = Material::Create("Cell", kRed);
    MeshRenderer& r = MakeRenderer("cell", shared);
    EXPECT_EQ(r.GetEffectiveColor(), kRed);

    r.SetPropertyColor("_BaseColor", kGreen);
    EXPECT_EQ(r.GetEffectiveColor(), kGreen);
    EXPECT_EQ(r.GetPropertyColor("_Color"), kGreen);
    // Both names share one override, so this replaces the green set under the other name; if they
    // were stored apart, the older value could still win.
    r.SetPropertyColor("_Color", kBlue);
    EXPECT_EQ(r.GetEffectiveColor(), kBlue);
    EXPECT_EQ(shared->color, kRed);  // the material itself is untouched

    // An override of another property leaves the main colour to the material.
    r.ClearOverrides();
    r.SetPropertyColor("_EmissionColor", kGreen);
    EXPECT_EQ(r.GetEffectiveColor(), kRed);
    r.ClearOverrides();
    EXPECT_FALSE(r.HasPropertyColor("_EmissionColor"));

    MaterialPropertyBlock block;
    // After ClearOverrides the renderer fills in an empty block, and reading an unset colour from
    // that gives clear black, as it does for a material.
    r.GetPropertyBlock(block);
    EXPECT_FALSE(block.HasColor("_BaseColor"));
    EXPECT_EQ(block.GetColor("_BaseColor"), (Color{0, 0, 0, 0}));
    block.SetColor("_Color", kGreen);
    r.SetPropertyBlock(block);
    EXPECT_EQ(r.GetEffectiveColor(), kGreen);

    MeshRenderer& bare = MakeRenderer("bare", nullptr);
    EXPECT_EQ(bare.GetEffectiveColor(), Color::White());
}

TEST_F(MaterialTest, OwnMaterialIsCopiedOnceAndLeavesSharersAlone) {
    auto shared = Material::Create("Archer", kRed);
    MeshRenderer& a = MakeRenderer("a", shared);
    MeshRenderer& b = MakeRenderer("b", shared);

    // The first call makes the copy and installs it in the renderer, so sharedMaterial returns the
    // copy from then on as well.
    auto own = a.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.material(), own);  // copied only once
    EXPECT_EQ(a.sharedMaterial(), own);
    own->color = Color::Grey();
    EXPECT_EQ(a.GetEffectiveColor(), Color::Grey());
    EXPECT_EQ(b.GetEffectiveColor(), kRed);

    // Writing the shared material reaches every renderer still using it.
    shared->color = kBlue;
    EXPECT_EQ(b.GetEffectiveColor(), kBlue);
    EXPECT_EQ(a.GetEffectiveColor(), Color::Grey());

    // A material given as the renderer's own is used as is; a new shared one is copied again.
    auto enemy = Material::Create("Enemy", kGreen);
    b.SetMaterial(enemy);
    EXPECT_EQ(b.material(), enemy);
    a.SetSharedMaterial(shared);
    EXPECT_NE(a.material(), shared);
    // The new copy is taken from the shared material as it is now, blue, and not from the grey
    // copy made earlier.
    EXPECT_EQ(a.material()->color, kBlue);

    MeshRenderer& bare = MakeRenderer("bare", nullptr);
    // Asking a renderer without a material for its own creates a white one, so the result can be
    // used without a null check.
    ASSERT_NE(bare.material(), nullptr);
    EXPECT_EQ(bare.material()->color, Color::White());
}

TEST_F(MaterialTest, BlendShapeWeightsClampAndBadIndicesAreLogged) {
    auto& r = Runtime::CreateObject("balloon").AddComponent<SkinnedMeshRenderer>(PrimitiveType::Sphere);
    EXPECT_EQ(r.DeflateScale(), Vector2(1, 1));
    r.SetBlendShapeWeight(0, 50);
    EXPECT_FLOAT_EQ(r.GetBlendShapeWeight(0), 50);
    const Vector2 half = r.DeflateScale();
    // Weights are kept between 0 and 100, so 250 is stored as 100 and -3 below as 0.
    r.SetBlendShapeWeight(0, 250);
    EXPECT_FLOAT_EQ(r.GetBlendShapeWeight(0), 100);
    const Vector2 full = r.DeflateScale();
    EXPECT_LT(full.x, half.x);
    EXPECT_LT(full.y, half.y);
    // Even fully deflated, the shape keeps some height.
    EXPECT_GT(full.y, 0);
    r.SetBlendShapeWeight(0, -3);
    EXPECT_FLOAT_EQ(r.GetBlendShapeWeight(0), 0);

    LogCapture log;
    r.SetBlendShapeWeight(9, 10);
    // Reading a bad index gives 0, and the refused write leaves a warning that names both the
    // index and the object.
    EXPECT_EQ(r.GetBlendShapeWeight(9), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SkinnedMeshRenderer: no blend shape 9 on balloon"));
}

}  // namespace
