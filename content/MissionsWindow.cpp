/*
 * Builds the daily missions interface: the templates for a quest row and a flying coin, the side
 * button, and the window with its list, countdown and chest. The templates must be registered
 * before the window is built, which looks them up by name, and the button comes before the window,
 * which takes it as an argument. A click on the button shows the window through WindowAnimations,
 * whose OnShow refreshes the list; events from DailyMissions reach the same list. The lambda
 * listeners hold handles and check them, so a destroyed target makes them do nothing.
 */
#include "content/MissionsWindow.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "game/battle/CameraFollow.h"
#include "game/flow/GameManager.h"
#include "game/flow/UISideButtonsHider.h"
#include "game/flow/WindowAnimations.h"
#include "game/localization/LocalizationManager.h"
#include "game/missions/DailyMissions.h"
#include "game/missions/UIChest.h"
#include "game/missions/UIDailyMissions.h"
#include "game/missions/UIMissionCoinExplode.h"
#include "game/missions/UIMissionItem.h"
#include "game/missions/UIQuestsDotIndicator.h"
#include "game/missions/UITimer.h"
#include "game/rewards/UIMoneyDisplay.h"
#include "game/save/AbstractSavesDataObject.h"
#include "game/services/UIAdButton.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kInk{0.16f, 0.12f, 0.22f, 1};
const Color kCream{1.0f, 0.97f, 0.90f, 1};
const Color kRow{0.98f, 0.91f, 0.78f, 1};
const Color kTrack{0.80f, 0.70f, 0.58f, 1};
const Color kFill{0.32f, 0.78f, 0.34f, 1};
const Color kGold{1.0f, 0.80f, 0.22f, 1};
// Given both to the ad buttons and to their UIAdButton, so the two agree on the colour.
const Color kAd{0.46f, 0.42f, 0.96f, 1};
const Color kMissions{1.0f, 0.58f, 0.16f, 1};

// The fallback stands in when the localization has no word for the key.
std::string Word(const char* key, const char* fallback) { return LocalizationManager::Word(key).value_or(fallback); }

// Pins both anchors to one point of the parent, so `size` is the real size and `offset` is counted
// from that point. The object must already have a RectTransform, as it is used unchecked.
engine::RectTransform& Place(engine::Component& c, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0}) {
    auto* rt = c.gameObject().GetComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    rt->anchoredPosition = offset;
    return *rt;
}

// Labels take no raycasts, so one lying on a button leaves the tap to the button. Without wrapping
// a long text stays on one line; callers that need it to fit turn on auto sizing.
engine::Text& Label(const std::string& name, engine::Transform& parent, const std::string& text, float size,
                    Color colour, engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    engine::Text& t = engine::UI::CreateText(name, parent, text, size, colour);
    t.alignment = align;
    t.enableWordWrapping = false;
    t.raycastTarget = false;
    return t;
}

// The coins of the window's counter, kept up to date while the window shows.
class PointsLabel final : public engine::Component {
public:
    engine::Handle<engine::Text> text;
    void LateUpdate() override {
        // Without game data or saves the counter shows the number for 0.
        AbstractSavesDataObject* s = GameManager::GameData ? GameManager::GameData->main.saves : nullptr;
        const std::string shown = UIMoneyDisplay::FormatNumber(s ? s->GetPref(Prefs::Points).AsInt() : 0);
        // Assigned only on a change, so a still counter leaves the text alone.
        if (text && text->text != shown) text->text = shown;
    }
};

// The side buttons show in the merge phase only.
class MergePhaseOnly final : public engine::Component {
public:
    // Must not be the object this component sits on, nor a parent of it: once switched off, it
    // would get no more updates to switch itself back on.
    engine::Handle<engine::GameObject> target;
    void LateUpdate() override {
        // With no camera follower the phase counts as merge, so the target shows.
        const bool merge = !CameraFollow::Instance || CameraFollow::Instance->GetMode() == CameraMode::Merge;
        if (target && target->activeSelf() != merge) target->SetActive(merge);
    }
};

