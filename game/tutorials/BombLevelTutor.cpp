/*
 * Leads the player through choosing a bomb, one step for each click. StartObject wires the two
 * buttons, but only if the saved TutorialLevelName names the bomb tutorial. OnStart then dims the
 * screen and shows the pointer, BombClick clears both and hides the panel, and WaitForDrag shows
 * the shoot tutorial's hand until the mouse button goes down.
 */
#include "game/tutorials/BombLevelTutor.h"

#include "engine/core/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/battle/Bastion.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/tutorials/ShootTutorial.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

void Fade(engine::Image& fader, bool catchInput, float alpha) {
    // Switched at once, ahead of the fade, so input is caught or let through from the first frame.
    fader.raycastTarget = catchInput;
    engine::Tweens::DOFade(fader, alpha, 0.2f)->SetLink(fader.gameObject());
}

}  // namespace

void BombLevelTutor::StartObject() {
    AbstractSavesDataObject* s = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    const char* tutorial = GameDataObject::TutorTypeName(GameDataObject::TutorialLevels::TutorType::BombTutorial);
    if (!s || s->GetPref(Prefs::TutorialLevelName).AsString() != tutorial) return;
    Show(bombButton, true);
    if (arrowButton)
        if (auto* b = arrowButton->GetComponent<engine::Button>()) b->interactable = false;
    // Both tutorials drive the same hand; ShootTutorial's update returns early while it is
    // disabled, so it cannot hide the hand shown here.
    if (shootTutor) shootTutor->SetEnabled(false);
    if (startButton) startButton->onClick.Add(engine::Bind(this, &BombLevelTutor::OnStart));
    if (bombBtn) bombBtn->onClick.Add(engine::Bind(this, &BombLevelTutor::BombClick));
}

engine::GameObject* BombLevelTutor::Panel() const {
    engine::Transform* parent = bombButton ? bombButton->transform().parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

void BombLevelTutor::OnStart() {
    if (fader) Fade(*fader, true, 0.9f);
    if (shootTutor) Show(shootTutor->tutor, false);
    Show(tutor, true);
}

void BombLevelTutor::BombClick() {
    Show(tutor, false);
    if (engine::GameObject* panel = Panel()) panel->SetActive(false);
    if (fader) Fade(*fader, false, 0);
    StartCoroutine(WaitForDrag());
}

engine::Coroutine BombLevelTutor::WaitForDrag() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    if (LevelManager* level = GameManager::CurrentLevel.get()) {
        engine::Handle<BombLevelTutor> self = this;
        // Brings back the panel that BombClick hid, once the turn changes.
        level->OnChangeTurn.Add(engine::Listener<>([self] {
            if (!self) return;
            if (engine::GameObject* panel = self->Panel()) panel->SetActive(true);
        }));
    }
    engine::Handle<engine::GameObject> hand = shootTutor ? shootTutor->tutor : nullptr;
    // Both calls are repeated each frame, so a change made elsewhere in the meantime does not
    // last.
    while (!engine::Input::GetMouseButton(0)) {
        Show(hand, true);
        if (LevelManager* level = GameManager::CurrentLevel.get())
            if (Bastion* player = level->Player()) player->Locker(false);
        co_await engine::NextFrame();
    }
    Show(hand, false);
    // From the first aim on, a tap on the bomb button no longer restarts this sequence.
    if (bombBtn) bombBtn->onClick.Remove(engine::Bind(this, &BombLevelTutor::BombClick));
}
