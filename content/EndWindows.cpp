/*
 * Builds what the player sees when a battle ends, plus the money counter and the invisible touch
 * blocker, and hands the parts to the UIManager. The win window holds a roulette drawn from the
 * same sector tables its logic receives, and a Next button that starts hidden. Showing Next
 * enables the cue on it, which waits and then sets off the coin burst through the window's
 * animator. The coin template has to be registered before the windows are built, because the burst
 * looks it up by name at that moment.
 */
#include "content/EndWindows.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/CanvasTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "game/flow/Initer.h"
#include "game/flow/UIManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/rewards/CoinExploder.h"
#include "game/rewards/UIMoneyDisplay.h"
#include "game/rewards/UIRouletteChance.h"
#include "game/rewards/UIRouletteLogic.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kDim{0.03f, 0.04f, 0.09f, 0.62f};
const Color kPanel{0.99f, 0.97f, 0.92f, 1};
const Color kInk{0.20f, 0.17f, 0.27f, 1};
const Color kGold{1.0f, 0.80f, 0.22f, 1};
const Color kRed{0.93f, 0.36f, 0.31f, 1};
const Color kGreen{0.33f, 0.76f, 0.30f, 1};
const Color kBlue{0.24f, 0.56f, 0.96f, 1};
const Color kOrange{0.98f, 0.58f, 0.16f, 1};

// The fallback is used when the language table has no entry for the key. Keys are passed exactly
// as written, so "Victory!" with its exclamation mark is a key as well as a fallback.
std::string Word(const std::string& key, const std::string& fallback) {
    return LocalizationManager::Word(key).value_or(fallback);
}

// The object must already have a RectTransform; the result is dereferenced without a check.
engine::RectTransform& Rect(engine::Component& c) { return *c.GetComponent<engine::RectTransform>(); }

// Positions count from the parent's centre, so negative y is below the middle.
void Place(engine::RectTransform& rt, Vector2 position, Vector2 size) {
    rt.SetAnchor({0.5f, 0.5f}, position);
    rt.sizeDelta = size;
}

// The given size is an upper limit: text too long for the box, such as a longer translation,
// shrinks to as little as 40% of it. A size of 104 can go down to 41.6.
engine::Text& Label(const std::string& name, engine::Transform& parent, const std::string& text, float size,
                    Color colour, Vector2 position, Vector2 box) {
    engine::Text& t = engine::UI::CreateText(name, parent, text, size, colour);
    Place(t.rectTransform(), position, box);
    t.enableAutoSizing = true;
    t.fontSizeMax = size;
    t.fontSizeMin = size * 0.4f;
    return t;
}

// Big white lettering with a dark rim, for text over the dimmed battle.
void Outline(engine::Text& t, float width = 0.08f) {
    t.outlineWidth = width;
    t.outlineColor = {0.10f, 0.07f, 0.16f, 0.9f};
}

// Caps the label at 78 whatever the button's size; the check covers a button that has no text
// child. Callers that need smaller lettering lower the cap afterwards.
engine::Button& MakeButton(const std::string& name, engine::Transform& parent, const std::string& label,
                           Color colour, Vector2 position, Vector2 size) {
    engine::Button& b = engine::UI::CreateButton(name, parent, label, colour);
    Place(Rect(b), position, size);
    if (auto* text = b.GetComponentInChildren<engine::Text>(true)) text->fontSizeMax = 78;
    return b;
}

// A full-screen dimmer that takes every touch, so nothing behind a window aims or fires.
void Dimmer(engine::Transform& window) {
    engine::Image& dim = engine::UI::CreateImage("Dimmer", window, "", kDim);
    dim.rectTransform().Stretch();
    dim.raycastTarget = true;
}

// The shadow is a sibling made before the panel, 35 wider on each side and 18 lower, so it shows
// 53 below the panel but 17 above. Contents belong under the returned panel, not under the window.
engine::Image& Panel(engine::Transform& window, Vector2 size) {
    engine::Image& shadow = engine::UI::CreateImage("Shadow", window, "shadow", {0, 0, 0, 0.45f});
    Place(shadow.rectTransform(), {0, -18}, size + Vector2(70, 70));
    engine::Image& panel = engine::UI::CreateImage("Panel", window, "panel", kPanel);
    Place(panel.rectTransform(), {0, 0}, size);
    return panel;
}

