/*
 * Runs the buy-and-merge lesson as one coroutine that polls the board's unit count. It starts only
 * when CompletedLevels is exactly 2 and TutorEnd is unset; otherwise the component disables
 * itself. Sequence waits for two units, then for one, and finally gives the buttons back, sets
 * TutorEnd and saves.
 */
#include "game/tutorials/MergeTutor.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/merge/Merger.h"
#include "game/merge/SaveLoad.h"
#include "game/save/AbstractSavesDataObject.h"

namespace {

AbstractSavesDataObject* Saves() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }

void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

void Show(const engine::Handle<engine::Button>& b, bool shown) {
    if (b) b->gameObject().SetActive(shown);
}

}  // namespace

void MergeTutor::StartObject() {
    AbstractSavesDataObject* s = Saves();
    if (s && s->GetPref(Prefs::CompletedLevels).AsInt() == 2 && !s->GetPref(Prefs::TutorEnd).AsBool()) {
        Show(tutorBuy, true);
        StartCoroutine(Sequence());
        return;
    }
    SetEnabled(false);
    Show(tutorBuy, false);
}

engine::Coroutine MergeTutor::Sequence() {
    co_await engine::NextFrame();
    Show(startGameB, false);
    if (Merger::Instance) Merger::Instance->SetEnabled(false);

    while (!Merger::Instance || Merger::Instance->GetUnitsCount() < 2) co_await engine::NextFrame();
    Show(buyB, false);
    Show(tutorBuy, false);
    // No null test is needed: the loop above ends only with an Instance, and nothing has been
    // awaited since.
    Merger::Instance->SetEnabled(true);
    co_await engine::WaitForSeconds(0.5f);
    Show(tutorMerge, true);

    // Every second frame, as the merge settles over a frame or two.
    for (;;) {
        co_await engine::NextFrame();
        co_await engine::NextFrame();
        Merger* board = Merger::Instance.get();
        // With the buy button hidden, a drop from two units to one tells that they were merged. A
        // unit that is still selected keeps the loop waiting.
        if (board && board->GetUnitsCount() == 1 && !board->selectedUnit) break;
    }
    Show(tutorMerge, false);
    Show(startGameB, true);
    Show(buyB, true);
    if (AbstractSavesDataObject* s = Saves()) s->SetPref(Prefs::TutorEnd, PrefValue(true));
    engine::Log::Info("MergeTutor: the merge tutorial is done");
    co_await engine::NextFrame();
    if (SaveLoad::Instance) SaveLoad::Instance->Save();
}
