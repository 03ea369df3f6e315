/*
 * Builds the reward screen where keys open chests: a small 3D stage with nine chests and its own
 * camera, a canvas over it with counters, cards and buttons, and the template for a reward card.
 * BuildChestScreen assembles it all under one inactive root and wires the parts to each other, so
 * the order of creation matters: later siblings on the canvas draw over earlier ones. Two small
 * components do the work at run time. ChestPose moves a chest according to its animator's state,
 * and ChestScreenLink joins the finished screen to the main canvas once that exists.
 */
#include "content/ChestScreen.h"

#include <cmath>
#include <string>

#include "content/Look.h"
#include "content/OutlinedLabel.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/localization/LocalizedText.h"
#include "game/rewards/ButtonStart.h"
#include "game/rewards/ChestOpener.h"
#include "game/rewards/ChestsGenerator.h"
#include "game/rewards/KeyChest.h"
#include "game/rewards/StartChestFadeAnim.h"
#include "game/rewards/UIChestItem.h"
#include "game/rewards/UIChestsOpener.h"
#include "game/rewards/UIKeyCounter.h"

namespace content {

namespace {

using engine::Color;
using engine::PrimitiveType;
using engine::Vector2;
using engine::Vector3;

// Far from the battlefield, so neither camera sees the other's world.
constexpr Vector3 kScreenAt{400, 0, 400};
const Color kInk{0.16f, 0.12f, 0.22f, 1};
const Color kCream{1.0f, 0.97f, 0.90f, 1};
const Color kSky{0.33f, 0.22f, 0.52f, 1};
const Color kWood{0.62f, 0.36f, 0.17f, 1};
const Color kDarkWood{0.42f, 0.23f, 0.11f, 1};
const Color kGreen{0.35f, 0.78f, 0.36f, 1};
const Color kBlue{0.30f, 0.62f, 0.98f, 1};

// Poses a chest from its animator's state: a slow sway while closed, the lid thrown open
// towards the camera once opened.
class ChestPose final : public engine::Component {
public:
    // BuildChest sets these handles; Update does nothing while the animator, body or lid is
    // missing, whereas the shine is optional.
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Transform> body;
    engine::Handle<engine::Transform> lid;
    engine::Handle<engine::GameObject> shine;
    // Seconds added to the clock, so that neighbouring chests do not sway in step.
    float phase = 0;

    void Update() override {
        if (!animator || !body || !lid) return;
        const float t = engine::Time::time() + phase;
        if (animator->CurrentState(0) == "ChestCustomNonRot") {
            // Grows at three per second, so the opening takes a third of a second at any frame
            // rate, and the cap holds the final pose.
            opened = std::min(1.0f, opened + engine::Time::deltaTime() * 3);
            // Eases out: the lid starts fast and settles slowly. Halfway through, with opened at
            // 0.5, k is 0.75 and the lid already stands at about -86 of its -115 degrees.
            const float k = 1 - (1 - opened) * (1 - opened);
            body->SetLocalEulerAngles({0, 0, 0});
            // The sine is zero at k 0 and, near enough, at k 1, so the body makes one hop of at
            // most 0.15 and lands where it began.
            body->SetLocalPosition({0, 0.15f * std::sin(k * 3.14159f), 0});
            lid->SetLocalEulerAngles({-115 * k, 0, 0});
            if (shine) shine->SetActive(true);
        } else {
            // The turn and the bob run at different speeds, so the idle motion does not repeat in
            // an obvious loop.
            body->SetLocalEulerAngles({0, 14 * std::sin(t * 1.3f), 0});
            body->SetLocalPosition({0, 0.06f * std::sin(t * 2.1f), 0});
            lid->SetLocalEulerAngles({0, 0, 0});
        }
    }

private:
    // Progress of the opening, from 0 for shut to 1 for fully open.
    float opened = 0;
};

// Hands the screen to the UI manager once the scene is made: the canvas it replaces exists
// only then.
class ChestScreenLink final : public engine::Component {
public:
    engine::Handle<engine::GameObject> screen;

