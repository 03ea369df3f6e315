/*
 * Builds the consent window in one call: a canvas, the shared modal frame, an icon, the summary, a
 * link and an accept button. The animation component on the frame's root also opens the policy, so
 * the link reaches it through a handle, while accept goes to the analytics singleton. Neither
 * listener hides the window itself.
 */
#include "content/PrivacyWindowBuilder.h"

#include "content/ModalFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/localization/LocalizedText.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/Links.h"
#include "game/services/PrivacyWindowAnimations.h"

namespace content {

namespace {
using engine::Color;
const Color kInk{0.20f, 0.17f, 0.27f, 1};
const Color kLink{0.16f, 0.42f, 0.86f, 1};
const Color kGreen{0.33f, 0.76f, 0.30f, 1};
const Color kTeal{0.20f, 0.62f, 0.66f, 1};
}  // namespace

void BuildPrivacyWindow() {
    // Called before the link button exists, so no press can come ahead of it.
    Links::Load();
    engine::GameObject& canvas = engine::UI::CreateCanvas("PrivacyCanvas", 45);
    ModalFrame f = BuildModalFrame(canvas.transform(), "PrivacyWindow", {1000, 1080}, "privacy_title", kTeal);
    engine::Transform& panel = f.panel->transform();

    engine::Image& lock = engine::UI::CreateImage("Icon", panel, "lock", kTeal);
    lock.rectTransform().SetAnchor({0.5f, 0.74f});
    lock.rectTransform().sizeDelta = {170, 170};
    lock.preserveAspect = true;
    lock.raycastTarget = false;
    engine::Text& body = engine::UI::CreateText("Text", panel, "privacy_text", 60, kInk);
    body.rectTransform().SetAnchor({0.5f, 0.54f});
    body.rectTransform().sizeDelta = {840, 260};
    body.raycastTarget = false;
    LocalizedText::On(body);

    auto& window = f.root->AddComponent<PrivacyWindowAnimations>();
    // The link's listener keeps this handle and tests it, so a press after the component is gone
    // does nothing.
    engine::Handle<PrivacyWindowAnimations> w = &window;

    // A link as a person knows one: blue lettering on the panel, no button face.
    engine::Button& link = engine::UI::CreateButton("PolicyLink", panel, "", Color{1, 1, 1, 0.01f}, "white");
    link.GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0.37f});
    link.GetComponent<engine::RectTransform>()->sizeDelta = {760, 110};
    // The button is created with an empty caption; this stretched label supplies the words and
    // fills the 760 by 110 area.
    FrameText(link.transform(), "Label", "privacy", 54, kLink).rectTransform().Stretch();
    link.onClick.Add(engine::Listener<>([w] {
        if (w) w->OpenURL();
    }));

    engine::Button& accept = FrameButton(panel, "AcceptButton", "accept", kGreen, {0.5f, 0.15f}, {560, 170});
    // The singleton is looked up at the press, so the window can be built before the manager
    // exists.
    accept.onClick.Add(engine::Listener<>([] {
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->AcceptButton();
    }));

    window.SetParts(f.dimmer, &panel, 0.75f);
    // Comes after SetParts, so the dimmer and panel are already set when the root is switched on.
    f.root->SetActive(true);
}

}  // namespace content
