/*
 * Draws one cell of the skins list and passes a tap on to the skins manager. The cell keeps no
 * copy of the open state: CheckLock looks skinID up in the manager's openedSkins, so it has to run
 * again after that list changes.
 */
#include "game/skins/UIChangeSkinButton.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/SkinsWindow.h"

namespace {
// Without a manager every skin counts as locked.
bool Opened(int id) {
    const BastionSkinsManager* m = BastionSkinsManager::Instance.get();
    return m && std::find(m->openedSkins.begin(), m->openedSkins.end(), id) != m->openedSkins.end();
}
}  // namespace

void UIChangeSkinButton::CheckLock() {
    const bool open = Opened(skinID);
    if (icon) icon->gameObject().SetActive(open);
    if (!open && comingSoon) comingSoon->SetActive(false);
    if (lockImage) lockImage->SetActive(!open);
    if (btn) btn->interactable = open;
}

void UIChangeSkinButton::SetIcon(const engine::RenderTexture* texture) {
    if (!icon) return;
    icon->texture = texture;
    icon->color.a = texture ? 1.0f : 0.0f;
}

void UIChangeSkinButton::SetComingSoon() {
    if (btn) btn->interactable = false;
    if (comingSoon) comingSoon->SetActive(true);
    if (lockImage) lockImage->SetActive(false);
    SetIcon(nullptr);
}

void UIChangeSkinButton::ActiveSkin() {
    if (skins && skins->manager) skins->manager->SetSkin(skinID);
}
