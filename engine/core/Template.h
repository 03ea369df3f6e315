#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A named object builder with the data it builds from, so code can read a template's numbers
// without making an object.
struct Template {
    std::string name;
    nlohmann::json data;
    std::function<GameObject&(const Template&)> build;  // returns the root of a fresh tree
};

class Templates final {
public:
    static const Template& Register(Template t);  // replaces one of the same name
    static const Template* Find(const std::string& name);
    static void Clear();
    static std::vector<std::string> Names();  // sorted
};

// Builds the template's tree; its Awake calls run once the whole tree exists.
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
GameObject& Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