// The height y counts from the panel's centre. Both callers pass half the panel's height less 50,
// so the ribbon, 170 high, rises 35 above the top edge: on the win panel 620 + 85 is 705 against
// 670.
void Ribbon(engine::Transform& panel, const std::string& title, Color colour, float y) {
    engine::Image& band = engine::UI::CreateImage("Ribbon", panel, "pill", colour);
    Place(band.rectTransform(), {0, y}, {760, 170});
    engine::Text& t = Label("Title", band.transform(), title, 104, Color::White(), {0, 4}, {700, 150});
    Outline(t, 0.07f);
}

// The switch has no default, so a compiler can warn when a new sector type lacks a colour. The
// return after it covers values outside the enum.
Color SectorColour(SectorType type) {
    switch (type) {
        case SectorType::X2: return kBlue;
        case SectorType::X3: return {0.62f, 0.38f, 0.92f, 1};
        case SectorType::X4: return kOrange;
        case SectorType::Chest: return {0.62f, 0.42f, 0.24f, 1};
    }
    return kBlue;
}

// Must cover the same types as SectorColour, since each wedge takes its colour from there and its
// caption from here. The chest shows a sprite from the text's rich-text tag instead of a factor.
const char* SectorLabel(SectorType type) {
    switch (type) {
        case SectorType::X2: return "x2";
        case SectorType::X3: return "x3";
        case SectorType::X4: return "x4";
        case SectorType::Chest: return "<sprite=11>";
    }
    return "";
}

// The wheel's size, the distance of the captions and the needle's length all derive from this
// radius, so they scale together.
constexpr float kRadius = 400;

// One wheel layout: coloured wedges over the upper half, the needle's range, each with its factor.
engine::GameObject& Layout(const std::string& name, engine::Transform& wheel, const std::vector<Sector>& sectors) {
    engine::GameObject& layout = engine::UI::CreateElement(name, wheel);
    Rect(layout.transform()).Stretch();
    for (size_t i = 0; i < sectors.size(); ++i) {
        const Sector& s = sectors[i];
        engine::Image& wedge = engine::UI::CreateImage("Sector" + std::to_string(i), layout.transform(), "circle",
                                                       SectorColour(s.sectorType));
        wedge.rectTransform().Stretch(6);
        // The fill starts at the right-hand side and grows counter-clockwise, which matches the
        // sector angles: 0 is right, 90 is up and 180 is left.
        wedge.type = engine::Image::Type::Filled;
        wedge.fillMethod = engine::Image::FillMethod::Radial360;
        wedge.fillOrigin = 1;
        wedge.fillClockwise = false;
        // A hair short of the whole slice: the gap reads as a line between sectors.
        wedge.fillAmount = (s.rightAngle - s.leftAngle - 1.2f) / 360.0f;
        // Half of the 1.2 degree gap goes before the wedge and half after it. A sector from 30 to
        // 75 is therefore drawn from 30.6 to 74.4.
        wedge.transform().SetLocalEulerAngles({0, 0, s.leftAngle + 0.6f});
        wedge.raycastTarget = false;
        // The caption sits on the sector's middle angle at 70% of the radius: for 30 to 75 that is
        // 52.5 degrees, about (170, 222) from the centre. It is a child of the layout and not of
        // the turned wedge, so it stays upright.
        const float mid = (s.leftAngle + s.rightAngle) * 0.5f * engine::Mathf::Deg2Rad;
        engine::Text& factor = Label("Factor", layout.transform(), SectorLabel(s.sectorType), 68, Color::White(),
                                     Vector2(std::cos(mid), std::sin(mid)) * (kRadius * 0.70f), {150, 90});
        Outline(factor, 0.07f);
    }
    return layout;
}

// Turns widths in degrees into adjoining sectors, counted from 0. Widths 30, 45, 50 and 55 become
// 0-30, 30-75, 75-125 and 125-180. The sum is not checked here, so each list has to add up to 180
// to fill the half wheel.
std::vector<Sector> Sectors(std::initializer_list<std::pair<SectorType, float>> slices) {
    std::vector<Sector> out;
    float left = 0;
    for (const auto& [type, width] : slices) {
        out.push_back({type, left, left + width});
        left += width;
    }
    return out;
}

