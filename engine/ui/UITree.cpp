#include "engine/ui/UITree.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

// What an element's numbers are worked out from besides its parent's, as raw bits: a walk that
// finds them as they were, under an unchanged parent, keeps the numbers it has. At a root canvas
// the screen and the canvas's scaling stand where the placement is.
struct PlaceInputs {
    std::array<uint64_t, 9> bits{};
};

template <class T>
uint64_t Bits(const T& v) {
    static_assert(sizeof(T) == sizeof(uint64_t));
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

uint64_t GroupBits(const CanvasGroup* g) {
    if (!g) return 0;
    const float flags = (g->blocksRaycasts ? 1.0f : 0.0f) + (g->interactable ? 2.0f : 0.0f);
    return Bits(Vector2(g->alpha, flags));
}

PlaceInputs InputsOf(const RectTransform& rt, const CanvasGroup* group) {
    const Transform& t = rt.transform();
    const Quaternion& q = t.localRotation();
    return {{Bits(rt.anchorMin), Bits(rt.anchorMax), Bits(rt.pivot), Bits(rt.anchoredPosition), Bits(rt.sizeDelta),
             Bits(Vector2(q.x, q.y)), Bits(Vector2(q.z, q.w)), Bits(Vector2(t.localScale())), GroupBits(group)}};
}

PlaceInputs RootInputsOf(const RectTransform& rt, const CanvasGroup* group) {
    const Canvas* canvas = rt.GetComponent<Canvas>();
    const Vector2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    return {{Bits(screen), Bits(canvas->referenceResolution), Bits(Vector2(canvas->matchWidthOrHeight, 0)), 0, 0, 0, 0, 0,
             GroupBits(group)}};
}

bool Same(const PlaceInputs& a, const PlaceInputs& b) {
    const auto& x = a.bits;
    const auto& y = b.bits;
    static_assert(std::tuple_size_v<std::remove_reference_t<decltype(x)>> == 9);
    // Written out: the compiler keeps a loop here, at several times the cost.
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3]) | (x[4] ^ y[4]) | (x[5] ^ y[5]) |
            (x[6] ^ y[6]) | (x[7] ^ y[7]) | (x[8] ^ y[8])) == 0;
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
    n.inputs = parent < 0 ? RootInputsOf(rt, n.group) : InputsOf(rt, n.group);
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
            const bool root = n.parent < 0;
            const PlaceInputs now = root ? RootInputsOf(*e.rect, n.group) : InputsOf(*e.rect, n.group);
            n.moved = (!root && c.nodes[static_cast<size_t>(n.parent)].moved) || !Same(now, n.inputs);
            if (n.moved) {
                if (root)
                    PlaceRoot(e);
                else
                    Place(e, c.list[static_cast<size_t>(n.parent)]);
                Finish(e, n);
                n.inputs = now;
            } else if (n.layout) {
                n.layout->Arrange(e.local);
            }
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
