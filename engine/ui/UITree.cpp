#include "engine/ui/UITree.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

std::vector<UIElement>& List() {
    static std::vector<UIElement> list;
    return list;
}

void Visit(RectTransform& rt, const Affine& toScreen, const Rect& local, float alpha, bool blocks, bool interactable) {
    GameObject& o = rt.gameObject();
    if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) {
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
        interactable = interactable && g->interactable;
    }
    if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    List().push_back({&rt, toScreen, local, alpha, blocks, interactable});
    if (LayoutGroup* layout = o.GetComponent<LayoutGroup>(); layout && layout->enabled()) layout->Arrange(local);
    for (Transform* child : rt.transform().Children()) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf() || c.IsDestroying()) continue;
        RectTransform* crt = c.GetComponent<RectTransform>();
        if (!crt) continue;
        const Affine m = crt->LocalMatrix(local);
        const Vector2 parentSize{local.width, local.height};
        const Vector2 s = (crt->anchorMax - crt->anchorMin) * parentSize + crt->sizeDelta;
        Visit(*crt, toScreen * m, {-crt->pivot.x * s.x, -crt->pivot.y * s.y, s.x, s.y}, alpha, blocks, interactable);
    }
}

// The frame's shown rects; a runtime reset forgets them, as frame numbers start again.
struct ShownCache final : System {
    int frame = -1;
    std::vector<UITree::ShownRect> rects;
    void Clear() override { frame = -1; }
};

}  // namespace

const std::vector<UIElement>& UITree::Walk() {
    std::vector<UIElement>& list = List();
    list.clear();
    for (Canvas* canvas : Canvas::RootCanvases()) {
        if (!canvas->enabled() || !canvas->gameObject().activeInHierarchy()) continue;
        RectTransform& rt = canvas->rectTransform();
        Visit(rt, rt.LocalToScreen(), rt.rect(), 1, true, true);
    }
    return list;
}

const std::vector<UITree::ShownRect>& UITree::ShownRects() {
    static ShownCache cache;
    if (cache.frame == Time::frameCount()) return cache.rects;
    Runtime::AddSystem(&cache);
    cache.frame = Time::frameCount();
    cache.rects.clear();
    for (const UIElement& e : Walk()) {
        const Graphic* g = e.rect->gameObject().GetComponent<Graphic>();
        if (!g || !g->enabled() || g->color.a * e.alpha < 0.1f) continue;
        const Vector2 a(e.toScreen * glm::vec3(e.local.x, e.local.y, 1));
        const Vector2 b(e.toScreen * glm::vec3(e.local.xMax(), e.local.yMax(), 1));
        cache.rects.push_back({glm::min(a, b), glm::max(a, b)});
    }
    return cache.rects;
}

}  // namespace engine
