#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Graphic;

struct PointerEventData {
    Vector2 position{0, 0};       // screen pixels now
    Vector2 pressPosition{0, 0};  // where the press began
    Vector2 delta{0, 0};          // movement this frame
    Graphic* hit = nullptr;       // topmost element under the pointer, may be null
};

// Implemented by components that take touches (Button, Dropdown, InputField, game widgets).
// The topmost hit element and then its parents are asked in turn; the first enabled
// component with this interface receives the press, the drags and the release; a release
// over the same component is also a click.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    // Whether a CanvasGroup above switched this off is decided by the event system; this is the
    // component's own say.
    virtual bool AcceptsPointer() const { return true; }
};

// Routes engine::Input's pointer to the canvases once per frame, after Update and before
// LateUpdate (installed as a runtime system by the first Canvas): press, drag and release go
// to the PointerHandler under the press. Also keeps the selected element (an input field
// being typed into).
class EventSystem final {
public:
    static void Install();
    static void Process();  // once per frame; later calls in the same frame do nothing
    // The press in progress began on the UI: world input (aiming, picking) leaves it alone.
    static bool pressStartedOverUI();
    static Component* pressed();   // the handler holding the press, or null
    static Component* selected();  // the focused element, or null
    static void SetSelected(Component* c);
    static void Reset();  // forgets press and focus (tests, scene loads)
};

}  // namespace engine
