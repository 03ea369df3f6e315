/*
 * Decides once, in Awake, from the number of completed levels whether the side buttons stay and
 * whether their animation runs.
 */
#include "game/flow/UISideButtonsHider.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/save/AbstractSavesDataObject.h"

void UISideButtonsHider::Awake() {
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    const int completed = saves ? saves->GetPref(Prefs::CompletedLevels).AsInt() : 0;
    // With minLevel 6, up to 6 completed levels remove the object, exactly 7 plays the clip, and
    // from 8 on the animation is switched off. Missing saves count as 0 completed.
    if (minLevel >= completed) {
        engine::Runtime::Destroy(gameObject());
        return;
    }
    if (!buttonQuestsAnim) return;
    if (completed == minLevel + 1) {
        buttonQuestsAnim->SetEnabled(true);
        buttonQuestsAnim->Play("MissionButton");
    } else {
        buttonQuestsAnim->SetEnabled(false);
    }
}
