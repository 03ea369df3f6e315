/*
 * Builds the two round projectile buttons and keeps them in step with the battle. Clicks go
 * through Select to the scene's UIButtons; the choice is not stored here, so the look reads it
 * back in LateUpdate from the current player's BulletSelector. Both components sit on the outer
 * object, which this code never deactivates. Visibility is split over two nested objects: the
 * switch drives the outer one and the tutorials the inner one, so neither overwrites the other's
 * setting.
 */
#include "content/WeaponButtons.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "game/battle/Bastion.h"
#include "game/battle/BombAdder.h"
#include "game/battle/BombButton.h"
#include "game/battle/BulletSelector.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/merge/UIButtons.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kInk{0.16f, 0.12f, 0.22f, 1};
const Color kRing{1.0f, 0.86f, 0.3f, 1};

// Walks from level to player to selector afresh on each call and gives null at the first missing
// link, so callers must check the result.
BulletSelector* PlayerSelector() {
    LevelManager* level = GameManager::CurrentLevel.get();
    Bastion* player = level ? level->Player() : nullptr;
    return player ? player->GetComponent<BulletSelector>() : nullptr;
}

// Does nothing when the scene has no UIButtons.
void Select(int i) {
    if (UIButtons* actions = engine::Runtime::FindObjectOfType<UIButtons>()) actions->ChangeSelection(i);
}

// Shows the buttons while a battle is on; the panel inside is the tutorials' to show and hide.
class BattleButtonsSwitch final : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;

    void LateUpdate() override {
        // The instance is tested first because GetMode is called through it. Both conditions must
        // hold: the camera has left its merge mode and the stage is Game.
        const bool battle = CameraFollow::Instance && CameraFollow::Instance->GetMode() != CameraMode::Merge &&
                            GameManager::GameStage == GameStage::Game;
        // Calls SetActive only when the state differs, not on every frame.
        if (panel && panel->activeSelf() != battle) panel->SetActive(battle);
    }
};

// Draws what the bomb button works out: the charge fills the ring, the colour says ready or
// chosen, and a ready bomb breathes. The chosen projectile wears a gold ring.
class WeaponButtonsLook final : public engine::Component {
public:
    engine::Handle<BombButton> bomb;
    engine::Handle<engine::Image> charge;
    engine::Handle<engine::Image> bombRing;
    engine::Handle<engine::Image> arrowRing;
    engine::Handle<engine::Transform> bombIcon;

    void LateUpdate() override {
        if (bomb && charge) {
            // The figures belong to BombButton; this only mirrors its fill and colour onto the
            // visible disc.
            charge->fillAmount = bomb->value.fillAmount;
            charge->color = bomb->value.color;
        }
        const BulletSelector* selector = PlayerSelector();
        // Bullet 1 is the bomb. Without a selector this is false, so the arrow wears the ring by
        // default.
        const bool bombChosen = selector && selector->GetBullet() == 1;
        if (bombRing) bombRing->gameObject().SetActive(bombChosen);
        if (arrowRing) arrowRing->gameObject().SetActive(!bombChosen);
        if (bombIcon) {
            const bool ready = BombAdder::BombsCount > 0 && !bombChosen;
            // Unscaled time keeps the pulse running when game time is slowed or stopped. Resetting
            // to 0 makes the next pulse start from scale 1, without a jump.
            phase = ready ? phase + engine::Time::unscaledDeltaTime() : 0;
            // Swings between 0.92 and 1.08; one breath takes 2π / 6, about 1.05 s.
            const float pulse = ready ? 1 + 0.08f * std::sin(phase * 6) : 1;
            bombIcon->SetLocalScale(engine::Vector3(pulse, pulse, 1));
        }
    }

private:
    // Unscaled seconds since the bomb last became ready and unchosen; 0 otherwise.
    float phase = 0;
};

