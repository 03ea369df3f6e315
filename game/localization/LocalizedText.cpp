/*
 * Ties one label, a TextLabel or a canvas Text, to a word of the language table. Awake settles the
 * label and its key, then subscribes to language changes; from then on OnChangeLang rewrites the
 * text until OnDestroy unsubscribes.
 */
#include "game/localization/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextLabel.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"

LocalizedText& LocalizedText::On(engine::Text& label) {
    const std::string key = label.text;  // read first: an awake component translates it at once
    auto& localized = label.gameObject().AddComponent<LocalizedText>();
    localized.uiText = &label;
    localized.key = key;
    localized.OnChangeLang(LocalizationManager::currentLang);
    return localized;
}

void LocalizedText::Awake() {
    if (!text) text = GetComponent<engine::TextLabel>();
    if (!uiText) uiText = GetComponent<engine::Text>();
    // A key given before the object woke (LocalizedText::On) stays.
    if (key.empty() && text) key = text->text;
    else if (key.empty() && uiText) key = uiText->text;
    LocalizationManager::CreateInstance();
    LocalizationManager::OnChangeLanguage.Add(engine::Bind(this, &LocalizedText::OnChangeLang));
    OnChangeLang(LocalizationManager::currentLang);
}

void LocalizedText::OnDestroy() {
    // Names the same object and method pair that Awake added.
    LocalizationManager::OnChangeLanguage.Remove(engine::Bind(this, &LocalizedText::OnChangeLang));
}

void LocalizedText::OnChangeLang(int32_t) {
    if (!text && !uiText) return;
    auto word = LocalizationManager::Word(key);
    // A missing or empty word leaves the label's present text standing.
    if (!word || word->empty()) return;
    if (text) text->text = *word;
    if (uiText) uiText->text = *word;
}