// Returns the roulette's object and passes its logic out through the second parameter, because the
// caller still has to set nextBtn, a button that is made later.
engine::GameObject& BuildRoulette(engine::Transform& group, UIRouletteLogic*& logicOut) {
    engine::GameObject& roulette = engine::UI::CreateElement("Roulette", group);
    Rect(roulette.transform()).Stretch();
    engine::Transform& r = roulette.transform();

    // The wheel: a dark rim, the layouts, a hub; the needle turns about the hub.
    engine::GameObject& wheel = engine::UI::CreateElement("Wheel", r);
    Place(Rect(wheel.transform()), {0, 150}, {2 * kRadius, 2 * kRadius});
    engine::Image& rim = engine::UI::CreateImage("Rim", wheel.transform(), "circle", kInk);
    // A negative inset makes the rim 18 larger than the wheel on each side; the half fill below
    // matches the 180 degrees of sectors.
    rim.rectTransform().Stretch(-18);
    rim.type = engine::Image::Type::Filled;
    rim.fillMethod = engine::Image::FillMethod::Radial360;
    rim.fillOrigin = 1;
    rim.fillClockwise = false;
    rim.fillAmount = 0.5f;
    rim.raycastTarget = false;

    const auto X2 = SectorType::X2, X3 = SectorType::X3, X4 = SectorType::X4;
    auto& logic = roulette.AddComponent<UIRouletteLogic>();
    // The tables are filled before the layouts are built from them, so the drawn wedges and the
    // angles the logic holds cannot differ. Change a width here and both follow.
    logic.variant4sectors = Sectors({{X4, 30}, {X3, 45}, {X2, 50}, {X3, 55}});
    logic.variant5sectors = Sectors({{X2, 36}, {X3, 36}, {X4, 36}, {X3, 36}, {X2, 36}});
    logic.variant6sectors = Sectors({{X3, 30}, {X2, 30}, {X4, 30}, {X2, 30}, {X3, 30}, {X2, 30}});
    logic.variant4GM = &Layout("Variant4", wheel.transform(), logic.variant4sectors);
    logic.variant5GM = &Layout("Variant5", wheel.transform(), logic.variant5sectors);
    logic.variant6GM = &Layout("Variant6", wheel.transform(), logic.variant6sectors);

    engine::GameObject& pointer = engine::UI::CreateElement("Pointer", wheel.transform());
    // A point without size at the wheel's centre: turning it swings the needle around the hub.
    Place(Rect(pointer.transform()), {0, 0}, {0, 0});
    // Just off 0 so the shortest way to 180 goes over the top of the wheel.
    pointer.transform().SetLocalEulerAngles({0, 0, 2});
    engine::Image& needle = engine::UI::CreateImage("Needle", pointer.transform(), "pill", Color::White());
    needle.rectTransform().SetAnchor({0.5f, 0.5f});
    // The pivot leaves 8% of the needle's 408 behind the centre, about 33, which the hub's radius
    // of 55 covers. The other end reaches about 375, just inside the wheel's 400.
    needle.rectTransform().pivot = {0.08f, 0.5f};
    needle.rectTransform().sizeDelta = {kRadius * 1.02f, 34};
    needle.raycastTarget = false;
    engine::Image& tip = engine::UI::CreateImage("Tip", needle.transform(), "pill", kRed);
    // With the anchors apart and sizeDelta at zero, the tip covers exactly the last 45% of the
    // needle's length and the middle 70% of its thickness.
    tip.rectTransform().anchorMin = {0.55f, 0.15f};
    tip.rectTransform().anchorMax = {1.0f, 0.85f};
    tip.rectTransform().sizeDelta = {0, 0};
    tip.raycastTarget = false;
    engine::Image& hub = engine::UI::CreateImage("Hub", wheel.transform(), "circle", kInk);
    Place(hub.rectTransform(), {0, 0}, {110, 110});
    hub.raycastTarget = false;
    logic.pointerParent = &Rect(pointer.transform());

    engine::Text& reward = Label("Reward", r, "", 96, kInk, {0, 40}, {700, 120});
    logic.text = &reward;

    engine::Button& ad = MakeButton("AdButton", r, "", kGreen, {0, -160}, {700, 190});
    engine::Text& adIcon = Label("AdIcon", ad.transform(), "<sprite=14>", 84, Color::White(), {-250, 8}, {130, 130});
    (void)adIcon;
    engine::Text& amount = Label("Amount", ad.transform(), "", 76, Color::White(), {50, 8}, {470, 140});
    Outline(amount, 0.06f);
    logic.buttonText = &amount;
    // The two listeners share this handle and test it before use, so a press does nothing once it
    // is empty. They differ in the flag: true from the ad button, false from the refusal.
    engine::Handle<UIRouletteLogic> self(&logic);
    ad.onClick.Add(engine::Listener<>([self] {
        if (self) self->GetRewardButtons(true);
    }));

    // The background is fully transparent, so this reads as plain text. The label is recoloured
    // and its cap lowered from MakeButton's 78 to 52 to keep it less prominent than the ad button.
    engine::Button& noThanks = MakeButton("NoThanksButton", r, Word("no_thanks", "No, thanks"), {0, 0, 0, 0},
                                          {0, -330}, {460, 110});
    if (auto* label = noThanks.GetComponentInChildren<engine::Text>(true)) {
        label->color = {kInk.r, kInk.g, kInk.b, 0.65f};
        label->outlineWidth = 0;
        label->fontSizeMax = 52;
    }
    noThanks.onClick.Add(engine::Listener<>([self] {
        if (self) self->GetRewardButtons(false);
    }));
    noThanks.gameObject().SetActive(false);
    logic.noThanksBtn = &noThanks.gameObject();

    logicOut = &logic;
    return roulette;
}

}  // namespace