    // Adds the main canvas to the objects the fade disables and gives the UI manager this screen
    // as its chest window. Without a screen or a canvas nothing is linked, and a missing fade or
    // UI manager skips only its own half.
    void Start() override {
        if (!screen || !GameManager::Canvas) return;
        if (auto* fade = screen->GetComponent<StartChestFadeAnim>()) fade->objectsToDisable.emplace_back(GameManager::Canvas);
        if (auto* ui = GameManager::Canvas->GetComponent<UIManager>()) ui->chestWindow = screen;
    }
};

// The text already set on the label serves as the key, such as "chests_hint", so it has to be in
// place before this call.
void Localize(engine::Text& t) { LocalizedText::On(t); }

// Pins the image to a single anchor point, so sizeDelta is its real size and not a margin. It
// ignores touches, which lets decorations lie over buttons without taking their taps. Callers
// whose image must fill its rectangle switch preserveAspect off afterwards.
engine::Image& Icon(const std::string& name, engine::Transform& parent, const std::string& sprite, Vector2 anchor,
                    Vector2 at, Vector2 size, Color colour = Color::White()) {
    engine::Image& i = engine::UI::CreateImage(name, parent, sprite, colour);
    i.rectTransform().anchorMin = i.rectTransform().anchorMax = anchor;
    i.rectTransform().anchoredPosition = at;
    i.rectTransform().sizeDelta = size;
    i.preserveAspect = true;
    i.raycastTarget = false;
    return i;
}

// The button comes back hidden, and the caller adds the click handler. The key is passed as the
// label's text and then localised; a button without a "Label" child just skips the styling.
engine::GameObject& ChestButton(const std::string& name, engine::Transform& parent, const std::string& key,
                                Vector2 anchor, Vector2 size, Color colour) {
    engine::Button& b = engine::UI::CreateButton(name, parent, key, colour);
    b.GetComponent<engine::RectTransform>()->anchorMin = b.GetComponent<engine::RectTransform>()->anchorMax = anchor;
    b.GetComponent<engine::RectTransform>()->sizeDelta = size;
    if (engine::Transform* label = b.transform().Find("Label"))
        if (auto* text = label->GetComponent<engine::Text>()) {
            text->fontSize = 76;
            text->outlineWidth = 0.08f;
            text->outlineColor = kInk;
            Localize(*text);
        }
    b.gameObject().AddComponent<ButtonStart>();
    b.gameObject().SetActive(false);
    return b.gameObject();
}

// The root carries the collider, animator and logic, while the visible parts hang under the body.
// ChestPose moves only the body and the lid, so the touch area stays still while the chest sways
// or hops.
KeyChest& BuildChest(engine::Transform& parent, int index, Vector3 at) {
    engine::GameObject& root = engine::Runtime::CreateObject("Chest " + std::to_string(index), &parent);
    root.transform().SetLocalPosition(at);
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.center = {0, 0.55f, 0};
    // Slightly wider than the 1.6 of the base, yet with columns 2.45 apart the boxes of
    // neighbouring chests leave a gap of 0.65.
    box.size = {1.8f, 1.4f, 1.3f};
    auto& animator = root.AddComponent<engine::Animator>();
    auto& chest = root.AddComponent<KeyChest>();
    chest.animator = &animator;

    engine::GameObject& body = engine::Runtime::CreateObject("Body", &root.transform());
    Shape("Box", body.transform(), PrimitiveType::Cube, {0, 0.35f, 0}, {1.5f, 0.7f, 1.0f}, kWood);
    Shape("Base", body.transform(), PrimitiveType::Cube, {0, 0.04f, 0}, {1.6f, 0.1f, 1.08f}, kDarkWood);
    for (float x : {-0.5f, 0.5f})
        Shape("Band", body.transform(), PrimitiveType::Cube, {x, 0.35f, 0}, {0.14f, 0.74f, 1.04f}, Palette::Gold);
    engine::GameObject& shine = Shape("Shine", body.transform(), PrimitiveType::Sphere, {0, 0.72f, 0},
                                      {1.1f, 0.35f, 0.7f}, Color{1, 0.93f, 0.55f, 1});
    shine.SetActive(false);
    // The lid turns about its back edge.
    engine::GameObject& hinge = engine::Runtime::CreateObject("Hinge", &body.transform());
    // The hinge sits at the top of the box, 0.7 high, and at its back face, z 0.5. The lid parts
    // are shifted by -0.5 to lie centred over the box again, and turning the hinge swings them all
    // together.
    hinge.transform().SetLocalPosition({0, 0.7f, 0.5f});
    Shape("Lid", hinge.transform(), PrimitiveType::Cube, {0, 0.2f, -0.5f}, {1.56f, 0.4f, 1.06f}, kWood);
    Shape("LidTop", hinge.transform(), PrimitiveType::Cylinder, {0, 0.38f, -0.5f}, {1.0f, 0.78f, 1.0f}, kWood)
        .transform()
        .SetLocalEulerAngles({0, 0, 90});
    for (float x : {-0.5f, 0.5f})
        Shape("LidBand", hinge.transform(), PrimitiveType::Cube, {x, 0.3f, -0.5f}, {0.14f, 0.55f, 1.1f}, Palette::Gold);
    // At z -1.04 from the hinge the lock comes to -0.54 in the body, just in front of the box's
    // front face at -0.5. As a child of the hinge it lifts with the lid.
    Shape("Lock", hinge.transform(), PrimitiveType::Cube, {0, 0.02f, -1.04f}, {0.3f, 0.34f, 0.1f}, Palette::Gold);

    auto& pose = root.AddComponent<ChestPose>();
    pose.animator = &animator;
    pose.body = &body.transform();
    pose.lid = &hinge.transform();
    pose.shine = &shine;
    // Chest 0 starts at 0 and chest 8 at 5.6 seconds.
    pose.phase = static_cast<float>(index) * 0.7f;
    return chest;
}

// Three slots for keys, gold icons over dim ones.
UIKeyCounter& BuildKeySlots(engine::Transform& parent, Vector2 anchor, float size) {
    engine::GameObject& holder = engine::UI::CreateElement("Keys", parent);
    holder.GetComponent<engine::RectTransform>()->anchorMin = holder.GetComponent<engine::RectTransform>()->anchorMax = anchor;
    auto& counter = holder.AddComponent<UIKeyCounter>();
    for (int i = 0; i < 3; ++i) {
        // Centres the row on the anchor: with size 130 the three slots sit at -143, 0 and 143.
        const Vector2 at{(static_cast<float>(i) - 1) * size * 1.1f, 0};
        engine::Image& slot = Icon("Slot " + std::to_string(i), holder.transform(), "key", {0.5f, 0.5f}, at,
                                   {size, size}, Color{0.1f, 0.06f, 0.2f, 0.45f});
        engine::Image& key = Icon("Key", slot.transform(), "key", {0.5f, 0.5f}, {0, 0}, {size, size}, Palette::Gold);
        // Each slot begins empty, with the gold key hidden over the dim one; the counter receives
        // both as a pair.
        key.gameObject().SetActive(false);
        counter.keys.push_back({&slot.gameObject(), &key.gameObject()});
    }
    return counter;
}

// Children are created from back to front, since that is their draw order. The skin and the coin
// heaps all start hidden, so whoever shows the card must switch on the one that fits the reward.
engine::GameObject& BuildCard(const engine::Template&) {
    engine::GameObject& card = engine::Runtime::CreateObject("ChestItem");
    auto& rt = card.AddComponent<engine::RectTransform>();
    rt.sizeDelta = {300, 360};
    auto& item = card.AddComponent<UIChestItem>();

    // Behind everything: the dimmer and the glow of a skin.
    engine::Image& fader = Icon("Fader", card.transform(), "", {0.5f, 0.5f}, {0, 0}, {4000, 8000}, Color{0, 0, 0, 0});
    fader.preserveAspect = false;
    fader.gameObject().SetActive(false);
    item.fader = &fader;
    engine::Image& glow = Icon("Glow", card.transform(), "glow", {0.5f, 0.5f}, {0, 10}, {520, 520}, Color{1, 0.9f, 0.4f, 0.9f});
    glow.gameObject().SetActive(false);
    item.particle = &glow;

    engine::Image& shadow = Icon("Shadow", card.transform(), "shadow", {0.5f, 0.5f}, {0, -10}, {330, 390}, Color{0, 0, 0, 0.45f});
    shadow.preserveAspect = false;
    engine::Image& panel = Icon("Panel", card.transform(), "panel", {0.5f, 0.5f}, {0, 0}, {300, 360}, kCream);
    panel.preserveAspect = false;

    // Index 0 is the skin and 1 to 3 are the coin factors. The list must have its full size before
    // the entries below are filled by index.
    item.icons.resize(4);
    // The skin: its preview and a title.
    engine::GameObject& skin = engine::UI::CreateElement("Skin", card.transform());
    skin.GetComponent<engine::RectTransform>()->Stretch();
    engine::RawImage& preview = engine::UI::CreateElement("Preview", skin.transform()).AddComponent<engine::RawImage>();
    preview.rectTransform().sizeDelta = {260, 260};
    preview.rectTransform().anchoredPosition = {0, 20};
    preview.raycastTarget = false;
    item.rawImage = &preview;
    engine::Text& title = OutlinedLabel("Title", skin.transform(), "new_skin", {0.5f, 0.1f}, 44, Palette::Gold);
    title.rectTransform().sizeDelta = {300, 60};
    Localize(title);
    skin.SetActive(false);
    item.icons[0].rewardObject = &skin;

    // Coins: a bigger heap for a bigger factor, each coin flies to the counter.
    for (int type = 1; type <= 3; ++type) {
        engine::GameObject& heap = engine::UI::CreateElement("Coins x" + std::to_string(type), card.transform());
        heap.GetComponent<engine::RectTransform>()->Stretch();
        // Gives 4, 6 and 8 coins for the factors 1, 2 and 3.
        const int coins = 2 + type * 2;
        for (int c = 0; c < coins; ++c) {
            // Lays the coins on a flattened spiral: each is turned about 2.4 radians from the
            // last, and the distance grows with the square root of its number. Coin 0 lies at the
            // centre and coin 4 is 36 units out, before the 0.7 squeeze in height.
            const float a = static_cast<float>(c) * 2.39996f;
            const float r = 18.0f * std::sqrt(static_cast<float>(c));
            engine::Image& coin = Icon("Coin", heap.transform(), "coin", {0.5f, 0.5f},
                                       {r * std::cos(a), 40 + r * std::sin(a) * 0.7f}, {110, 110});
            item.icons[static_cast<size_t>(type)].money.emplace_back(&coin.transform());
        }
        heap.SetActive(false);
        item.icons[static_cast<size_t>(type)].rewardObject = &heap;
    }
    // Created after the heaps, so the number is drawn over the coins.
    engine::Text& amount = OutlinedLabel("Amount", card.transform(), "", {0.5f, 0.16f}, 64, Color::White());
    amount.rectTransform().sizeDelta = {300, 90};
    item.text = &amount;
    return card;
}

}  // namespace

// Can be called repeatedly: once the template is found, later calls leave it as it is.
void RegisterChestTemplates() {
    if (engine::Templates::Find("ChestItem")) return;
    engine::Templates::Register({"ChestItem", {}, BuildCard});
}

engine::GameObject& BuildChestScreen(engine::Transform& parent) {
    // Must come before the UI opener is wired below, which looks the card template up by name.
    RegisterChestTemplates();
    engine::GameObject& root = engine::Runtime::CreateObject("ChestScreen", &parent);
    // The link hangs beside the screen and not inside it. The screen is switched off next, and a
    // component under it would not start until the screen was shown, too late to tell the UI
    // manager about it.
    engine::Runtime::CreateObject("ChestScreenLink", &parent).AddComponent<ChestScreenLink>().screen = &root;
    // Made hidden: the UI manager shows it, and only then does it start.
    root.SetActive(false);
    auto& fader = root.AddComponent<StartChestFadeAnim>();
    auto& generator = root.AddComponent<ChestsGenerator>();
    generator.spawnChestChance = 0.2f;

    engine::GameObject& world = engine::Runtime::CreateObject("ChestWorld", &root.transform());
    // Sets the world position, so the stage lands far away whatever the parent's own position is.
    world.transform().SetPosition(kScreenAt);
    engine::GameObject& camObject = engine::Runtime::CreateObject("ChestCamera", &world.transform());
    camObject.transform().SetLocalPosition({0, 8.4f, -17});
    camObject.transform().SetLocalEulerAngles({8, 0, 0});
    auto& camera = camObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 58;
    camera.backgroundColor = kSky;
    camera.depth = 1;
    auto& opener = root.AddComponent<ChestOpener>();
    opener.camera = &camera;

    // A stage of three shelves.
    Shape("Floor", world.transform(), PrimitiveType::Cylinder, {0, -0.25f, 1}, {13, 0.3f, 8}, Color{0.46f, 0.32f, 0.62f, 1});
    // Heights of the shelf tops, from the highest down. Each shelf is 0.16 thick and centred 0.08
    // lower, so its upper face is exactly where the chests stand.
    const float rows[] = {5.6f, 3.0f, 0.4f};
    for (int r = 0; r < 3; ++r) {
        Shape("Shelf", world.transform(), PrimitiveType::Cube, {0, rows[r] - 0.08f, 0.2f}, {7.6f, 0.16f, 1.8f}, kDarkWood);
        for (int c = 0; c < 3; ++c) {
            // Numbers the chests row by row from the top left: row 1, column 1 is chest 4 at x 0
            // and height 3. The generator's list keeps the same order.
            KeyChest& chest = BuildChest(world.transform(), r * 3 + c, {(static_cast<float>(c) - 1) * 2.45f, rows[r], 0});
            generator.chests.emplace_back(&chest);
        }
    }
    // The prize on show above the chests.
    engine::GameObject& spawn = engine::Runtime::CreateObject("TowerSpawn", &world.transform());
    spawn.transform().SetLocalPosition({0, 7.1f, 3});
    generator.towerSpawn = &spawn.transform();

    // The screen's own canvas, over the battle's.
    engine::GameObject& canvasObject = engine::Runtime::CreateObject("ChestCanvas", &root.transform());
    canvasObject.AddComponent<engine::Canvas>().sortingOrder = 30;
    engine::Transform& canvas = canvasObject.transform();
    engine::GameObject& ui = engine::UI::CreateElement("ChestUI", canvas);
    ui.GetComponent<engine::RectTransform>()->Stretch();
    Localize(OutlinedLabel("Title", ui.transform(), "chests", {0.5f, 0.905f}, 104, Palette::Gold));
    Localize(OutlinedLabel("Hint", ui.transform(), "chests_hint", {0.5f, 0.868f}, 52, kCream));

    engine::GameObject& money = engine::UI::CreateElement("Money", ui.transform());
    money.GetComponent<engine::RectTransform>()->anchorMin = money.GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 0.962f};
    engine::Image& moneyPill = Icon("Pill", money.transform(), "pill", {0.5f, 0.5f}, {0, 0}, {460, 120}, Color{kInk.r, kInk.g, kInk.b, 0.55f});
    moneyPill.preserveAspect = false;
    engine::Image& coin = Icon("Coin", money.transform(), "coin", {0.5f, 0.5f}, {-170, 0}, {110, 110});
    engine::Text& moneyText = OutlinedLabel("Amount", money.transform(), "0", {0.5f, 0.5f}, 72, Color::White());
    moneyText.rectTransform().anchoredPosition = {40, 0};
    moneyText.rectTransform().sizeDelta = {320, 100};

