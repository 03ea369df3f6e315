/*
 * Turns the pointer state of Input into press, drag, release and click calls on UI components.
 * Once per frame Process finds the topmost graphic through Hit, climbs from it to a willing
 * component through HandlerFor, and keeps that component in one shared State until the release.
 * Drag and release calls therefore go to the component that took the press, wherever the pointer
 * is by then; only the click also depends on what lies under the release. The frame loop drives
 * this once Install has run, and Reset puts the State back to its defaults.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITree.h"

namespace engine {

namespace {

// Handles rather than raw pointers, since frames pass between a press and its release and the
// component may be gone by then; Process checks get() for null.
struct State {
    int processedFrame = -1;
    Handle<Component> pressed;
    Handle<Component> selected;
    bool pressOverUI = false;
    Vector2 pressPosition{0, 0};
    Vector2 last{0, 0};
};
State& S() {
    static State s;
    return s;
}

// The topmost hit element with whether it may be interacted with.
Graphic* Hit(Vector2 screen, bool& interactable) {
    const std::vector<UIElement>& list = UITree::Walk();
    // Read from the end, so later elements win over earlier ones. An element that is not
    // interactable is still returned, and so shields what lies behind it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->blocksRaycasts) continue;
        Graphic* g = it->graphic;
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        const float det = glm::determinant(it->toScreen);
        // An element scaled to zero has no inverse to bring the point into its local rect.
        if (std::fabs(det) < 1e-10f) continue;
        if (!it->local.Contains(Vector2(glm::inverse(it->toScreen) * glm::vec3(screen, 1)))) continue;
        interactable = it->interactable;
        return g;
    }
    return nullptr;
}

Component* HandlerFor(Graphic* g) {
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().Components()) {
            // A component that is disabled or refuses the pointer is passed over, so the press can
            // reach a handler further up.
            if (!c->enabled() || c->IsDestroying()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->AcceptsPointer()) return c.get();
        }
    }
    return nullptr;
}

PointerHandler* AsHandler(Component* c) { return dynamic_cast<PointerHandler*>(c); }

// A finger that stayed put taps what it pressed, even where a squashed button's edge has pulled
// in from under it; what shows there then is only what lies behind the button.
bool ReleasedStillOn(const Component& pressed, Graphic* hit, Vector2 moved) {
    // One percent of the shorter side: on a 1080 by 1920 screen the finger may move 10.8 pixels.
    const float slop = 0.01f * static_cast<float>(std::min(Screen::width, Screen::height));
    if (glm::length(moved) > slop || !pressed.isActiveAndEnabled()) return false;
    return !hit || pressed.transform().IsChildOf(hit->transform());
}

// Runs the routing in the frame loop after Update; forgets everything on a runtime reset.
class Router final : public System {
public:
    void Frame() override { EventSystem::Process(); }
    void Clear() override { EventSystem::Reset(); }
};

}  // namespace

void EventSystem::Install() {
    static Router router;
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddSystem(&router);
}

void EventSystem::Process() {
    State& s = S();
    if (s.processedFrame == Time::frameCount()) return;
    s.processedFrame = Time::frameCount();
    const Vector3 p3 = Input::mousePosition();
    const Vector2 pos{p3.x, p3.y};
    PointerEventData e;
    e.position = pos;
    e.delta = pos - s.last;
    s.last = pos;

    if (Input::GetMouseButtonDown(0)) {
        bool interactable = true;
        Graphic* hit = Hit(pos, interactable);
        // Set for any hit, even one without a handler, so a disabled button still keeps the press
        // from the world.
        s.pressOverUI = hit != nullptr;
        s.pressPosition = pos;
        e.pressPosition = pos;
        e.hit = hit;
        Component* handler = interactable ? HandlerFor(hit) : nullptr;
        s.pressed = handler;
        // A press elsewhere takes the focus away from a field being typed into.
        if (s.selected.get() != handler) s.selected = nullptr;
        if (handler)
            if (PointerHandler* h = AsHandler(handler)) h->OnPointerDown(e);
        return;
    }
    e.pressPosition = s.pressPosition;
    if (Input::GetMouseButton(0)) {
        if (Component* c = s.pressed.get(); c && (e.delta.x != 0 || e.delta.y != 0))
            if (PointerHandler* h = AsHandler(c)) h->OnDrag(e);
        return;
    }
    if (Input::GetMouseButtonUp(0)) {
        Component* c = s.pressed.get();
        // Cleared before the callbacks, so pressed() is already null inside OnPointerUp and
        // OnPointerClick.
        s.pressed = nullptr;
        bool interactable = true;
        e.hit = Hit(pos, interactable);
        if (!c) return;
        PointerHandler* h = AsHandler(c);
        if (!h) return;
        h->OnPointerUp(e);
        const bool on = HandlerFor(e.hit) == c || ReleasedStillOn(*c, e.hit, pos - s.pressPosition);
        // OnPointerUp may have begun destroying the component, which drops the click. With nothing
        // under the pointer, interactable keeps its initial true.
        if (interactable && on && !c->IsDestroying()) h->OnPointerClick(e);
        return;
    }
    // Reached only in a frame without press, hold or release, so the release frame can still tell
    // where the press began.
    s.pressOverUI = false;
}

bool EventSystem::pressStartedOverUI() {
    // Asked in the press's own frame, before the routing ran: look now.
    if (Input::GetMouseButtonDown(0)) {
        bool interactable = true;
        const Vector3 p = Input::mousePosition();
        return Hit({p.x, p.y}, interactable) != nullptr;
    }
    return Input::GetMouseButton(0) || Input::GetMouseButtonUp(0) ? S().pressOverUI : false;
}
Component* EventSystem::pressed() { return S().pressed.get(); }
Component* EventSystem::selected() { return S().selected.get(); }
void EventSystem::SetSelected(Component* c) { S().selected = c; }

void EventSystem::Reset() { S() = State{}; }

}  // namespace engine
