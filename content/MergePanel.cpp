/*
 * Builds the merge phase's UI: the buy, start and pit buttons, the two crews' power and the next
 * weapon's progress. The buttons hold no game logic; their listeners pass a press on to components
 * that sit on the panel. A small switch watches the camera's mode and hides buy and start outside
 * the merge view. Components that need a start call are queued on the Initer, so the panel has to
 * be built before that queue is run.
 */
#include "content/MergePanel.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "game/battle/BombButton.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/Initer.h"
#include "game/localization/LocalizationManager.h"
#include "game/merge/UIBuyButton.h"
#include "game/merge/UIBuyPitButton.h"
#include "game/merge/UIButtons.h"
#include "game/merge/UIPowerCounter.h"
#include "game/merge/UIWeaponEnabler.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kInk{0.16f, 0.12f, 0.22f, 1};
const Color kBuy{0.32f, 0.78f, 0.34f, 1};
const Color kStart{1.0f, 0.58f, 0.16f, 1};
const Color kPit{0.46f, 0.42f, 0.96f, 1};
const Color kPlayerPower{0.62f, 0.80f, 1.0f, 1};
const Color kEnemyPower{1.0f, 0.62f, 0.56f, 1};

// Looks the word up at build time, so the returned text is a plain copy that does not follow a
// later change of language.
std::string Word(const char* key, const char* fallback) { return LocalizationManager::Word(key).value_or(fallback); }

// The anchor is a fraction of the parent and the size is in canvas units. The label scales with
// the height: a 190 high button gets a font size of 79.8, a 130 high one 54.6. The maximum is set
// along with the size so that the two agree.
engine::Button& PanelButton(const std::string& name, engine::Transform& parent, const std::string& label, Color colour,
                            Vector2 anchor, Vector2 size) {
    engine::Button& b = engine::UI::CreateButton(name, parent, label, colour);
    engine::RectTransform& rt = *b.GetComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    if (auto* text = b.GetComponentInChildren<engine::Text>()) {
        text->fontSizeMax = size.y * 0.42f;
        text->fontSize = size.y * 0.42f;
    }
    return b;
}

// Shows "0" until something else writes the text. Wrapping is off, so a long number stays on one
// line even when it is wider than the 260 box.
engine::Text& PowerText(const std::string& name, engine::Transform& parent, Vector2 anchor, Color colour) {
    engine::Text& t = engine::UI::CreateText(name, parent, "0", 66, colour);
    engine::RectTransform& rt = t.rectTransform();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = {260, 90};
    t.enableWordWrapping = false;
    t.outlineWidth = 0.09f;
    t.outlineColor = kInk;
    return t;
}

// Hides the buttons once the battle view takes over; only on a change of view, so a tutorial
// may hide one of them during the merge phase.
class MergeButtonsSwitch final : public engine::Component {
public:
    // Compares the view with the one last applied and acts only when they differ. A scene without
    // a CameraFollow counts as the merge view, so its buttons stay up.
    void LateUpdate() override {
        const bool merge = !CameraFollow::Instance || CameraFollow::Instance->GetMode() == CameraMode::Merge;
        if (merge == shownForMerge) return;
        shownForMerge = merge;
        for (auto& h : {buy, start})
            if (h) h->SetActive(merge);
    }
    engine::Handle<engine::GameObject> buy, start;

private:
    // Starts true because the buttons are built visible; nothing is touched until the view first
    // leaves the merge phase.
    bool shownForMerge = true;
};

}  // namespace

