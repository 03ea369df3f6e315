/*
 * Gives out a skin in two steps: the reward callback only sets reciveAd, and the hidden callback
 * then draws a locked skin, opens and saves it, and refreshes the list, the button and the window.
 * An ad closed without a reward leaves the flag false, so nothing opens. This relies on the reward
 * being reported before the ad is hidden.
 */
#include "game/skins/SkinsAd.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"
#include "game/services/AnalyticsManager.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/UISkinsDawer.h"

namespace {
BastionSkinsManager* Skins() { return BastionSkinsManager::Instance.get(); }
// Whether NotUsedSkinID would find one, without a draw from the game's random stream.
bool AnyLocked() { return Skins() && !Skins()->notOpened.empty(); }
}  // namespace

void SkinsAd::StartObject() { UpdateButton(); }

void SkinsAd::UpdateButton() {
    if (GetSkin) GetSkin->SetActive(AnyLocked());
}

void SkinsAd::AddSkin() {
    if (!AnyLocked()) return;
    // The callbacks can outlive this object; they test the handle first, where a bare pointer
    // would dangle.
    engine::Handle<SkinsAd> self = this;
    AnalyticsManager::ShowRewardedAndInvokeCallbacks(
        "GET_SKIN",
        [self] {
            if (self) self->reciveAd = true;
        },
        [self] {
            if (self) self->OnAdHidden();
        });
}

void SkinsAd::OnAdHidden() {
    if (!reciveAd) return;
    BastionSkinsManager* skins = Skins();
    const int id = skins ? skins->NotUsedSkinID() : -1;
    if (id != -1) {
        skins->AddSkin(id, true);
        if (drawer) drawer->UpdateItems();
        UpdateButton();
        if (icon) icon->texture = skins->skinsList[static_cast<size_t>(id)].rnTexture.get();
        if (congratsWindow) {
            congratsWindow->SetActive(true);
            congratsWindow->transform().SetLocalScale(engine::Vector3(0));
            engine::Tweens::DOScale(congratsWindow->transform(), 1.0f, 0.5f)->SetLink(*congratsWindow);
        }
    }
    // Cleared even when no locked skin was left, so a spent reward does not carry over to the next
    // ad.
    reciveAd = false;
    StopAllCoroutines();
}
