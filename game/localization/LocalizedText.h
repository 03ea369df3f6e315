#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class TextLabel;
}  // namespace engine

// Makes a label localised: the text the label was made with is its key, and it shows the
// current language's word for that key after every language change.
class LocalizedText final : public engine::Component {
public:
    engine::Handle<engine::TextLabel> text;
    engine::Handle<engine::Text> uiText;  // a canvas label, when the label is one

    // The localised label of a canvas text: its current text is the key. For content code,
    // which sets the label after the component exists.
    static LocalizedText& On(engine::Text& label);

    void Awake() override;
    void OnDestroy() override;
    void OnChangeLang(int32_t lang);
    const std::string& Key() const { return key; }

private:
    std::string key;
};
