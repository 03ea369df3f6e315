#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

// The options button that steps through the languages and shows the current one's name.
class UILanguageButton final : public engine::Component {
public:
    engine::Handle<engine::Text> text;
    int32_t maxLang = 3;

    void Start() override;
    void NextLang();

private:
    void ShowName();
};
