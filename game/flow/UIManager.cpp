/*
 * Runs the screen side of a level from its start to the choice of the next one. StartObject sets
 * up the tap prompt, level text and input lock; Win or Loose then reports the result and brings up
 * one of the two end windows, whose active state also tells later calls that the level has ended.
 * The next-level steps are split: OnNextButtonCalculations stores progress and reward, while
 * NextAds may stop for a rating prompt and NextLevel for the chest screen before the game moves
 * on.
 */
#include "game/flow/UIManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/Bastion.h"
#include "game/battle/BombAdder.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/NonAllocString.h"
#include "game/flow/UIAnimate.h"
#include "game/flow/WindowAnimations.h"
#include "game/localization/LocalizationManager.h"
#include "game/merge/UIWeaponEnabler.h"
#include "game/rewards/UIKeyCounter.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RateUsWindow.h"

namespace {
AbstractSavesDataObject* Saves() { return GameManager::GameData ? GameManager::GameData->main.saves : nullptr; }
// Without a current level the reward is 0, so the callers need no check of their own.
int Reward() { return GameManager::CurrentLevel ? GameManager::CurrentLevel->RewardCoins() : 0; }
bool Showing(const engine::Handle<engine::GameObject>& w) { return w && w->activeSelf(); }
}  // namespace

void UIManager::Awake() {
    RegisterUpdate();
    // Both must start inactive: Showing() reads their active state, and Loose gives up when either
    // is already up.
    if (deathUI) deathUI->SetActive(false);
    if (winUI) winUI->SetActive(false);
}

void UIManager::OnDestroy() {
    // The event is static and outlives this object, so the listener added in StartObject is taken
    // off here by binding the same object and method.
    LocalizationManager::OnChangeLanguage.Remove(engine::Bind(this, &UIManager::UpdateLevelText));
}

void UIManager::StartObject() {
    Instance = this;
    if (tapToPlay) {
        if (GameManager::GameStage != GameStage::StartWait) {
            tapToPlay->gameObject().SetActive(false);
        } else {
            tapToPlay->gameObject().SetActive(true);
            GameManager::TapToPlayUI.Add(engine::Bind(tapToPlay.get(), &UIAnimate::PlayForward));
        }
    }
    // Called once by hand, since the event only reports later changes.
    UpdateLevelText(LocalizationManager::currentLang);
    LocalizationManager::OnChangeLanguage.Add(engine::Bind(this, &UIManager::UpdateLevelText));
    if (cheatButton) cheatButton->SetActive(GameManager::GameData && GameManager::GameData->devBuild);
    if (LevelManager* level = GameManager::CurrentLevel.get()) {
        // The player's aim and the screen cover follow the same lock; DisableLocker releases both.
        const bool locked = AnalyticsManager::Instance && AnalyticsManager::Instance->_lockUI;
        if (Bastion* player = level->Player()) player->Locker(locked);
        if (lockerUI) lockerUI->gameObject().SetActive(locked);
    }
}

// The language argument is not needed: Word() looks up currentLang, which ChangeLang sets before
// it raises the event. With 7 completed levels and no translation the text is "Level 7".
void UIManager::UpdateLevelText(int32_t) {
    if (!levelCount) return;
    AbstractSavesDataObject* saves = Saves();
    const int32_t completed = saves ? saves->GetPref(Prefs::CompletedLevels).AsInt() : 0;
    const std::string word = LocalizationManager::Word("level").value_or("Level");
    levelCount->text = NonAllocString::instance().Append(word).Append(' ').Append(completed).ToString();
}

void UIManager::DisableLocker() {
    LevelManager* level = GameManager::CurrentLevel.get();
    if (!level) return;
    if (lockerUI) lockerUI->gameObject().SetActive(false);
    if (Bastion* player = level->Player()) player->Locker(false);
}

void UIManager::OpenOptions() {
    AnalyticsManager* services = AnalyticsManager::Instance.get();
    // The window belongs to the analytics manager; without either of them the button does nothing.
    if (!services || !services->privacyWindow) return;
    services->privacyWindow->ShowWindow();
}

// Only the first call counts, because winStarted is never set back here. The result is reported at
// once, and the window follows two seconds later.
void UIManager::Win() {
    if (winStarted) return;
    GameManager::OnLevelEnd(true);
    OnEnd.Run();
    winStarted = true;
    StartCoroutine(ShowWinWindowLater());
}

engine::Coroutine UIManager::ShowWinWindowLater() {
    co_await engine::WaitForSeconds(2.0f);
    if (weaponOpener) weaponOpener->Enable();
    if (CameraFollow::Instance) CameraFollow::Instance->SetParticles();
    // Checked again after the wait, because Loose may have put up its window in those two seconds.
    if (winUI && !Showing(winUI) && !Showing(deathUI)) winUI->SetActive(true);
}

// The lose window appears at once, without the delay of a win, and its active state turns later
// calls away before they report a second end.
void UIManager::Loose() {
    if (GameManager::CurrentLevel) GameManager::CurrentLevel->multiply = 0.5f;
    if (Showing(winUI) || Showing(deathUI)) return;
    DrawCoins(Reward());
    GameManager::OnLevelEnd(false);
    if (deathUI) deathUI->SetActive(true);
    OnEnd.Run();
}

void UIManager::DrawCoins() { DrawCoins(Reward()); }

