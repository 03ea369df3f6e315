/*
 * Draws the demo ad over the game and passes the player's taps to the demo network. Build makes
 * the whole canvas once, hidden; Update then polls the network each frame, shows or hides the
 * canvas and refreshes the countdown, status line and buttons. The network owns the ad's state,
 * and the overlay keeps only what it needs for drawing. While enabled it counts as a presenter,
 * which stops the network from closing the ad by itself.
 */
#include "engine/platform/DemoAdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/DemoAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

namespace {
const Color kBackdrop{0.05f, 0.06f, 0.11f, 0.97f};
const Color kCard{0.17f, 0.42f, 0.86f, 1};
const Color kGold{1.0f, 0.78f, 0.2f, 1};
const Color kGreen{0.3f, 0.85f, 0.45f, 1};
constexpr int kSortingOrder = 1000;  // above every canvas of the game
}  // namespace

void DemoAdOverlay::Awake() {
    Runtime::DontDestroyOnLoad(gameObject());
    Build();
}

void DemoAdOverlay::Build() {
    GameObject& c = UI::CreateCanvas("DemoAdCanvas", kSortingOrder);
    // The canvas is a child, so switching it off leaves this object active and Update still
    // running to switch it on again.
    c.transform().SetParent(&transform());
    canvas = &c;
    Transform& root = c.transform();

    // Catches every touch while the ad is up.
    Image& backdrop = UI::CreateImage("Backdrop", root, "", kBackdrop);
    backdrop.rectTransform().Stretch();

    Image& tag = UI::CreateImage("Tag", root, "pill", kGold);
    // Anchor and pivot share the top left corner, so the offset below reads as 48 in from the left
    // and 72 down from the top. The close button does the same at the top right.
    tag.rectTransform().anchorMin = tag.rectTransform().anchorMax = {0, 1};
    tag.rectTransform().pivot = {0, 1};
    tag.rectTransform().anchoredPosition = {48, -72};
    tag.rectTransform().sizeDelta = {300, 84};
    tag.raycastTarget = false;
    Text& tagText = UI::CreateText("Label", tag.transform(), "DEMO AD", 44, {0.15f, 0.1f, 0, 1});
    tagText.rectTransform().Stretch(8);

    Button& cardB = UI::CreateButton("Card", root, "", kCard, "panel");
    cardB.pressAnimation = false;
    RectTransform& cardRect = *cardB.GetComponent<RectTransform>();
    cardRect.sizeDelta = {1000, 1240};
    cardRect.anchoredPosition = {0, 160};
    cardB.onClick.Add(Listener<>([this] {
        // The network is looked up at each tap and not captured, because another may have been
        // installed since the canvas was built. It reports only the first click of each ad, though
        // the text is set on every tap.
        if (DemoAdNetwork* n = Network()) n->Click();
        if (status) status->text = "No store here: this is a demo ad";
    }));
    cardButton = &cardB;
    Transform& card = cardB.transform();

    Text& title = UI::CreateText("Title", card, "VOLLEY", 150, Color::White());
    title.rectTransform().sizeDelta = {900, 190};
    title.rectTransform().anchoredPosition = {0, 440};
    title.outlineWidth = 0.08f;
    title.outlineColor = {0.05f, 0.15f, 0.4f, 1};
    title.shadow = true;
    Text& subtitle = UI::CreateText("Subtitle", card, "Merge archers. Win the battle.", 60, {0.9f, 0.95f, 1, 1});
    subtitle.rectTransform().sizeDelta = {900, 90};
    subtitle.rectTransform().anchoredPosition = {0, 300};

    Image& glow = UI::CreateImage("Glow", card, "glow", {1, 0.9f, 0.5f, 0.55f});
    glow.rectTransform().sizeDelta = {620, 620};
    glow.rectTransform().anchoredPosition = {0, -20};
    // The glow and the chest lie over the card; as raycast targets they would take taps meant for
    // its button.
    glow.raycastTarget = false;
    Image& chestImage = UI::CreateImage("Chest", card, "chest", Color::White());
    chestImage.rectTransform().sizeDelta = {380, 380};
    chestImage.rectTransform().anchoredPosition = {0, -20};
    chestImage.raycastTarget = false;
    chest = &chestImage;

    Text& statusText = UI::CreateText("Status", card, "", 56, Color::White());
    statusText.rectTransform().sizeDelta = {900, 90};
    statusText.rectTransform().anchoredPosition = {0, -340};
    status = &statusText;

    // The countdown: a gold ring emptying to the reward, the seconds inside.
    Image& track = UI::CreateImage("RingTrack", root, "circle", {1, 1, 1, 0.12f});
    track.rectTransform().sizeDelta = {250, 250};
    track.rectTransform().anchoredPosition = {0, -720};
    track.raycastTarget = false;
    Image& ringImage = UI::CreateImage("Ring", track.transform(), "circle", kGold);
    // A filled image is drawn only as far as its fillAmount, which Update lowers as the countdown
    // runs.
    ringImage.type = Image::Type::Filled;
    ringImage.fillMethod = Image::FillMethod::Radial360;
    ringImage.fillOrigin = 2;
    ringImage.rectTransform().Stretch();
    ringImage.raycastTarget = false;
    ring = &ringImage;
    // A disc in the backdrop's colour over the gold one leaves just a ring visible, so the two
    // colours have to stay the same.
    Image& hole = UI::CreateImage("Hole", track.transform(), "circle", kBackdrop);
    hole.rectTransform().Stretch(26);
    hole.raycastTarget = false;
    Text& countText = UI::CreateText("Seconds", track.transform(), "", 96, Color::White());
    countText.rectTransform().Stretch();
    count = &countText;
    Image& checkImage = UI::CreateImage("Check", track.transform(), "check", kGreen);
    checkImage.rectTransform().Stretch(40);
    checkImage.raycastTarget = false;
    check = &checkImage;

    Button& closeB = UI::CreateButton("Close", root, "", {0.25f, 0.27f, 0.33f, 1}, "circle");
    RectTransform& closeRect = *closeB.GetComponent<RectTransform>();
    closeRect.anchorMin = closeRect.anchorMax = {1, 1};
    closeRect.pivot = {1, 1};
    closeRect.anchoredPosition = {-48, -56};
    closeRect.sizeDelta = {150, 150};
    Image& cross = UI::CreateImage("Cross", closeB.transform(), "close", Color::White());
    cross.rectTransform().Stretch(38);
    cross.raycastTarget = false;
    closeB.onClick.Add(Listener<>([this] {
        if (DemoAdNetwork* n = Network()) n->Close();
    }));
    close = &closeB;

    c.SetActive(false);
}

