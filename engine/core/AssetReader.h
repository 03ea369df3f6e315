#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Reads fields of a JSON asset with type checks. A missing field gives the fallback quietly;
// a field of the wrong type is logged with the file and the field's path, then falls back.
class AssetReader final {
public:
    AssetReader(std::string file, const nlohmann::json& node, std::string path = "");

    bool Has(const std::string& field) const;
    float Float(const std::string& field, float fallback) const;
    int Int(const std::string& field, int fallback) const;
    bool Bool(const std::string& field, bool fallback) const;
    std::string String(const std::string& field, const std::string& fallback = "") const;
    Vector2 Vec2(const std::string& field, Vector2 fallback) const;
    Vector3 Vec3(const std::string& field, Vector3 fallback) const;
    Color Colour(const std::string& field, Color fallback) const;  // [r, g, b] or [r, g, b, a]
    std::vector<std::string> Strings(const std::string& field) const;
    std::vector<float> Floats(const std::string& field) const;
    AssetReader Child(const std::string& field) const;          // an object; empty when absent
    std::vector<AssetReader> Array(const std::string& field) const;  // an array of objects

    void Error(const std::string& field, const std::string& problem) const;
    bool HadErrors() const { return *errors > 0; }
    const std::string& File() const { return file; }
    const nlohmann::json& Node() const { return *node; }

private:
    std::string FieldPath(const std::string& field) const;
    const nlohmann::json* Get(const std::string& field) const;

    std::string file;
    const nlohmann::json* node;
    std::string path;
    std::shared_ptr<int> errors;
};

}  // namespace engine
