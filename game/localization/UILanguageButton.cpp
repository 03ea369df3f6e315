#include "game/localization/UILanguageButton.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"

void UILanguageButton::Start() { ShowName(); }

void UILanguageButton::NextLang() {
    int32_t count = maxLang;
    // Cycling past the table's last column would pick a language without words.
    if (LocalizationManager::loc) {
        const auto langs = static_cast<int32_t>(LocalizationManager::loc->langs.size());
        if (langs < maxLang) {
            engine::Log::Warning("UILanguageButton: maxLang " + std::to_string(maxLang) + " exceeds the table's " +
                                 std::to_string(langs) + " languages");
            count = langs;
        }
    }
    int32_t next = LocalizationManager::currentLang + 1;
    if (next >= count) next = 0;
    LocalizationManager::ChangeLang(next);
    ShowName();
}

void UILanguageButton::ShowName() {
    if (!text || !LocalizationManager::loc) return;
    const auto& langs = LocalizationManager::loc->langs;
    const int32_t i = LocalizationManager::currentLang;
    if (i < 0 || i >= static_cast<int32_t>(langs.size())) return;
    std::string shown = langs[static_cast<size_t>(i)];
    // A table saved with CR LF line ends carries the CR in its last header name.
    while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) shown.pop_back();
    text->text = shown;
}
