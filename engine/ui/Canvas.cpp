/*
 * Keeps a registry of canvases and derives from it the sorted list of roots. Awake registers a
 * canvas and OnDestroy removes it from both lists; RootCanvases rebuilds the root list on each
 * call, so parent and order changes need no bookkeeping.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Handles, so a canvas torn down without its OnDestroy (a runtime reset) reads as gone.
std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> all;
    return all;
}
std::vector<Canvas*>& Roots() {
    static std::vector<Canvas*> roots;
    return roots;
}
}  // namespace

void Canvas::Awake() {
    // rectTransform() dereferences the component without a test and relies on this.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    EventSystem::Install();
    std::erase_if(Registry(), [](const Handle<Canvas>& h) { return !h; });
    Registry().emplace_back(this);
}

void Canvas::OnDestroy() {
    std::erase_if(Registry(), [this](const Handle<Canvas>& h) { return !h || h.get() == this; });
    std::erase(Roots(), this);
}

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(std::max(Screen::width, 1));
    const float h = static_cast<float>(std::max(Screen::height, 1));
    const float lw = std::log2(w / std::max(referenceResolution.x, 1.0f));
    const float lh = std::log2(h / std::max(referenceResolution.y, 1.0f));
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms treats halving and doubling alike. A screen at half the reference width
    // and full reference height gives 0.5 at match 0, 1 at match 1 and about 0.71 at 0.5.
    return std::exp2(lw + (lh - lw) * m);
}

RectTransform& Canvas::rectTransform() const {
    return *GetComponent<RectTransform>();
}

// Looks for the component alone, so a disabled canvas above still makes this one a child.
bool Canvas::IsRoot() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

// The returned list is shared: the next call clears and refills it, so do not call this again
// while iterating over it.
const std::vector<Canvas*>& Canvas::RootCanvases() {
    std::vector<Canvas*>& roots = Roots();
    roots.clear();  // keeps its capacity: no allocation once warm
    for (const Handle<Canvas>& h : Registry())
        if (Canvas* c = h.get(); c && !c->IsDestroying() && c->IsRoot()) roots.push_back(c);
    // An insertion sort: stable like std::stable_sort, without the buffer that one takes each call.
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t j = i; j > 0 && roots[j - 1]->sortingOrder > roots[j]->sortingOrder; --j)
            std::swap(roots[j - 1], roots[j]);
    return roots;
}

}  // namespace engine
