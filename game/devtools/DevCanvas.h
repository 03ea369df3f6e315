#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Dropdown;
class InputField;
}

// The developer canvas behind the cheat button: jump to any level of the list, add coins.
class DevCanvas final : public engine::Component {
public:
    engine::Handle<engine::Dropdown> dropDown;
    engine::Handle<engine::InputField> cost;

    void Start() override;

    void SelectLevel();  // the chosen level, loaded now
    void AddMoney();     // the field's number of coins, added to the balance
};
