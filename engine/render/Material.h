#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine {

// Shader property names as small integer ids, computed once per name.
class Shader final {
public:
    static int PropertyToID(const std::string& propertyName);
    static const std::string& PropertyName(int id);  // "" for an unknown id
    // "_BaseColor" and "_Color" both name the main colour of our flat shader.
    static bool IsMainColor(int id);
};

// A flat-colour surface description shared by pointer between renderers.
class Material final {
public:
    Material() = default;
    Material(std::string materialName, Color mainColor) : name(std::move(materialName)), color(mainColor) {}
    static std::shared_ptr<Material> Create(const std::string& materialName,
                                            Color mainColor = Color::White());

    std::string name;
    Color color = Color::White();

    Color GetColor(const std::string& property) const { return GetColor(Shader::PropertyToID(property)); }
    Color GetColor(int propertyId) const;  // an unset property reads as (0, 0, 0, 0)
    void SetColor(const std::string& property, Color value) {
        SetColor(Shader::PropertyToID(property), value);
    }
    void SetColor(int propertyId, Color value);
    bool HasProperty(const std::string& property) const;
    float GetFloat(const std::string& property) const;  // 0 when unset
    void SetFloat(const std::string& property, float value);

private:
    std::unordered_map<int, Color> colors;  // properties other than the main colour
    std::unordered_map<int, float> floats;
};

// Per-renderer overrides of material properties; the main colour names share one slot.
class MaterialPropertyBlock final {
public:
    void SetColor(const std::string& property, Color value) {
        SetColor(Shader::PropertyToID(property), value);
    }
    void SetColor(int propertyId, Color value);
    Color GetColor(const std::string& property) const { return GetColor(Shader::PropertyToID(property)); }
    Color GetColor(int propertyId) const;  // (0, 0, 0, 0) when not set
    bool HasColor(const std::string& property) const { return HasColor(Shader::PropertyToID(property)); }
    bool HasColor(int propertyId) const;
    bool isEmpty() const { return colors.empty(); }
    void Clear() { colors.clear(); }

private:
    static int Slot(int propertyId);
    std::unordered_map<int, Color> colors;
};

}  // namespace engine
