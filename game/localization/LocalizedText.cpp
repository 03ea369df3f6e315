#include "game/localization/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextLabel.h"
#include "game/localization/LocalizationManager.h"

void LocalizedText::Awake() {
    if (!text) text = GetComponent<engine::TextLabel>();
    if (text) key = text->text;
    LocalizationManager::CreateInstance();
    LocalizationManager::OnChangeLanguage.Add(engine::Bind(this, &LocalizedText::OnChangeLang));
    OnChangeLang(LocalizationManager::currentLang);
}

void LocalizedText::OnDestroy() {
    LocalizationManager::OnChangeLanguage.Remove(engine::Bind(this, &LocalizedText::OnChangeLang));
}

void LocalizedText::OnChangeLang(int32_t) {
    if (!text) return;
    auto word = LocalizationManager::Word(key);
    if (word && !word->empty()) text->text = *word;
}