// Runs each time the object is enabled, but starts no new wait once the burst has gone off.
void WinCoinsCue::OnEnable() {
    if (!fired) StartCoroutine(Fire());
}

// The flag is tested again after the wait: if the object was enabled twice within the delay, the
// first coroutine to finish fires and the second stops. Without an animator the flag stays unset,
// so a later enable can try again.
engine::Coroutine WinCoinsCue::Fire() {
    co_await engine::WaitForSeconds(delay);
    if (fired || !animator) co_return;
    fired = true;
    animator->Explode();
}

// Call this before BuildEndWindows. The lookup name is "UICoin", while the objects it makes are
// called "Coin". They ignore raycasts, so flying coins do not swallow taps meant for the buttons.
void RegisterCoinTemplate() {
    engine::Templates::Register({"UICoin", {}, [](const engine::Template&) -> engine::GameObject& {
                                     engine::GameObject& coin = engine::Runtime::CreateObject("Coin");
                                     coin.AddComponent<engine::RectTransform>().sizeDelta = {96, 96};
                                     auto& image = coin.AddComponent<engine::Image>();
                                     image.sprite = engine::UIAtlas::Get("coin");
                                     image.raycastTarget = false;
                                     return coin;
                                 }});
}

// Both windows and the coins label go under windows, the counter under hud, and the burst and the
// blocker under overlay. Some listeners bind the UIManager's address directly, so it must outlive
// the buttons made here.
void BuildEndWindows(engine::Transform& hud, engine::Transform& windows, engine::Transform& overlay, UIManager& ui,
                     Initer& initer) {
    // Win: the ribbon, the roulette (or the plain reward), then the next button.
    engine::GameObject& win = engine::UI::CreateElement("WinWindow", windows);
    Rect(win.transform()).Stretch();
    Dimmer(win.transform());
    engine::Image& winPanel = Panel(win.transform(), {1060, 1340});
    Ribbon(winPanel.transform(), Word("Victory!", "Victory!"), kGold, 620);
    engine::GameObject& group = engine::UI::CreateElement("RouletteGroup", winPanel.transform());
    Rect(group.transform()).Stretch();
    UIRouletteLogic* logic = nullptr;
    BuildRoulette(group.transform(), logic);
    // Shown by the chance draw when the window opens; the roulette starts its swing then.
    group.SetActive(false);

    // Next covers part of the area of the ad button and of the refusal in the roulette, so showing
    // them together would stack them. It starts hidden for that reason as well as for the coin
    // cue.
    engine::Button& next = MakeButton("NextButton", winPanel.transform(), Word("next", "Next"), kBlue, {0, -220},
                                      {600, 190});
    next.gameObject().SetActive(false);
    engine::Handle<UIManager> manager(&ui);
    engine::Handle<engine::Button> nextHandle(&next);
    next.onClick.Add(engine::Listener<>([manager, nextHandle] {
        if (manager) manager->NextAds(nextHandle.get());
    }));
    // The roulette's logic and the chance component below hold the same Next button, so the window
    // can reach it with or without a roulette.
    logic->nextBtn = &next.gameObject();

    auto& chance = win.AddComponent<UIRouletteChance>();
    chance.roulett = &group;
    chance.next = &next.gameObject();

    // Lose: half the reward with a restart, or the corner's close to restart without it.
    engine::GameObject& lose = engine::UI::CreateElement("LoseWindow", windows);
    Rect(lose.transform()).Stretch();
    Dimmer(lose.transform());
    engine::Image& losePanel = Panel(lose.transform(), {1000, 1000});
    Ribbon(losePanel.transform(), Word("Defeat", "Defeat"), kRed, 450);
    engine::Button& restart = MakeButton("RestartButton", losePanel.transform(), Word("restart", "Try again"), kOrange,
                                         {0, -230}, {600, 180});
    restart.onClick.Add(engine::Bind(&ui, &UIManager::Restart));
    // Spans 380 to 500 on both axes, flush with the panel's corner and starting where the ribbon,
    // 380 to each side, ends.
    engine::Button& close = MakeButton("CloseButton", losePanel.transform(), "", kInk, {440, 440}, {120, 120});
    // MakeButton takes no sprite, so the round shape is set afterwards.
    close.GetComponent<engine::Image>()->SetSprite(engine::UIAtlas::Get("circle"));
    engine::Image& cross = engine::UI::CreateImage("Icon", close.transform(), "close", Color::White());
    cross.rectTransform().Stretch(30);
    cross.raycastTarget = false;
    close.onClick.Add(engine::Bind(&ui, &UIManager::RestartOnly));

    // The coins earned, over whichever window shows.
    engine::GameObject& coinsAdd = engine::UI::CreateElement("CoinsAdd", windows);
    // A sibling of the two windows rather than a child of either, so it can be shown with
    // whichever one is open.
    Place(Rect(coinsAdd.transform()), {0, 150}, {800, 170});
    engine::Text& coinsText = Label("Text", coinsAdd.transform(), "", 130, kGold, {0, 0}, {800, 170});
    Outline(coinsText, 0.09f);
    coinsAdd.SetActive(false);

    // The money counter at the top bar's right end, clear of the level pill in its middle.
    engine::Image& money = engine::UI::CreateImage("MoneyCounter", hud, "pill", {0.08f, 0.07f, 0.14f, 0.55f});
    money.rectTransform().SetAnchor({1, 1}, {-24, -kTopBarY});
    // With the pivot on the right edge, the -24 is the margin to the screen's side and stays so if
    // the width changes.
    money.rectTransform().pivot = {1, 0.5f};
    money.rectTransform().sizeDelta = {320, 116};
    money.raycastTarget = false;
    engine::Image& moneyCoin = engine::UI::CreateImage("Coin", money.transform(), "coin", Color::White());
    moneyCoin.rectTransform().SetAnchor({0, 0.5f}, {58, 0});
    moneyCoin.rectTransform().sizeDelta = {104, 104};
    moneyCoin.raycastTarget = false;
    // The text box starts at -50 from the pill's centre, exactly where the coin ends: the coin's
    // centre is at -102 and its half width is 52.
    engine::Text& counter = Label("Counter", money.transform(), "0", 70, Color::White(), {45, 2}, {190, 100});
    counter.alignment = engine::TextAnchor::MiddleRight;
    Outline(counter, 0.06f);
    auto& display = money.gameObject().AddComponent<UIMoneyDisplay>();
    display.counterT = &counter;
    initer.startables.emplace_back(&display);

    // The burst flies from the coins label into the counter's coin, over everything.
    engine::GameObject& burst = engine::UI::CreateElement("CoinBurst", overlay);
    Rect(burst.transform()).Stretch();
    auto& exploder = burst.AddComponent<CoinExploder>();
    // Looked up once, here; a template registered later would not be picked up.
    exploder.coinTemplate = engine::Templates::Find("UICoin");
    exploder.center = &Rect(coinsAdd.transform());
    exploder.coin = &moneyCoin.rectTransform();
    exploder.spread = 260;
    exploder.offcet = {0, -40};
    exploder.coinsCountT = &counter;
    auto& animator = win.AddComponent<CoinEventAnimator>();
    animator.exploder = &exploder;
    // Next is already inactive here, so the cue's delay counts from the moment the button is shown
    // and not from the building of the scene.
    next.gameObject().AddComponent<WinCoinsCue>().animator = &animator;

    // Takes every touch while the privacy gate is closed.
    engine::Image& locker = engine::UI::CreateImage("Locker", overlay, "", {0, 0, 0, 0});
    locker.rectTransform().Stretch();
    // The image is fully transparent, so it blocks touches without being seen; it is this flag
    // that makes it catch them.
    locker.raycastTarget = true;
    locker.gameObject().SetActive(false);

    // Both windows are still active at this point, unlike the coins label, Next and the blocker,
    // which were hidden above.
    ui.winUI = &win;
    ui.deathUI = &lose;
    ui.coinsAdd = &coinsAdd;
    ui.nextBtn = &next;
    ui.lockerUI = &locker.rectTransform();
}

}  // namespace content