// One quest row: label over a progress bar, the reward with its coin, a skip-by-ad button.
engine::GameObject& BuildItem(const engine::Template&) {
    engine::GameObject& row = engine::Runtime::CreateObject("MissionItem");
    // Off until the end, so the row's components wake with their references set.
    row.SetActive(false);
    row.AddComponent<engine::RectTransform>().sizeDelta = {900, 220};
    auto& item = row.AddComponent<UIMissionItem>();
    engine::Image& back = engine::UI::CreateImage("Back", row.transform(), "panel", kRow);
    back.rectTransform().Stretch();
    back.raycastTarget = false;

    // Clear of the reward on its right; a long label (Russian) shrinks to fit.
    item.text = &Label("Label", row.transform(), "", 56, kInk, engine::TextAnchor::MiddleLeft);
    // On a row 900 wide the label runs from 42 to 602 and the coin starts at 618. In height it
    // takes 118 to 198 of the row's 220, above the track's 38 to 108. Check these spans when
    // moving any of them.
    Place(*item.text, {0.38f, 0.72f}, {560, 80}, {-20, 0});
    item.text->enableAutoSizing = true;
    // The upper limit is the label's normal size, so short texts keep 56 and long ones go down to
    // 28 at the least.
    item.text->fontSizeMin = 28;
    item.text->fontSizeMax = 56;

    engine::Image& track = engine::UI::CreateImage("Track", row.transform(), "pill", kTrack);
    Place(track, {0.38f, 0.33f}, {620, 70});
    track.raycastTarget = false;
    engine::Image& bar = engine::UI::CreateImage("Bar", track.transform(), "pill", kFill);
    bar.rectTransform().Stretch();
    // The bar keeps the track's full size and fillAmount, from 0 to 1, cuts how much of it is
    // drawn. Resizing the rect instead would squash the rounded ends.
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.fillAmount = 0;
    bar.raycastTarget = false;
    item.bar = &bar;
    // Made after the bar under the same parent, so the numbers are drawn over the fill.
    item.valueText = &Label("Value", track.transform(), "0/0", 46, Color::White());
    item.valueText->rectTransform().Stretch();
    item.valueText->outlineWidth = 0.12f;
    item.valueText->outlineColor = kInk;

    engine::Image& coin = engine::UI::CreateImage("Coin", row.transform(), "coin");
    Place(coin, {0.80f, 0.72f}, {64, 64}, {-70, 0});
    coin.raycastTarget = false;
    item.addmoney = &Label("Reward", row.transform(), "+0", 54, Color{0.85f, 0.55f, 0.05f, 1},
                           engine::TextAnchor::MiddleLeft);
    Place(*item.addmoney, {0.80f, 0.72f}, {160, 80}, {40, 0});

    engine::Button& skip = engine::UI::CreateButton("Skip", row.transform(), "", kAd);
    Place(skip, {0.86f, 0.33f}, {200, 96});
    engine::Image& adIcon = engine::UI::CreateImage("AdIcon", skip.transform(), "ad");
    Place(adIcon, {0.5f, 0.5f}, {64, 64});
    adIcon.raycastTarget = false;
    item.skipBtn = &skip;
    auto& ad = skip.gameObject().AddComponent<UIAdButton>();
    ad.image = skip.gameObject().GetComponent<engine::Image>();
    ad.btn = &skip;
    ad.color = kAd;
    item.adCheck = &ad;
    // A handle and not a plain pointer, since the button's listener must not touch a row that is
    // gone.
    engine::Handle<UIMissionItem> self = &item;
    skip.onClick.Add(engine::Listener<>([self] {
        if (self) self->Skip();
    }));

    // On the row itself: its coins fly in the list above the rows, clear of their layout.
    auto& explode = row.AddComponent<UIMissionCoinExplode>();
    // Only the coin template and the starting point are set here; the window's coin counter is not
    // part of the row.
    explode.coinTemplate = engine::Templates::Find("MissionCoin");
    explode.center = coin.gameObject().GetComponent<engine::RectTransform>();
    item.explode = &explode;
    row.SetActive(true);
    return row;
}

engine::GameObject& BuildCoin(const engine::Template&) {
    engine::GameObject& c = engine::Runtime::CreateObject("MissionCoin");
    c.AddComponent<engine::RectTransform>().sizeDelta = {72, 72};
    engine::Image& image = c.AddComponent<engine::Image>();
    image.SetSprite(engine::UIAtlas::Get("coin"));
    // Coins flying over the window must not catch taps meant for the buttons under them.
    image.raycastTarget = false;
    return c;
}

}  // namespace

// Call this before BuildMissionsWindow. The names are the only link to the places that look the
// templates up, so a rename has to be made there too.
void RegisterMissionTemplates() {
    engine::Templates::Register({"MissionItem", {}, BuildItem});
    engine::Templates::Register({"MissionCoin", {}, BuildCoin});
}