    engine::GameObject& counterObject = engine::UI::CreateElement("KeyCounter", ui.transform());
    // Stretched over the whole UI so that the pill and the key slots, both anchored at (0.5,
    // 0.805), line up.
    counterObject.GetComponent<engine::RectTransform>()->Stretch();
    engine::Image& keysPill = Icon("Pill", counterObject.transform(), "pill", {0.5f, 0.805f}, {0, 0}, {520, 150},
                                   Color{kInk.r, kInk.g, kInk.b, 0.45f});
    keysPill.preserveAspect = false;
    UIKeyCounter& counter = BuildKeySlots(counterObject.transform(), {0.5f, 0.805f}, 130);
    generator.counter = &counter;

    // Made after the title, money and keys but before the buttons. A card's dimmer therefore
    // covers the former and leaves the buttons visible.
    engine::GameObject& cards = engine::UI::CreateElement("Cards", ui.transform());
    cards.GetComponent<engine::RectTransform>()->Stretch();

    auto& buttons = ui.AddComponent<UIChestsOpener>();
    buttons.generator = &generator;
    buttons.opener = &opener;
    buttons.chestItem = engine::Templates::Find("ChestItem");
    buttons.cards = &cards.transform();
    // The opener gets the whole object with pill and slots, while the generator above got only the
    // key counter component.
    buttons.counter = &counterObject;
    buttons.moneyIcon = &coin.rectTransform();
    buttons.moneyText = &moneyText;
    // The click handlers keep a handle and test it, so a click after the opener is gone does
    // nothing.
    engine::Handle<UIChestsOpener> self = &buttons;
    engine::GameObject& buy = ChestButton("BuyKeys", ui.transform(), "two_keys", {0.5f, 0.16f}, {640, 180}, kGreen);
    buy.GetComponent<engine::Button>()->onClick.Add([self] {
        if (self) self->GetKeys();
    });
    engine::GameObject& no = ChestButton("NoThanks", ui.transform(), "no_thanks", {0.5f, 0.075f}, {460, 130}, kCream);
    no.GetComponent<engine::Button>()->onClick.Add([self] {
        if (self) self->NoThanks();
    });
    engine::GameObject& next = ChestButton("Next", ui.transform(), "next", {0.5f, 0.12f}, {560, 180}, kBlue);
    next.GetComponent<engine::Button>()->onClick.Add([self] {
        if (self) self->Next();
    });
    buttons.buyKeys = &buy;
    buttons.noThanks = &no;
    buttons.next = &next;

    // Last on the canvas, over everything: the flash of the cut.
    engine::Image& flash = Icon("Fade", canvas, "", {0.5f, 0.5f}, {0, 0}, {0, 0}, Color{1, 1, 1, 0});
    // Replaces the point anchor and zero size given above, so the flash fills the canvas.
    flash.rectTransform().Stretch();
    flash.preserveAspect = false;
    fader.fade = &flash;
    // The flash is a child of the canvas and not of the UI element, so it does not depend on
    // either object in this list being active.
    fader.objectsToActive = {&world, &ui};
    return root;
}

}  // namespace content
