#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Text;

// A one-line text entry: a tap focuses it, typed characters (engine::Input::inputString) go in,
// a backspace takes the last character out, Return or a tap elsewhere ends the edit. The
// field's text shows in textComponent (with a blinking caret while focused), the placeholder
// while it is empty. An IntegerNumber field takes digits (and a leading minus) only.
class InputField final : public Component, public PointerHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    std::string text;
    int characterLimit = 0;  // characters; 0: no limit
    ContentType contentType = ContentType::Standard;
    Handle<Text> textComponent;
    Handle<Text> placeholder;
    bool interactable = true;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void Update() override;
    void OnDisable() override;

    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();
    void SetTextWithoutNotify(const std::string& value);

    void OnPointerClick(const PointerEventData& e) override;
    bool AcceptsPointer() const override { return interactable; }

private:
    bool Accepts(uint32_t codepoint, size_t at) const;
    void Refresh();

    bool focused = false;
    float caretClock = 0;
};

}  // namespace engine
