/*
 * Interns shader property names as small integer ids and keeps colours and floats in maps keyed by
 * them. Ids follow the order of first request in one process-wide table that drops nothing, so
 * they can differ between runs and should not be saved. Both main colour names lead to one value:
 * a material keeps it in its color field, a property block under one map key.
 */
#include "engine/render/Material.h"

#include <vector>

namespace engine {

namespace {
struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// Built on first use, so an initialiser of a static object elsewhere can already ask for an id.
PropertyTable& Table() {
    static PropertyTable t;
    return t;
}
int BaseColorId() {
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
}
}  // namespace

int Shader::PropertyToID(const std::string& propertyName) {
    PropertyTable& t = Table();
    auto it = t.ids.find(propertyName);
    if (it != t.ids.end()) return it->second;
    // Taken before the push, so the id is also the index of the name: the first name gets 0, the
    // next 1.
    const int id = static_cast<int>(t.names.size());
    t.names.push_back(propertyName);
    t.ids.emplace(propertyName, id);
    return id;
}

// The reference points into the names vector, so it holds only until a new name is registered.
const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    const PropertyTable& t = Table();
    if (id < 0 || static_cast<size_t>(id) >= t.names.size()) return none;
    return t.names[static_cast<size_t>(id)];
}

bool Shader::IsMainColor(int id) {
    static const int color = PropertyToID("_Color");
    return id == BaseColorId() || id == color;
}

std::shared_ptr<Material> Material::Create(const std::string& materialName, Color mainColor) {
    return std::make_shared<Material>(materialName, mainColor);
}

Color Material::GetColor(int propertyId) const {
    if (Shader::IsMainColor(propertyId)) return color;
    auto it = colors.find(propertyId);
    return it != colors.end() ? it->second : Color{0, 0, 0, 0};
}

void Material::SetColor(int propertyId, Color value) {
    if (Shader::IsMainColor(propertyId))
        color = value;
    else
        colors[propertyId] = value;
}

bool Material::HasProperty(const std::string& property) const {
    const int id = Shader::PropertyToID(property);
    return Shader::IsMainColor(id) || colors.count(id) || floats.count(id);
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats.find(Shader::PropertyToID(property));
    return it != floats.end() ? it->second : 0.0f;
}

void Material::SetFloat(const std::string& property, float value) {
    floats[Shader::PropertyToID(property)] = value;
}

// Maps "_Color" to the id of "_BaseColor"; setting, reading and testing must all go through here
// to meet in the same entry.
int MaterialPropertyBlock::Slot(int propertyId) {
    return Shader::IsMainColor(propertyId) ? BaseColorId() : propertyId;
}

void MaterialPropertyBlock::SetColor(int propertyId, Color value) {
    colors[Slot(propertyId)] = value;
}

Color MaterialPropertyBlock::GetColor(int propertyId) const {
    auto it = colors.find(Slot(propertyId));
    return it != colors.end() ? it->second : Color{0, 0, 0, 0};
}

bool MaterialPropertyBlock::HasColor(int propertyId) const {
    return colors.count(Slot(propertyId)) > 0;
}

}  // namespace engine
