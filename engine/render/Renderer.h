#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Unit-sized meshes centred on the origin: Cube and Sphere span 1, Capsule and Cylinder are 1 wide
// and 2 tall (like common engines), Cone is 1 wide and 1 tall, Plane is 10 x 10 in x and z
// facing +y. The rounded forms for the stylised look: RoundedCube spans 1 with bevelled edges,
// Dome is a half sphere 1 wide standing on its flat base at y = 0 (0.5 tall), Arc is a bent rod
// (a bow's limbs) 1 tall in y whose middle bulges 0.3 towards -x, Torus is 1 wide with a 0.2 tube.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Cone, Plane, RoundedCube, Dome, Arc, Torus };

// What a mesh renderer and a skinned mesh renderer share: a mesh, materials and overrides.
// The draw size is the object's world transform. Only the first material is drawn.
class Renderer : public Component {
public:
    PrimitiveType mesh = PrimitiveType::Cube;
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    bool outline = false;   // a dark rim around the silhouette (characters, props that must read)
    float variation = 0;    // 0..1: soft colour patches across the surface by world position
    float flash = 0;        // 0..1: mixes the surface towards white (hit feedback)

    // The shared first material (may be null); writing it affects every renderer that shares it.
    std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made from the shared one on first use,
    // so fading one archer to grey leaves the others that share the material alone.
    // Never null: a renderer without materials gets a white one.
    std::shared_ptr<Material> material();
    // Uses `m` as this renderer's own material from now on (no copy is made of it).
    void SetMaterial(std::shared_ptr<Material> m);

    // Per-renderer overrides on top of the material.
    void SetPropertyColor(const std::string& property, Color value) { overrides.SetColor(property, value); }
    void SetPropertyColor(int propertyId, Color value) { overrides.SetColor(propertyId, value); }
    Color GetPropertyColor(const std::string& property) const { return overrides.GetColor(property); }
    bool HasPropertyColor(const std::string& property) const { return overrides.HasColor(property); }
    void ClearOverrides() { overrides.Clear(); }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = overrides; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { overrides = block; }
    // The override of "_BaseColor"/"_Color" when set, else the first material's colour
    // (white without a material).
    Color GetEffectiveColor() const;

private:
    MaterialPropertyBlock overrides;
    std::shared_ptr<Material> ownMaterial;
};

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> m = nullptr) {
        mesh = primitive;
        if (m) materials.push_back(std::move(m));
    }
};

// A renderer whose mesh has blend shapes. Blend shape 0 deflates: from weight 0 to 100 the mesh
// shrinks toward its base (its lowest point), as a balloon losing its air.
class SkinnedMeshRenderer final : public Renderer {
public:
    static constexpr int kBlendShapeCount = 4;

    SkinnedMeshRenderer() = default;
    explicit SkinnedMeshRenderer(PrimitiveType primitive, std::shared_ptr<Material> m = nullptr) {
        mesh = primitive;
        if (m) materials.push_back(std::move(m));
    }

    void SetBlendShapeWeight(int index, float weight);  // clamped to [0, 100]; bad index ignored
    float GetBlendShapeWeight(int index) const;         // 0 for a bad index
    int blendShapeCount() const { return kBlendShapeCount; }
    // Scale of the deflated mesh about its base: (horizontal, vertical) factors in (0, 1].
    Vector2 DeflateScale() const;

private:
    float weights[kBlendShapeCount] = {};
};

}  // namespace engine