// Makes the button without its click action: BuildMissionsWindow adds that and completes the dot
// indicator once the window exists.
engine::Button& BuildMissionsButton(engine::Transform& canvas) {
    // The side button, on the right under the options gear, from the third level on.
    engine::GameObject& side = engine::UI::CreateElement("SideButtons", canvas);
    // Off while it is wired, so the hider and the indicator wake with their fields set.
    side.SetActive(false);
    side.GetComponent<engine::RectTransform>()->Stretch();
    engine::Button& open = engine::UI::CreateButton("MissionsButton", side.transform(), "", kMissions);
    // The centre lies 120 left of the canvas's right edge, and half the width is 85, which leaves
    // a margin of 35.
    Place(open, {1.0f, 1.0f}, {170, 170}, {-120, -470});
    engine::Image& icon = engine::UI::CreateImage("Icon", open.transform(), "chest");
    Place(icon, {0.5f, 0.5f}, {110, 110}, {0, 14});
    icon.raycastTarget = false;
    engine::Text& caption = Label("Caption", open.transform(), Word("missions", "Missions"), 36, Color::White());
    Place(caption, {0.5f, 0.0f}, {200, 56}, {0, -16});
    caption.outlineWidth = 0.15f;
    caption.outlineColor = kInk;
    engine::Image& dot = engine::UI::CreateImage("Dot", open.transform(), "circle", Color{1.0f, 0.25f, 0.25f, 1});
    Place(dot, {1.0f, 1.0f}, {56, 56}, {-16, -16});
    dot.raycastTarget = false;
    // Starts hidden; the indicator below holds it.
    dot.gameObject().SetActive(false);
    auto& presentation = open.gameObject().AddComponent<engine::Animation>();
    presentation.AddClip("MissionButton", 1.0f);
    auto& hider = side.AddComponent<UISideButtonsHider>();
    hider.minLevel = 2;  // the missions begin after two completed levels
    hider.buttonQuestsAnim = &presentation;
    auto& indicator = open.gameObject().AddComponent<UIQuestsDotIndicator>();
    // Looked up once, so the DailyMissions object should stand before this call.
    indicator.missions = engine::Runtime::FindObjectOfType<DailyMissions>(true);
    indicator.dot = &dot.gameObject();
    // Sits on the canvas, which stays active while the button is switched off. It switches the
    // button and not SideButtons, so the hider on that parent keeps running.
    canvas.gameObject().AddComponent<MergePhaseOnly>().target = &open.gameObject();
    side.SetActive(true);
    return open;
}

