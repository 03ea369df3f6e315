#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials[0] = std::move(m);
}

std::shared_ptr<Material> Renderer::material() {
    if (materials.empty() || !materials[0]) {
        ownMaterial = Material::Create("Default", Color::White());
        SetSharedMaterial(ownMaterial);
    } else if (materials[0] != ownMaterial) {
        // An instance nobody else holds is filled again in place: a renderer that goes back to a
        // shared material now and then (a pooled projectile) makes its instance once.
        if (ownMaterial && ownMaterial.use_count() == 1)
            *ownMaterial = *materials[0];
        else
            ownMaterial = std::make_shared<Material>(*materials[0]);
        ownMaterial->name += " (Instance)";
        materials[0] = ownMaterial;
    }
    return ownMaterial;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    ownMaterial = m;
    SetSharedMaterial(std::move(m));
}

Color Renderer::GetEffectiveColor() const {
    static const int mainColor = Shader::PropertyToID("_BaseColor");
    if (overrides.HasColor(mainColor)) return overrides.GetColor(mainColor);
    const auto& m = sharedMaterial();
    return m ? m->color : Color::White();
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= kBlendShapeCount) {
        Log::Warning("SkinnedMeshRenderer: no blend shape " + std::to_string(index) + " on " +
                     gameObject().name);
        return;
    }
    weights[index] = Mathf::Clamp(weight, 0.0f, 100.0f);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= kBlendShapeCount) return 0;
    return weights[index];
}

Vector2 SkinnedMeshRenderer::DeflateScale() const {
    // A fully deflated balloon keeps a little skin: never collapse to nothing.
    const float t = weights[0] / 100.0f;
    return {1.0f - 0.55f * t, 1.0f - 0.85f * t};
}

}  // namespace engine
