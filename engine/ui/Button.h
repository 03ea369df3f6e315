#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

// A tappable element: a tap (press and release over it) runs onClick. While pressed the target
// graphic takes pressedColor and the object squashes (wider and lower, then springs back);
// a button that is not interactable, or below a CanvasGroup that is not, shows disabledColor
// and ignores taps. Click() runs the listeners as a tap would, for bots and code paths that
// press a button for the player.
//
//   auto& b = engine::UI::CreateButton("Next", window, "Next");
//   b.onClick.Add(engine::Bind(this, &UIManager::NextLevel));
class Button final : public Component, public PointerHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;  // the Graphic on this object when left empty
    Color normalColor = Color::White();
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.75f};
    bool pressAnimation = true;
    Vector2 pressedScale{1.06f, 0.88f};  // of the rest scale, while held
    Event<> onClick;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void Click();
    bool IsInteractable() const;  // its own flag and every CanvasGroup above
    bool isPressed() const { return held; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    bool AcceptsPointer() const override { return interactable; }

private:
    void Squash(bool down);
    Graphic* Target() const;

    bool held = false;
    bool atRest = true;
    Vector3 restScale{1, 1, 1};
    TweenRef squash;
};

}  // namespace engine
