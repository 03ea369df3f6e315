/*
 * Wraps one JSON object and hands out its fields as checked values, logging bad ones and carrying
 * on with a fallback. The typed readers go through Get, which treats an absent field and an
 * explicit null alike. Vec2, Vec3 and Colour build on Floats and add a length check. Child and
 * Array make readers for nested objects that extend the path and share one error count, so a
 * problem deep in the asset shows in HadErrors of the root.
 */
#include "engine/core/AssetReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

namespace {
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

// A number a 32-bit float holds without turning infinite.
bool FitsFloat(const nlohmann::json& v) {
    // Checked as a double before narrowing: 1e38 passes, 1e39 is refused.
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool FitsInt(const nlohmann::json& v) {
    // Unsigned values are tested before the signed read, where 18446744073709551615 would turn
    // into -1 and pass.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const std::int64_t i = v.get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}
}  // namespace

// Only a pointer to `n` is kept, so the document must outlive the reader and those made from it.
AssetReader::AssetReader(std::string f, const nlohmann::json& n, std::string p)
    : file(std::move(f)), node(&n), path(std::move(p)), errors(std::make_shared<int>(0)) {
    if (!node->is_object()) {
        Error("", "is not an object");
        node = &EmptyObject();
    }
}

// With path "a", field "b" gives "a.b" and an empty field gives "a", naming the node itself.
std::string AssetReader::FieldPath(const std::string& field) const {
    if (path.empty()) return field;
    return field.empty() ? path : path + "." + field;
}

void AssetReader::Error(const std::string& field, const std::string& problem) const {
    ++*errors;
    Log::Error(file + ": field '" + FieldPath(field) + "' " + problem);
}

// The contains test must come first: on a const object, operator[] requires the key to exist.
bool AssetReader::Has(const std::string& field) const { return node->contains(field) && !(*node)[field].is_null(); }

const nlohmann::json* AssetReader::Get(const std::string& field) const {
    if (!Has(field)) return nullptr;
    return &(*node)[field];
}

float AssetReader::Float(const std::string& field, float fallback) const {
    const auto* v = Get(field);
    if (!v) return fallback;
    if (!v->is_number()) {
        Error(field, "must be a number");
        return fallback;
    }
    if (!FitsFloat(*v)) {
        Error(field, "is out of range");
        return fallback;
    }
    return v->get<float>();
}

int AssetReader::Int(const std::string& field, int fallback) const {
    const auto* v = Get(field);
    if (!v) return fallback;
    // A number written as 3.0 is refused here, while Float also takes integers.
    if (!v->is_number_integer()) {
        Error(field, "must be an integer");
        return fallback;
    }
    if (!FitsInt(*v)) {
        Error(field, "is out of range");
        return fallback;
    }
    return v->get<int>();
}

bool AssetReader::Bool(const std::string& field, bool fallback) const {
    const auto* v = Get(field);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Error(field, "must be true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string AssetReader::String(const std::string& field, const std::string& fallback) const {
    const auto* v = Get(field);
    if (!v) return fallback;
    if (!v->is_string()) {
        Error(field, "must be a string");
        return fallback;
    }
    return v->get<std::string>();
}

// One bad element discards the whole list, so positions never shift.
std::vector<float> AssetReader::Floats(const std::string& field) const {
    std::vector<float> out;
    const auto* v = Get(field);
    if (!v) return out;
    if (!v->is_array()) {
        Error(field, "must be an array of numbers");
        return out;
    }
    for (const auto& x : *v) {
        if (!x.is_number()) {
            Error(field, "must be an array of numbers");
            return {};
        }
        if (!FitsFloat(x)) {
            Error(field, "is out of range");
            return {};
        }
        out.push_back(x.get<float>());
    }
    return out;
}

Vector2 AssetReader::Vec2(const std::string& field, Vector2 fallback) const {
    if (!Has(field)) return fallback;
    // Floats may already have logged a bad element; comparing the count avoids a second message.
    // The Has test above keeps a missing field quiet, while an empty array is reported as the
    // wrong length.
    const int before = *errors;
    auto f = Floats(field);
    if (f.size() != 2) {
        if (*errors == before) Error(field, "must be [x, y]");
        return fallback;
    }
    return {f[0], f[1]};
}

Vector3 AssetReader::Vec3(const std::string& field, Vector3 fallback) const {
    if (!Has(field)) return fallback;
    const int before = *errors;
    auto f = Floats(field);
    if (f.size() != 3) {
        if (*errors == before) Error(field, "must be [x, y, z]");
        return fallback;
    }
    return {f[0], f[1], f[2]};
}

Color AssetReader::Colour(const std::string& field, Color fallback) const {
    if (!Has(field)) return fallback;
    const int before = *errors;
    auto f = Floats(field);
    if (f.size() != 3 && f.size() != 4) {
        if (*errors == before) Error(field, "must be [r, g, b] or [r, g, b, a]");
        return fallback;
    }
    // Three components give an opaque colour; values are not clamped.
    return {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

// Bad items are skipped, so later ones move up: ["a", 5, "b"] yields "a" and "b" and logs item
// [1].
std::vector<std::string> AssetReader::Strings(const std::string& field) const {
    std::vector<std::string> out;
    const auto* v = Get(field);
    if (!v) return out;
    if (!v->is_array()) {
        Error(field, "must be an array of strings");
        return out;
    }
    for (size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) {
            Error(field + "[" + std::to_string(i) + "]", "must be a string");
            continue;
        }
        out.push_back((*v)[i].get<std::string>());
    }
    return out;
}

AssetReader AssetReader::Child(const std::string& field) const {
    const auto* v = Get(field);
    if (v && !v->is_object()) Error(field, "must be an object");
    // Both choices are references to lasting objects, so no temporary is left behind. Passing the
    // empty object for a wrong type also stops the constructor from logging it again.
    AssetReader child(file, v && v->is_object() ? *v : EmptyObject(), FieldPath(field));
    // The constructor made a fresh count; it is replaced so that the child's errors reach this
    // reader.
    child.errors = errors;
    return child;
}

std::vector<AssetReader> AssetReader::Array(const std::string& field) const {
    std::vector<AssetReader> out;
    const auto* v = Get(field);
    if (!v) return out;
    if (!v->is_array()) {
        Error(field, "must be an array");
        return out;
    }
    // Items that aren't objects are logged and left out, so the result can be shorter than the
    // array, but each path keeps the original index.
    for (size_t i = 0; i < v->size(); ++i) {
        const std::string itemPath = FieldPath(field) + "[" + std::to_string(i) + "]";
        if (!(*v)[i].is_object()) {
            Error(field + "[" + std::to_string(i) + "]", "must be an object");
            continue;
        }
        AssetReader item(file, (*v)[i], itemPath);
        item.errors = errors;
        out.push_back(item);
    }
    return out;
}

}  // namespace engine
