/*
 * Stores named templates in one registry and builds object trees from them. Both Instantiate forms
 * keep the build function and the placing of its root inside one BeginBuild/EndBuild pair, so
 * parent and pose are set before the build ends.
 */
#include "engine/core/Template.h"

#include <map>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
// Node-based so references handed out stay valid when more templates are added.
std::map<std::string, Template>& Registry() {
    static std::map<std::string, Template> registry;
    return registry;
}
}  // namespace

const Template& Templates::Register(Template t) {
    auto& r = Registry();
    std::string key = t.name;
    auto it = r.find(key);
    if (it != r.end()) {
        // Assigns into the existing node, so references handed out earlier stay valid and now see
        // the new contents.
        it->second = std::move(t);
        return it->second;
    }
    return r.emplace(key, std::move(t)).first->second;
}

const Template* Templates::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

void Templates::Clear() { Registry().clear(); }

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (const auto& entry : Registry()) names.push_back(entry.first);
    return names;
}

GameObject& Instantiate(const Template& t, Transform* parent) {
    Runtime::BeginBuild();
    GameObject& root = t.build(t);
    if (parent) root.transform().SetParent(parent, false);
    Runtime::EndBuild();
    return root;
}

GameObject& Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    Runtime::BeginBuild();
    GameObject& root = t.build(t);
    if (parent) root.transform().SetParent(parent, false);
    // World values, so they come after parenting: SetParent with false keeps local values, and the
    // parent would shift a pose set earlier.
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    Runtime::EndBuild();
    return root;
}

}  // namespace engine
