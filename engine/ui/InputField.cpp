/*
 * Edits a string from the characters typed during the frame while the field holds the event
 * system's selection. Focus is kept twice, in the focused flag and as EventSystem's selected
 * object, and Update ends the edit once the two disagree. The methods that change the text or the
 * focus finish through Refresh, which writes the label and the placeholder from text, focused and
 * caretClock.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

size_t CountCodepoints(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        NextCodepoint(s, i);
        ++n;
    }
    return n;
}

void AppendUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Removes the last UTF-8 character.
void PopCodepoint(std::string& s) {
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        // Continuation bytes (10xxxxxx) go first and the loop stops after the lead or ASCII byte:
        // the two-byte character C3 A9 takes two turns.
        if ((c & 0xC0) != 0x80) return;
    }
}

}  // namespace

bool InputField::Accepts(uint32_t cp, size_t at) const {
    if (cp < 0x20 || cp == 0x7F) return false;
    // at is the byte length of the text so far, so a minus gets in only while the field is empty.
    if (contentType == ContentType::IntegerNumber) return (cp >= '0' && cp <= '9') || (cp == '-' && at == 0);
    return true;
}

void InputField::ActivateInputField() {
    if (!interactable || focused) return;
    focused = true;
    caretClock = 0;
    EventSystem::SetSelected(this);
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    focused = false;
    // If another object already holds the selection it must keep it; clearing it here would take
    // that one's focus.
    if (EventSystem::selected() == this) EventSystem::SetSelected(nullptr);
    Refresh();
    onEndEdit.Run(text);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = value;
    Refresh();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::Update() {
    if (!focused) {
        // text is public, so this picks up a value written to it directly since the last frame.
        Refresh();
        return;
    }
    // A press elsewhere took the focus away.
    if (EventSystem::selected() != this) {
        DeactivateInputField();
        return;
    }
    caretClock += Time::unscaledDeltaTime();
    const std::string& typed = Input::inputString();
    bool changed = false;
    for (size_t i = 0; i < typed.size();) {
        const uint32_t cp = NextCodepoint(typed, i);
        if (cp == '\b') {
            if (!text.empty()) {
                PopCodepoint(text);
                changed = true;
            }
        } else if (cp == '\n' || cp == '\r') {
            // A change made earlier in the same frame is reported before onEndEdit; characters
            // after the Return are dropped.
            if (changed) onValueChanged.Run(text);
            DeactivateInputField();
            return;
        } else if ((characterLimit <= 0 || CountCodepoints(text) < static_cast<size_t>(characterLimit)) &&
                   Accepts(cp, text.size())) {
            AppendUtf8(text, cp);
            changed = true;
        }
    }
    if (changed) {
        // Typing puts the caret back to the start of its visible half second.
        caretClock = 0;
        onValueChanged.Run(text);
    }
    Refresh();
}

void InputField::Refresh() {
    // The caret blinks twice a second; rich-text tags the player types stay text.
    const bool caret = focused && std::fmod(caretClock, 1.0f) < 0.5f;
    if (textComponent) {
        textComponent->richText = false;
        // The label is written only when it differs from the wanted string, such as "12|" (3
        // bytes) for "12" with the caret showing.
        const size_t want = text.size() + (caret ? 1 : 0);
        if (textComponent->text.size() != want || textComponent->text.compare(0, text.size(), text) != 0 ||
            (caret && textComponent->text.back() != '|')) {
            textComponent->text = text;
            if (caret) textComponent->text += '|';
        }
    }
    if (placeholder) placeholder->SetEnabled(text.empty() && !focused);
}

}  // namespace engine
