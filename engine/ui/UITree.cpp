#include "engine/ui/UITree.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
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

}  // namespace engine