// Returns the panel, which owns the parts through the hierarchy. The components are given pointers
// to the elements they drive, so an element must be created before it is assigned.
engine::GameObject& BuildMergePanel(engine::Transform& canvas, Initer& initer) {
    engine::GameObject& panel = engine::UI::CreateElement("MergePanel", canvas);
    panel.GetComponent<engine::RectTransform>()->Stretch();
    auto& actions = panel.AddComponent<UIButtons>();
    // The buttons have a rect of their own, which the first level moves out of sight.
    engine::GameObject& buttons = engine::UI::CreateElement("MergeButtons", panel.transform());
    buttons.GetComponent<engine::RectTransform>()->Stretch();

    engine::Button& buy = PanelButton("BuyButton", buttons.transform(), Word("buy", "Buy"), kBuy, {0.29f, 0.075f}, {560, 190});
    actions.buyButton = &buy;
    // The listeners keep a handle and test it at each press, so a press does nothing once the
    // handle is empty.
    engine::Handle<UIButtons> act = &actions;
    buy.onClick.Add(engine::Listener<>([act] {
        if (act) act->BuyUnit();
    }));
    auto& buyLabel = buy.gameObject().AddComponent<UIBuyButton>();
    buyLabel.text = buy.GetComponentInChildren<engine::Text>();
    buyLabel.buyBtn = buy.GetComponent<engine::Image>();
    // The label component gets the same colour the button was made with, so it has the normal look
    // to go back to.
    buyLabel.buyBtnStartColor = kBuy;
    initer.startables.emplace_back(&buyLabel);

    engine::Button& start = PanelButton("StartButton", buttons.transform(), Word("start", "Fight!"), kStart, {0.73f, 0.075f},
                                        {440, 190});
    start.onClick.Add(engine::Listener<>([act] {
        if (act) act->StartGame();
    }));

    // Sits on the panel and not on the button it controls, so it stays active while that button is
    // hidden.
    auto& pit = panel.AddComponent<UIBuyPitButton>();
    // Shares the buy button's horizontal anchor, 0.29, and sits a tenth of the parent's height
    // above it: 0.175 against 0.075.
    engine::Button& pitButton = PanelButton("BuyPitButton", buttons.transform(), Word("new_pit", "Bigger pit") + " <sprite=14>",
                                            kPit, {0.29f, 0.175f}, {560, 130});
    engine::Handle<UIBuyPitButton> pitHandle = &pit;
    pitButton.onClick.Add(engine::Listener<>([pitHandle] {
        if (pitHandle) pitHandle->Buy();
    }));
    pit.button = &pitButton.gameObject();
    // Hidden from the start. The button has been handed to the component first, which can show it
    // when a pit is on offer.
    pitButton.gameObject().SetActive(false);

    // Placed on the panel because a component on an inactive object gets no LateUpdate and could
    // not bring the buttons back. The pit button is not handed over, so this switch leaves it
    // alone.
    auto& hide = panel.AddComponent<MergeButtonsSwitch>();
    hide.buy = &buy.gameObject();
    hide.start = &start.gameObject();

    // The two crews' power under the level banner: ours in blue, theirs in red.
    engine::GameObject& power = engine::UI::CreateElement("Power", panel.transform());
    power.GetComponent<engine::RectTransform>()->Stretch();
    engine::Image& pill = engine::UI::CreateImage("PowerPill", power.transform(), "pill", Color{kInk.r, kInk.g, kInk.b, 0.45f});
    // Lets presses pass through the pill to what lies behind it, as it is only a backdrop.
    pill.raycastTarget = false;
    pill.rectTransform().anchorMin = pill.rectTransform().anchorMax = {0.5f, 0.885f};
    pill.rectTransform().sizeDelta = {620, 110};
    auto& counter = power.AddComponent<UIPowerCounter>();
    // The two numbers stand 0.115 of the width either side of the centre: 0.385 and 0.615 around
    // 0.5.
    counter.playerT = &PowerText("PlayerPower", power.transform(), {0.385f, 0.885f}, kPlayerPower);
    counter.enemyT = &PowerText("EnemyPower", power.transform(), {0.615f, 0.885f}, kEnemyPower);
    // Made by the same helper for a matching outline, but not given to the counter, so its text
    // stays fixed.
    engine::Text& vs = PowerText("Versus", power.transform(), {0.5f, 0.885f}, Color::White());
    vs.text = "vs";
    vs.fontSize = 46;

    // The next weapon's progress: shown at the level's end, under the end window and clear of its buttons.
    engine::GameObject& weapons = engine::UI::CreateElement("WeaponPanel", panel.transform());
    weapons.GetComponent<engine::RectTransform>()->anchorMin = weapons.GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 0.165f};
    auto& enabler = weapons.AddComponent<UIWeaponEnabler>();
    // The glow is a sibling of this holder and not its child, so the enabler can show or hide
    // either one without the other.
    engine::GameObject& body = engine::UI::CreateElement("Holder", weapons.transform());
    engine::Image& luchi = engine::UI::CreateImage("Luchi", weapons.transform(), "glow", Color{1, 0.9f, 0.4f, 0.6f});
    luchi.rectTransform().sizeDelta = {420, 420};
    luchi.raycastTarget = false;
    // A dim copy of the icon lies under a bright one of the same 220 size. The bright one is
    // filled vertically, so its fill amount shows the progress over the dim shape.
    engine::Image& back = engine::UI::CreateImage("Back", body.transform(), "bomb", Color{0.2f, 0.2f, 0.25f, 0.35f});
    back.rectTransform().sizeDelta = {220, 220};
    back.raycastTarget = false;
    engine::Image& forward = engine::UI::CreateImage("Forward", body.transform(), "bomb", Color::White());
    forward.rectTransform().sizeDelta = {220, 220};
    forward.type = engine::Image::Type::Filled;
    forward.fillMethod = engine::Image::FillMethod::Vertical;
    forward.raycastTarget = false;
    enabler.holder = &body;
    enabler.luchi = &luchi.gameObject();
    enabler.back = &back;
    enabler.forward = &forward;
    enabler.animation = &weapons.AddComponent<engine::Animation>();
    WeaponEnabler bomb;
    bomb.sprite = engine::UIAtlas::Get("bomb");
    // Searches the scene, so the bomb button has to be built before this panel; otherwise the
    // entry keeps no button.
    if (auto* bombButton = engine::Runtime::FindObjectOfType<BombButton>(true)) bomb.button = &bombButton->gameObject();
    bomb.openLevel = 3;
    // The list stores a copy, so the entry's fields must be set before this line.
    enabler.enabler.push_back(bomb);
    // These two follow the buy label, which was queued earlier, so the order in the queue is buy
    // label, power counter, weapon enabler.
    initer.startables.emplace_back(&counter);
    initer.startables.emplace_back(&enabler);
    return panel;
}

}  // namespace content
