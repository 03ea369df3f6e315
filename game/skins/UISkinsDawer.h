#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/flow/InitObject.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine
class BastionSkinsManager;
class SkinsWindow;
class UIChangeSkinButton;

// The skins list: pages of nine skin buttons side by side, slid into view by the arrows.
class UISkinsDawer final : public InitObject {
public:
    static constexpr int kPerPage = 9;

    engine::Template page;     // a page with a three-column grid layout
    engine::Handle<engine::RectTransform> pageHolder;
    engine::Template skinbtn;  // a cell with a UIChangeSkinButton
    std::vector<engine::Handle<engine::GameObject>> pages;
    std::vector<engine::Handle<UIChangeSkinButton>> items;  // one per existing skin, in id order
    engine::Handle<engine::Transform> leftBtn;
    engine::Handle<engine::Transform> rightBtn;
    int currentPage = 0;
    engine::Handle<BastionSkinsManager> manager;
    engine::Handle<SkinsWindow> skins;  // handed to every button

    void StartObject() override;

    void UpdateItems();
    void UpdateSelect();
    void NextPage();
    void PrevPage();
    void OpenPage(int id);

private:
    float PageWidth() const;
};