// A round button at `anchor` with the ring that marks the chosen projectile behind it.
engine::Button& RoundButton(const std::string& name, engine::Transform& parent, Vector2 anchor, float size,
                            engine::Handle<engine::Image>& ring) {
    engine::GameObject& slot = engine::UI::CreateElement(name + "Slot", parent);
    engine::RectTransform& st = *slot.GetComponent<engine::RectTransform>();
    // Equal anchors pin the slot to one point of the parent, so sizeDelta is its real size and not
    // a margin.
    st.anchorMin = st.anchorMax = anchor;
    st.sizeDelta = {size, size};
    // Made before the button so that it is drawn under it. It is 34 larger, so a 210 button shows
    // a 17-wide rim of a 244 ring.
    engine::Image& r = engine::UI::CreateImage("Chosen", slot.transform(), "circle", kRing);
    r.rectTransform().sizeDelta = {size + 34, size + 34};
    r.raycastTarget = false;
    // Hands the ring to the caller's handle, through which the look later toggles it.
    ring = &r;
    engine::Button& b = engine::UI::CreateButton(name, slot.transform(), "", Color{kInk.r, kInk.g, kInk.b, 0.7f}, "circle");
    b.GetComponent<engine::RectTransform>()->sizeDelta = {size, size};
    return b;
}

engine::Image& Icon(engine::Transform& parent, const char* sprite, float size) {
    engine::Image& icon = engine::UI::CreateImage("Icon", parent, sprite, Color::White());
    icon.rectTransform().sizeDelta = {size, size};
    // The icon covers its button, so it must let presses through.
    icon.raycastTarget = false;
    return icon;
}

}  // namespace

engine::GameObject& BuildWeaponButtons(engine::Transform& canvas) {
    engine::GameObject& battle = engine::UI::CreateElement("BattleButtons", canvas);
    battle.GetComponent<engine::RectTransform>()->Stretch();
    engine::GameObject& shown = engine::UI::CreateElement("Shown", battle.transform());
    shown.GetComponent<engine::RectTransform>()->Stretch();
    engine::GameObject& panel = engine::UI::CreateElement("WeaponButtons", shown.transform());
    panel.GetComponent<engine::RectTransform>()->Stretch();
    // Added before the buttons because RoundButton writes the ring handles straight into it.
    auto& look = battle.AddComponent<WeaponButtonsLook>();
    constexpr float kSize = 210;

    // Inside the right edge, clear of where a pull starts and of the aim readout.
    engine::Button& arrow = RoundButton("ArrowButton", panel.transform(), {0.89f, 0.30f}, kSize, look.arrowRing);
    Icon(arrow.transform(), "arrow", kSize * 0.7f);
    // Choosing the arrow again puts a chosen bomb back.
    arrow.onClick.Add(engine::Listener<>([] {
        // The check makes a press do nothing while arrows are already chosen; otherwise it would
        // send the same selection as the bomb button.
        if (BulletSelector* s = PlayerSelector(); s && s->GetBullet() == 1) Select(1);
    }));

    engine::Button& bombButton = RoundButton("BombButton", panel.transform(), {0.89f, 0.42f}, kSize, look.bombRing);
    engine::Image& charge = engine::UI::CreateImage("Charge", bombButton.transform(), "circle", Color::White());
    charge.rectTransform().sizeDelta = {kSize * 0.9f, kSize * 0.9f};
    // fillAmount only shows on a filled image; vertical filling makes the charge level rise or
    // fall.
    charge.type = engine::Image::Type::Filled;
    charge.fillMethod = engine::Image::FillMethod::Vertical;
    charge.raycastTarget = false;
    // Created after the charge disc so that the icon is drawn over it.
    engine::Image& bombIcon = Icon(bombButton.transform(), "bomb", kSize * 0.72f);
    bombButton.onClick.Add(engine::Listener<>([] { Select(1); }));
    look.bomb = &bombButton.gameObject().AddComponent<BombButton>();
    look.charge = &charge;
    look.bombIcon = &bombIcon.transform();

    battle.AddComponent<BattleButtonsSwitch>().panel = &shown;
    // Starts hidden; the switch reveals it in the first LateUpdate that finds a battle on.
    shown.SetActive(false);
    return battle;
}

}  // namespace content
