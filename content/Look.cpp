/*
 * Makes primitive objects whose materials come from one cache, so objects of equal colour share a
 * material.
 */
#include "content/Look.h"

#include <map>
#include <mutex>
#include <tuple>

#include "engine/core/Runtime.h"

namespace content {

// The key is the exact four floats, so a tiny difference makes a new material. Entries are never
// removed, and changing a returned material changes all objects that share it.
std::shared_ptr<engine::Material> FlatMaterial(const engine::Color& colour) {
    // The first scene load builds in the background, so the cache is locked.
    static std::mutex guard;
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>> cache;
    const std::lock_guard<std::mutex> lock(guard);
    // Indexing adds an empty slot for a new colour, which the next line fills.
    auto& slot = cache[{colour.r, colour.g, colour.b, colour.a}];
    if (!slot) slot = engine::Material::Create("Flat", colour);
    return slot;
}

engine::MeshRenderer& AddLook(engine::GameObject& object, engine::PrimitiveType mesh, const engine::Color& colour) {
    return object.AddComponent<engine::MeshRenderer>(mesh, FlatMaterial(colour));
}

engine::GameObject& Shape(const std::string& name, engine::Transform& parent, engine::PrimitiveType mesh,
                          engine::Vector3 localPosition, engine::Vector3 localScale, const engine::Color& colour) {
    engine::GameObject& o = engine::Runtime::CreateObject(name, &parent);
    o.transform().SetLocalPosition(localPosition);
    o.transform().SetLocalScale(localScale);
    AddLook(o, mesh, colour);
    return o;
}

}  // namespace content
