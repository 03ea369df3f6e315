/*
 * Keeps the chest in step with the claimed quests: an update turns their number into a fill level
 * and, at three, pays the set's reward and opens the chest. Whether anything is paid or animated
 * depends on the window being open and on moneyGetted, which belongs to the set. The mission list
 * calls in here after a claimed item has flown over and uses the returned number to decide about
 * its timer.
 */
#include "game/missions/UIChest.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/flow/GameManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/merge/UIBuyButton.h"
#include "game/missions/DailyMissions.h"
#include "game/missions/UIMissionCoinExplode.h"
#include "game/save/AbstractSavesDataObject.h"

void UIChest::Awake() { Instance = this; }

void UIChest::OnDestroy() {
    // A newer chest may have taken Instance by now, so only this one's own registration is
    // withdrawn.
    if (Instance.get() == this) Instance = nullptr;
}

int UIChest::UpdateBar(DailyMissions& set) {
    if (!set.quests) {
        if (bar) bar->fillAmount = 1;
        return 0;
    }
    DailyMissions& own = missions ? *missions : set;
    int n = 0;
    if (own.quests)
        for (const Quest& q : own.quests->quests) n += q.completed && q.rewarded ? 1 : 0;
    // Two claimed quests leave 1 - 2/3, about 0.33 of the bar.
    const float target = 1.0f - static_cast<float>(n) / 3.0f;
    const bool open = window && window->isShowed;
    if (!own.quests || own.quests->moneyGetted) {
        if (!open && bar) bar->fillAmount = target;
        return 0;
    }
    if (!open) {
        if (bar) bar->fillAmount = target;
        return 0;
    }
    if (bar) {
        engine::Tweens::Kill(bar.get());
        if (engine::Transform* p = bar->transform().parent()) p->SetLocalScale({1, 1, 1});
    }
    if (n != 3) {
        if (bar) engine::Tweens::DOFillAmount(*bar, target, 0.2f);
        JumpAnimation();
        return n;
    }
    // Set before the payout and followed by Save below, this flag sends later calls into the early
    // return above, so the reward is paid once per set.
    own.quests->moneyGetted = true;
    if (AbstractSavesDataObject* saves = GameManager::GameData ? GameManager::GameData->main.saves : nullptr)
        saves->AddToPref(Prefs::Points, PrefValue(own.quests->reward));
    if (UIBuyButton::Instance) UIBuyButton::Instance->UpdateText();
    if (explode) explode->ExplodeCoins();
    JumpAnimation();
    OpenAnimation();
    if (bar) engine::Tweens::DOFillAmount(*bar, 0.0f, 0.2f);
    own.Save();
    return 3;
}

void UIChest::JumpAnimation() {
    if (finalAnimation) finalAnimation->Play("Chest_misson_comp");
    if (finalAnimationUI) finalAnimationUI->Play("ChestJumpUI");
}

void UIChest::OpenAnimation() {
    if (!finalAnimation) return;
    finalAnimation->SetBool("Open", true);
    finalAnimation->SetBool("HaveAnim", true);
}

void UIChest::ResetAnimation() {
    engine::Log::Info("Reset");
    if (finalAnimation) finalAnimation->SetBool("Open", false);
}

void UIChest::OpenWithoutAnimation() {
    if (!finalAnimation) return;
    finalAnimation->SetBool("Open", true);
    finalAnimation->SetBool("HaveAnim", false);
}