void UIManager::DrawCoins(int earned) {
    if (!coinsAdd) return;
    engine::Transform& label = coinsAdd->transform();
    // Shrunk to nothing before it is activated, so the label grows in from zero; the text is also
    // set first, so an old amount is never seen. Earning 25 shows "+25" and the sprite tag.
    label.SetLocalScale(engine::Vector3(0));
    engine::Tweens::DOScale(label, 1.0f, 0.2f);
    if (auto* text = coinsAdd->GetComponentInChildren<engine::Text>(true))
        text->text = NonAllocString::instance().Append('+').Append(earned).Append("<sprite=15>").ToString();
    coinsAdd->SetActive(true);
}
// Stores the progress made by the finished level and picks the next one. It only writes
// preferences; the scene change comes from NextLevel.
void UIManager::OnNextButtonCalculations() {
    AbstractSavesDataObject* saves = Saves();
    if (!saves) return;
    if (weaponOpener) weaponOpener->EnableChangeLevel();
    const auto& levels = GameManager::GameData->main.levelList;
    const int count = static_cast<int>(levels.size());
    if (BombAdder::Instance) BombAdder::Instance->AddShot();
    // Must run before Level is raised below. With 20 levels it fires when the stored index is 19,
    // the last one; tested after the increment it would already fire at 18.
    if (count == saves->GetPref(Prefs::Level).AsInt() + 1) saves->SetPref(Prefs::GameCompleted, PrefValue(true));
    // A tutorial counts as a completed level but leaves Level alone. Its name is read into the
    // completed list before the preference is emptied, and the whole list is then stored as JSON.
    if (GameManager::isTutorial) {
        saves->AddToPref(Prefs::CompletedLevels, PrefValue(1));
        GameManager::completedTutors.list.push_back(saves->GetPref(Prefs::TutorialLevelName).AsString());
        saves->SetPref(Prefs::TutorialLevelName, PrefValue(std::string()));
        saves->SetPref(Prefs::EndedTutorial, PrefValue(GameManager::ToJson(GameManager::completedTutors)));
    } else {
        saves->SetPref(Prefs::Level, PrefValue(saves->GetPref(Prefs::Level).AsInt() + 1));
        saves->AddToPref(Prefs::CompletedLevels, PrefValue(1));
    }
    int index = saves->GetPref(Prefs::Level).AsInt();
    // From the last level on, the next one is drawn from those entries of levelList that
    // randomLevelList also holds. Until then the index stored above is used as it is.
    if (saves->GetPref(Prefs::GameCompleted).AsBool()) {
        const auto& pool = GameManager::GameData->main.randomLevelList;
        const int d = index;
        const auto inPool = [&](int i) {
            return std::find(pool.begin(), pool.end(), levels[static_cast<size_t>(i)]) != pool.end();
        };
        bool drawable = false;
        for (int i = 0; i < count && !drawable; ++i) drawable = i != d && inPool(i);
        // The draw ends once one listed level other than the one just stored can come up.
        if (drawable) {
            do {
                // Draws over the whole level list and rejects what does not fit, so each eligible
                // level is equally likely.
                index = engine::Random::Range(0, count);
            } while (index == d || !inPool(index));
        } else {
            engine::Log::Warning("Orvald: no level of randomLevelList besides level " + std::to_string(d) +
                                 " is in the level list; the next level is not random");
        }
    }
    saves->SetLevel(index);
    // Reward() is read from the level just played, as CurrentLevel has not been changed here.
    saves->AddToPref(Prefs::Points, PrefValue(Reward()));
}

void UIManager::NextAds(engine::Button* btn) {
    // A prompt with no window to show would hold the player on an invisible window.
    RateUsWindow* rate = RateUsWindow::Instance.get();
    if (rate && rate->windowAnimation) {
        // The callback holds its own handle and tests it when it runs, since the button may be
        // gone by then.
        engine::Handle<engine::Button> next = nextBtn;
        // Shown: the player presses the next button again once the window is closed.
        if (rate->ShowRateUsWindow([next] {
                if (next) next->interactable = true;
            }))
            return;
    }
    // Reached only when no prompt opened; the pressed button is then disabled against a second
    // press.
    NextLevel();
    if (btn) btn->interactable = false;
}

// An opened chest screen takes the place of the scene change, so the game stays in this level for
// now.
void UIManager::NextLevel() {
    if (!OpenChests()) GameManager::NextLevel();
}

// Returns true only when the chest screen was opened. With 2 stored keys and isKeyAdded set, the
// count becomes 3 and the screen opens; with 1 it becomes 2 and the caller goes on to the next
// level.
bool UIManager::OpenChests() {
    UIKeyCounter* counter = UIKeyCounter::Instance.get();
    AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
    if (!counter || !saves) return false;
    if (counter->isKeyAdded) saves->AddToPref(Prefs::KeysCount, PrefValue(1));
    if (saves->GetPref(Prefs::KeysCount).AsInt() <= 2) return false;
    // Without a chest screen in the scene the keys wait for the next level that has one.
    if (!chestWindow) return false;
    counter->isKeyAdded = false;
    chestWindow->SetActive(true);
    return true;
}

// Pays the level's reward before starting over; RestartOnly starts over without paying.
void UIManager::Restart() {
    if (AbstractSavesDataObject* saves = Saves()) saves->AddToPref(Prefs::Points, PrefValue(Reward()));
    GameManager::Restart();
}

void UIManager::RestartOnly() { GameManager::Restart(); }
