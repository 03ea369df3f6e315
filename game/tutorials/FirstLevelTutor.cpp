/*
 * Puts the merge buttons at x -10000 while CompletedLevels is 0 or 1 and TutorEnd is unset;
 * without saves they stay where they are.
 */
#include "game/tutorials/FirstLevelTutor.h"

#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

void FirstLevelTutor::Start() {
    AbstractSavesDataObject* s = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    if (!s || !buttons) return;
    const int level = s->GetPref(Prefs::CompletedLevels).AsInt();
    if ((level == 0 || level == 1) && !s->GetPref(Prefs::TutorEnd).AsBool()) buttons->anchoredPosition.x = -10000;
}
