#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Text;

// A choice among text options: the caption shows the chosen one; a tap opens the list over
// everything (a canvas of its own), a tap on an option chooses it and closes the list, a tap
// beside it closes it unchanged. A long list spreads over columns to stay on screen.
class Dropdown final : public Component, public PointerHandler {
public:
    std::vector<std::string> options;
    int value = 0;
    Handle<Text> captionText;
    bool interactable = true;
    float itemHeight = 110;  // canvas units
    Event<int> onValueChanged;

    void Start() override { RefreshShownValue(); }
    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    void SetValue(int v);  // clamped to the options; notifies when it changed
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list); }
    // The option buttons while the list is open, in option order.
    const std::vector<Handle<GameObject>>& items() const { return itemObjects; }

    void OnPointerClick(const PointerEventData& e) override;
    bool AcceptsPointer() const override { return interactable; }

private:
    Handle<GameObject> list;
    std::vector<Handle<GameObject>> itemObjects;
};

}  // namespace engine
