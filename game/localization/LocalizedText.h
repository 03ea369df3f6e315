#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class TextLabel;
}

// Makes a label localised: the text the label was made with is its key, and it shows the
// current language's word for that key after every language change.
class LocalizedText final : public engine::Component {
public:
    engine::Handle<engine::TextLabel> text;

    void Awake() override;
    void OnDestroy() override;
    void OnChangeLang(int32_t lang);
    const std::string& Key() const { return key; }

private:
    std::string key;
};
