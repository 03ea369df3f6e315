/*
 * Builds the whole list once in StartObject, then only slides, shows and marks what was built.
 * StartObject makes the pages and their cells, wires each cell's click and opens page 0. The
 * arrows go through NextPage and PrevPage to OpenPage, which moves the holder; a click on a cell
 * sets the skin and then runs UpdateSelect. The index in items serves as the skin id, so its order
 * must stay as built.
 */
#include "game/skins/UISkinsDawer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/skins/BastionSkinsManager.h"
#include "game/skins/UIChangeSkinButton.h"

void UISkinsDawer::StartObject() {
    manager = BastionSkinsManager::Instance;
    if (manager) manager->LoadSkins();
    const int skinCount = manager ? static_cast<int>(manager->skinsList.size()) : 0;
    // Rounds up, so a part-filled page still counts: 10 skins give (10 + 8) / 9 = 2 pages, and no
    // skins give none.
    const int pageCount = (skinCount + kPerPage - 1) / kPerPage;
    if (!pageHolder || !page.build || !skinbtn.build) return;
    const float w = PageWidth();
    for (int p = 0; p < pageCount; ++p) {
        engine::GameObject& pageObject = engine::Instantiate(page, &pageHolder->transform());
        pageObject.SetActive(true);
        // Page p sits where the holder's slide to page p centres it.
        if (auto* rt = pageObject.GetComponent<engine::RectTransform>()) rt->anchoredPosition = {(static_cast<float>(p) - 0.5f) * w, 0};
        pages.emplace_back(&pageObject);
        for (int k = 0; k < kPerPage; ++k) {
            engine::GameObject& cell = engine::Instantiate(skinbtn, &pageObject.transform());
            cell.SetActive(true);
            UIChangeSkinButton* b = cell.GetComponent<UIChangeSkinButton>();
            if (!b) continue;
            // Ids run on across pages: cell 2 of page 1 is skin 1 * 9 + 2 = 11. With 10 skins, ids
            // 10 to 17 become "coming soon" and stay out of items.
            b->skinID = p * kPerPage + k;
            b->skins = skins;
            if (b->skinID >= skinCount) {
                b->SetComingSoon();
                continue;
            }
            b->CheckLock();
            // The manager is set here: without one skinCount is 0 and the cell has already been
            // skipped.
            b->SetIcon(manager->skinsList[static_cast<size_t>(b->skinID)].rnTexture.get());
            if (b->btn) {
                engine::Handle<UIChangeSkinButton> button = b;
                engine::Handle<UISkinsDawer> self = this;
                // SetSkin comes before UpdateSelect, which reads the manager's currentSkin. The
                // handles are tested at the click, as the cell or the list may be gone by then.
                b->btn->onClick.Add(engine::Listener<>([button, self] {
                    if (button) button->ActiveSkin();
                    if (self) self->UpdateSelect();
                }));
            }
            items.emplace_back(b);
        }
    }
    OpenPage(0);
    UpdateSelect();
}

float UISkinsDawer::PageWidth() const {
    for (const auto& p : pages)
        if (p)
            if (const auto* g = p->GetComponent<engine::GridLayoutGroup>()) return 3 * g->cellSize.x;
    // Before the first page exists: the width the page template tells.
    return 3 * (page.data.is_object() ? page.data.value("cellWidth", 300.0f) : 300.0f);
}

void UISkinsDawer::OpenPage(int id) {
    const int pageCount = static_cast<int>(pages.size());
    const float w = PageWidth();
    // Nothing clips the list, so only the pages on the way are shown while it slides.
    for (int p = 0; p < pageCount; ++p)
        if (pages[static_cast<size_t>(p)])
            pages[static_cast<size_t>(p)]->SetActive(p == id || p == currentPage);
    if (pageHolder) {
        engine::Handle<UISkinsDawer> self = this;
        // With cells 100 wide w is 300, so page 1 sits at 150 in the holder and the holder slides
        // to 150 - 300 = -150, which brings that page to 0.
        engine::Tweens::DOAnchorPosX(*pageHolder, w / 2 - w * static_cast<float>(id), 0.2f)->OnComplete([self, id] {
            if (!self) return;
            for (size_t p = 0; p < self->pages.size(); ++p)
                if (self->pages[p]) self->pages[p]->SetActive(static_cast<int>(p) == id);
        });
    }
    auto scaleTo = [](const engine::Handle<engine::Transform>& t, float s) {
        if (t) engine::Tweens::DOScale(*t, s, 0.1f);
    };
    if (id == 0) {
        scaleTo(leftBtn, 0.001f);
        scaleTo(rightBtn, 1);
    } else {
        scaleTo(leftBtn, 1);
        scaleTo(rightBtn, id >= pageCount - 1 ? 0.001f : 1.0f);
    }
    // Set last, as the loop above still needs the page being left in order to keep it visible
    // during the slide.
    currentPage = id;
}

void UISkinsDawer::NextPage() {
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs a range
    // that is not reversed.
    OpenPage(std::clamp(currentPage + 1, 0, std::max(0, static_cast<int>(pages.size()) - 1)));
}

void UISkinsDawer::PrevPage() {
    OpenPage(std::clamp(currentPage - 1, 0, std::max(0, static_cast<int>(pages.size()) - 1)));
}

void UISkinsDawer::UpdateSelect() {
    // No index equals -1, so without a manager every mark is cleared.
    const int worn = manager ? manager->currentSkin : -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->select) items[i]->select->SetActive(static_cast<int>(i) == worn);
}

void UISkinsDawer::UpdateItems() {
    for (auto& b : items)
        if (b) b->CheckLock();
}