// Makes all the parts first, then the components that refer to them, then the subscriptions, and
// wakes the whole at the end. DailyMissions may be absent: the window is still built, but nothing
// is subscribed to it.
void BuildMissionsWindow(engine::Transform& canvas, engine::Button& open) {
    DailyMissions* missions = engine::Runtime::FindObjectOfType<DailyMissions>(true);

    // The window, inactive while it is wired so its creation step sees its parts.
    engine::GameObject& root = engine::UI::CreateElement("MissionsWindow", canvas);
    root.SetActive(false);
    root.GetComponent<engine::RectTransform>()->Stretch();
    // Unlike the decorations it keeps taking raycasts, so while it shows, a tap beside the panel
    // does not reach what lies behind.
    engine::Image& dim = engine::UI::CreateImage("Dimmer", root.transform(), "", Color{0, 0, 0, 0.6f});
    dim.rectTransform().Stretch();
    engine::GameObject& panelObject = engine::UI::CreateElement("Panel", root.transform());
    auto& panelRect = *panelObject.GetComponent<engine::RectTransform>();
    panelRect.anchorMin = panelRect.anchorMax = {0.5f, 0.5f};
    panelRect.sizeDelta = {1060, 1500};
    engine::Image& shadow = engine::UI::CreateImage("Shadow", panelObject.transform(), "shadow", Color{0, 0, 0, 0.5f});
    // The negative margin lets the shadow reach 30 past the panel on each side. The shift comes
    // after Stretch and moves it 24 down, so 54 show below and 6 above. It is made before
    // PanelBack so that it lies behind it.
    shadow.rectTransform().Stretch(-30);
    shadow.rectTransform().anchoredPosition = {0, -24};
    shadow.raycastTarget = false;
    engine::Image& panel = engine::UI::CreateImage("PanelBack", panelObject.transform(), "panel", kCream);
    panel.rectTransform().Stretch();

    engine::Text& title = Label("Title", panelObject.transform(), Word("daily", "Daily missions"), 92, kGold);
    Place(title, {0.5f, 1.0f}, {900, 130}, {0, -100});
    title.outlineWidth = 0.1f;
    title.outlineColor = kInk;

    // The coins the player holds: where the bursts fly.
    engine::Image& coinIcon = engine::UI::CreateImage("CoinIcon", panelObject.transform(), "coin");
    Place(coinIcon, {0.0f, 1.0f}, {80, 80}, {90, -210});
    coinIcon.raycastTarget = false;
    engine::Text& points = Label("Points", panelObject.transform(), "0", 60, kInk, engine::TextAnchor::MiddleLeft);
    // The box is 300 wide around 290, so the left-aligned number starts at 140, just right of the
    // coin, which ends at 130.
    Place(points, {0.0f, 1.0f}, {300, 80}, {290, -210});
    // On the panel, which is switched off with the window, so a closed window spends nothing on
    // the counter.
    panelObject.AddComponent<PointsLabel>().text = &points;

    engine::Button& close = engine::UI::CreateButton("Close", panelObject.transform(), "", Color{1.0f, 0.42f, 0.36f, 1});
    Place(close, {1.0f, 1.0f}, {120, 120}, {-40, -40});
    engine::Image& cross = engine::UI::CreateImage("Cross", close.transform(), "close");
    Place(cross, {0.5f, 0.5f}, {70, 70});
    cross.raycastTarget = false;

    // The list and, under it, the chest the claimed quests fly into.
    engine::GameObject& listObject = engine::UI::CreateElement("List", panelObject.transform());
    auto& listRect = *listObject.GetComponent<engine::RectTransform>();
    listRect.anchorMin = {0, 0};
    listRect.anchorMax = {1, 1};
    // With the anchors at opposite corners a size of zero means exactly as large as the panel.
    listRect.sizeDelta = {0, 0};
    engine::GameObject& holder = engine::UI::CreateElement("Holder", listObject.transform());
    auto& holderRect = *holder.GetComponent<engine::RectTransform>();
    holderRect.anchorMin = holderRect.anchorMax = {0.5f, 1.0f};
    // Three rows of 220 with two gaps of 24 take 708 of the 720. The holder covers 280 to 1000
    // from the panel's top and the chest starts at 1070, so a fourth row would run into the chest.
    holderRect.sizeDelta = {920, 720};
    holderRect.anchoredPosition = {0, -640};
    auto& layout = holder.AddComponent<engine::VerticalLayoutGroup>();
    layout.spacing = 24;
    layout.childControlWidth = true;

    engine::GameObject& chestObject = engine::UI::CreateElement("Chest", listObject.transform());
    Place(*chestObject.GetComponent<engine::RectTransform>(), {0.5f, 0.5f}, {300, 300}, {0, -470});
    engine::Image& chestImage = chestObject.AddComponent<engine::Image>();
    chestImage.SetSprite(engine::UIAtlas::Get("chest"));
    chestImage.raycastTarget = false;
    auto& chestAnimator = chestObject.AddComponent<engine::Animator>();
    auto& chestClip = chestObject.AddComponent<engine::Animation>();
    chestClip.AddClip("ChestJumpUI", 0.5f);
    engine::Image& chestTrack = engine::UI::CreateImage("ChestTrack", listObject.transform(), "pill", kTrack);
    Place(chestTrack, {0.5f, 0.5f}, {520, 60}, {0, -660});
    chestTrack.raycastTarget = false;
    engine::Image& chestBar = engine::UI::CreateImage("ChestBar", chestTrack.transform(), "pill", kGold);
    chestBar.rectTransform().Stretch();
    chestBar.type = engine::Image::Type::Filled;
    chestBar.fillMethod = engine::Image::FillMethod::Horizontal;
    chestBar.raycastTarget = false;
    engine::GameObject& chestBurst = engine::Runtime::CreateObject("CoinBurst", &chestObject.transform());
    // Added by hand because this object comes from CreateObject and not from CreateElement.
    chestBurst.AddComponent<engine::RectTransform>();
    auto& chestExplode = chestBurst.AddComponent<UIMissionCoinExplode>();
    chestExplode.coinTemplate = engine::Templates::Find("MissionCoin");
    chestExplode.center = chestObject.GetComponent<engine::RectTransform>();
    // The burst starts at the chest and ends at the coin beside the player's total.
    chestExplode.coin = coinIcon.gameObject().GetComponent<engine::RectTransform>();
    chestExplode.coinsCounter = &coinIcon.transform();
    chestExplode.count = 12;

    engine::Text& timerText = Label("Timer", listObject.transform(), "", 84, kInk);
    // Lies within the area of the rows. The caption and the skip button are its children, so
    // switching this one object shows or hides all three.
    Place(timerText, {0.5f, 0.5f}, {700, 110}, {0, 250});
    auto& timer = timerText.gameObject().AddComponent<UITimer>();
    timer.timer = &timerText;
    engine::Text& timerCaption = Label("Caption", timerText.transform(), Word("daily_new", "New missions in"), 56, kInk);
    Place(timerCaption, {0.5f, 1.0f}, {800, 80}, {0, 20});
    // Under the countdown: a new set now, for an ad.
    engine::Button& skip = engine::UI::CreateButton("SkipTimer", timerText.transform(), "", kAd);
    Place(skip, {0.5f, 0.0f}, {560, 120}, {0, -90});
    engine::Text& skipLabel = Label("Label", skip.transform(), Word("daily_skip", "New missions") + " <sprite=14>", 52,
                                    Color::White());
    skipLabel.rectTransform().Stretch(12);
    skipLabel.outlineWidth = 0.12f;
    skipLabel.outlineColor = kInk;
    auto& skipAd = skip.gameObject().AddComponent<UIAdButton>();
    skipAd.image = skip.gameObject().GetComponent<engine::Image>();
    skipAd.btn = &skip;
    skipAd.color = kAd;
    // May be empty when there is no DailyMissions; the click then does nothing.
    engine::Handle<DailyMissions> set = missions;
    skip.onClick.Add(engine::Listener<>([set] {
        if (set) set->Skip();
    }));
    engine::Text& chestHint = Label("ChestHint", listObject.transform(),
                                    Word("daily_chest", "Complete all missions to open the chest"), 44,
                                    Color{0.45f, 0.42f, 0.5f, 1});
    Place(chestHint, {0.5f, 0.5f}, {900, 70}, {0, -720});
    chestHint.enableAutoSizing = true;
    chestHint.fontSizeMax = 44;

    // On the root, which stays active, while the panel it is given is the part that gets hidden.
    auto& window = root.AddComponent<WindowAnimations>();
    window.SetParts(&dim, &panelObject.transform());
    auto& list = listObject.AddComponent<UIDailyMissions>();
    list.missions = missions;
    list.window = &window;
    // Found by the name given in RegisterMissionTemplates.
    list.item = engine::Templates::Find("MissionItem");
    list.holder = &holder.transform();
    list.chest = chestObject.GetComponent<engine::RectTransform>();
    list.timer = &timerText.gameObject();
    list.closeBtn = &close;
    list.verticalGroup = &layout;
    auto& chest = chestObject.AddComponent<UIChest>();
    chest.window = &window;
    chest.explode = &chestExplode;
    chest.finalAnimation = &chestAnimator;
    chest.finalAnimationUI = &chestClip;
    chest.bar = &chestBar;
    // The same object the list uses, so the chest and the rows follow one set.
    chest.missions = missions;

    engine::Handle<WindowAnimations> w = &window;
    close.onClick.Add(engine::Listener<>([w] {
        if (w) w->HideWindow(true);
    }));
    engine::Handle<UIDailyMissions> l = &list;
    // Progress may have changed while the window was closed, so each opening refreshes the list.
    window.OnShow += engine::Listener<>([l] {
        if (l) l->UpdateVisual(true);
    });
    if (missions) {
        // Subscribed before the root wakes, so an event raised during waking already finds the
        // list.
        missions->InitQuests += engine::Bind(&list, &UIDailyMissions::Init);
        missions->UpdateVisuals += engine::Listener<>([l] {
            if (l) l->UpdateVisual(true);
        });
    }
    root.SetActive(true);
    // After the root is active, so the panel's components have woken once with everything wired.
    // Only the panel is switched off: the root has to stay active for WindowAnimations to show it
    // again.
    panelObject.SetActive(false);

    open.onClick.Add(engine::Listener<>([w] {
        if (w) w->ShowWindow();
    }));
    // The second half of the wiring begun in BuildMissionsButton. The list is set before Connect,
    // so it is in place when the window is connected; a button without an indicator simply opens
    // the window.
    if (auto* indicator = open.gameObject().GetComponent<UIQuestsDotIndicator>()) {
        indicator->UImissions = &list;
        indicator->Connect(window);
    }
}

}  // namespace content