// Null when the installed network is of another type; the overlay then stays hidden and its
// buttons do nothing.
DemoAdNetwork* DemoAdOverlay::Network() const { return dynamic_cast<DemoAdNetwork*>(&AdNetwork::Current()); }

void DemoAdOverlay::OnEnable() {
    // Remembers which network was told, so that the detach goes to the same one and the presenter
    // count stays balanced.
    attached = Network();
    if (attached) attached->AttachPresenter();
}

void DemoAdOverlay::OnDisable() {
    // Only the network still installed: an earlier one may be gone.
    if (attached && attached == Network()) attached->DetachPresenter();
    attached = nullptr;
}

bool DemoAdOverlay::visible() const { return canvas && canvas->activeSelf(); }

void DemoAdOverlay::Update() {
    DemoAdNetwork* n = Network();
    // The network was swapped while the overlay was enabled. OnDisable forgets the old one,
    // comparing its pointer without following it, and OnEnable attaches to the new one.
    if (n != attached) {
        OnDisable();
        OnEnable();
    }
    const bool showing = n && n->IsShowing();
    // Touches the canvas only when its state has to change, not on every frame.
    if (canvas && canvas->activeSelf() != showing) canvas->SetActive(showing);
    if (!showing) {
        wasShowing = false;
        return;
    }
    // First frame of this ad: the animation clock and the status line start afresh, clearing what
    // the previous ad left there.
    if (!wasShowing) {
        shownFor = 0;
        if (status) status->text = "Your reward is on its way";
    }
    wasShowing = true;
    // Ads run on real time: a paused game still gets through its ad.
    shownFor += Time::unscaledDeltaTime();
    const float total = n->settings().countdown;
    const float left = n->CountdownLeft();
    const bool earned = n->RewardEarned();
    // With a countdown of 5 and 2 seconds left the ring is 0.4 full. The test on total keeps a
    // countdown of 0 from dividing by zero.
    if (ring) ring->fillAmount = earned || total <= 0 ? 0.0f : left / total;
    // Rounded up, so 2.3 seconds left reads 3 and the last second reads 1 until the reward takes
    // the number away.
    if (count) count->text = earned ? "" : std::to_string(static_cast<int>(std::ceil(left)));
    if (check) check->gameObject().SetActive(earned);
    // The network accepts a close before the reward, but here the button appears only once it is
    // earned, so a player can't lose it by closing early.
    if (close) close->gameObject().SetActive(earned);
    // The text set by a tap on the card is kept. This string must match the one in Build's
    // listener exactly, or the tap's message would be replaced on the next update.
    if (earned && status && status->text != "No store here: this is a demo ad") status->text = "Reward earned!";
    if (chest) {
        const float bob = std::sin(shownFor * 3.0f);
        // Swings between -38 and -2 about the resting height of -20 given in Build, once in
        // roughly 2.1 seconds.
        chest->rectTransform().anchoredPosition = {0, -20 + 18 * bob};
    }
}

}  // namespace engine
