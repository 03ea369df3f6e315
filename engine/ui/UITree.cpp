#include "engine/ui/UITree.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

// What an element's numbers are worked out from, besides its parent's: a walk that finds these
// as they were, under an unchanged parent, keeps the numbers it has.
struct PlaceInputs {
    Vector2 anchorMin{0}, anchorMax{0}, pivot{0}, anchoredPosition{0}, sizeDelta{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector2 scale{0};
    float groupAlpha = 1;
    float groupFlags = 0;  // blocksRaycasts + 2 interactable, as a float to keep the struct unpadded
};

PlaceInputs InputsOf(const RectTransform& rt, const CanvasGroup* group) {
    PlaceInputs in;
    in.anchorMin = rt.anchorMin;
    in.anchorMax = rt.anchorMax;
    in.pivot = rt.pivot;
    in.anchoredPosition = rt.anchoredPosition;
    in.sizeDelta = rt.sizeDelta;
    in.rotation = rt.transform().localRotation();
    in.scale = Vector2(rt.transform().localScale());
    if (group) {
        in.groupAlpha = group->alpha;
        in.groupFlags = (group->blocksRaycasts ? 1.0f : 0.0f) + (group->interactable ? 2.0f : 0.0f);
    }
    return in;
}

// What a walk found besides the numbers: which element sits where in the list and what on it
// changes the numbers. It holds until a root canvas's subtree changes its structure (an object
// coming, going or switched, a component added, enabled, disabled or destroyed), which the
// transforms' change stamps tell without a walk.
struct Node {
    const CanvasGroup* group = nullptr;  // an enabled one on this element
    LayoutGroup* layout = nullptr;       // an enabled one on this element
    int parent = -1;                     // its index in the list, -1 at a root canvas
    PlaceInputs inputs;                  // as the numbers were last worked out
    bool moved = false;                  // the numbers changed in the walk under way
};

struct RootSeen {
    const Canvas* canvas;
    bool drawn;
    uint64_t stamp;
};

struct Cache final : System {
    std::vector<UIElement> list;
    std::vector<Node> nodes;  // one per element of `list`
    std::vector<RootSeen> roots;
    bool shaped = false;
    int shownFrame = -1;  // a runtime reset starts the frame numbers again
    std::vector<UITree::ShownRect> rects;
    void Clear() override {
        shaped = false;
        shownFrame = -1;
    }
};

Cache& C() {
    static Cache cache;
    return cache;
}

bool Drawn(const Canvas& c) { return c.enabled() && c.gameObject().activeInHierarchy(); }

// The element's placement below its parent's rect, as the walk computes it.
void Place(UIElement& e, const UIElement& parent) {
    const RectTransform& rt = *e.rect;
    const Affine m = rt.LocalMatrix(parent.local);
    const Vector2 parentSize{parent.local.width, parent.local.height};
    const Vector2 s = (rt.anchorMax - rt.anchorMin) * parentSize + rt.sizeDelta;
    e.toScreen = parent.toScreen * m;
    e.local = {-rt.pivot.x * s.x, -rt.pivot.y * s.y, s.x, s.y};
    e.alpha = parent.alpha;
    e.blocksRaycasts = parent.blocksRaycasts;
    e.interactable = parent.interactable;
}

void PlaceRoot(UIElement& e) {
    e.toScreen = e.rect->LocalToScreen();
    e.local = e.rect->rect();
    e.alpha = 1;
    e.blocksRaycasts = e.interactable = true;
}

// Own group, then the layout of the children: before any child is placed.
void Finish(UIElement& e, const Node& n) {
    if (n.group) {
        e.alpha *= n.group->alpha;
        e.blocksRaycasts = e.blocksRaycasts && n.group->blocksRaycasts;
        e.interactable = e.interactable && n.group->interactable;
    }
    if (n.layout) n.layout->Arrange(e.local);
}

void Visit(Cache& c, RectTransform& rt, int parent) {
    GameObject& o = rt.gameObject();
    if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    Node n;
    n.parent = parent;
    if (const CanvasGroup* g = o.GetComponent<CanvasGroup>(); g && g->enabled()) n.group = g;
    if (LayoutGroup* layout = o.GetComponent<LayoutGroup>(); layout && layout->enabled()) n.layout = layout;
    n.inputs = InputsOf(rt, n.group);
    UIElement e;
    e.rect = &rt;
    e.graphic = o.GetComponent<Graphic>();
    if (parent < 0)
        PlaceRoot(e);
    else
        Place(e, c.list[static_cast<size_t>(parent)]);
    Finish(e, n);
    const int index = static_cast<int>(c.list.size());
    c.list.push_back(e);
    c.nodes.push_back(n);
    for (Transform* child : rt.transform().Children()) {
        GameObject& g = child->gameObject();
        if (!g.activeSelf() || g.IsDestroying()) continue;
        if (RectTransform* crt = g.GetComponent<RectTransform>()) Visit(c, *crt, index);
    }
}

// Whether the root canvases and their subtrees are as the last shaping walk left them.
bool SameShape(const Cache& c, const std::vector<Canvas*>& roots) {
    if (!c.shaped || roots.size() != c.roots.size()) return false;
    for (size_t i = 0; i < roots.size(); ++i) {
        const RootSeen& seen = c.roots[i];
        if (seen.canvas != roots[i] || seen.drawn != Drawn(*roots[i]) ||
            seen.stamp != roots[i]->transform().structureStamp())
            return false;
    }
    return true;
}

}  // namespace

const std::vector<UIElement>& UITree::Walk() {
    Cache& c = C();
    Runtime::AddSystem(&c);
    const std::vector<Canvas*>& roots = Canvas::RootCanvases();
    if (SameShape(c, roots)) {
        // The same elements in the same order: only numbers whose inputs changed are worked out
        // again. Parents come before their children, and a layout arranges its children before
        // they are looked at, so a change reaches everything it moves.
        for (size_t i = 0; i < c.list.size(); ++i) {
            UIElement& e = c.list[i];
            Node& n = c.nodes[i];
            const PlaceInputs now = InputsOf(*e.rect, n.group);
            if (n.parent < 0) {
                // The screen's size and the canvas's scale are inputs too: a root is worked out always.
                const UIElement was = e;
                PlaceRoot(e);
                Finish(e, n);
                n.moved = std::memcmp(&now, &n.inputs, sizeof now) != 0 ||
                          std::memcmp(&was.toScreen, &e.toScreen, sizeof e.toScreen) != 0 ||
                          std::memcmp(&was.local, &e.local, sizeof e.local) != 0;
            } else {
                n.moved = c.nodes[static_cast<size_t>(n.parent)].moved ||
                          std::memcmp(&now, &n.inputs, sizeof now) != 0;
                if (n.moved) {
                    Place(e, c.list[static_cast<size_t>(n.parent)]);
                    Finish(e, n);
                } else if (n.layout) {
                    n.layout->Arrange(e.local);
                }
            }
            n.inputs = now;
        }
        return c.list;
    }
    c.list.clear();
    c.nodes.clear();
    c.roots.clear();
    for (Canvas* canvas : roots) {
        c.roots.push_back({canvas, Drawn(*canvas), canvas->transform().structureStamp()});
        if (c.roots.back().drawn) Visit(c, canvas->rectTransform(), -1);
    }
    c.shaped = true;
    // Any change from here on stamps another value than the ones noted.
    Transform::AdvanceChangeClock();
    return c.list;
}

const std::vector<UITree::ShownRect>& UITree::ShownRects() {
    Cache& c = C();
    if (c.shownFrame == Time::frameCount()) return c.rects;
    c.rects.clear();
    for (const UIElement& e : Walk()) {
        const Graphic* g = e.graphic;
        if (!g || !g->enabled() || g->color.a * e.alpha < 0.1f) continue;
        const Vector2 a(e.toScreen * glm::vec3(e.local.x, e.local.y, 1));
        const Vector2 b(e.toScreen * glm::vec3(e.local.xMax(), e.local.yMax(), 1));
        c.rects.push_back({glm::min(a, b), glm::max(a, b)});
    }
    c.shownFrame = Time::frameCount();
    return c.rects;
}

}  // namespace engine
