/*
 * Builds the gear button on the HUD and the settings window it toggles, with two switches, a
 * language button, a privacy button and a close button. The gear and the close button both call
 * the UIBackKey on the window's root, which is given the WindowAnimations that holds the dimmer
 * and the panel. The root stays inactive during the building and is activated only after those
 * links are set. Captions are looked up once, while building, so they don't follow a later
 * language change by themselves.
 */
#include "content/OptionsWindow.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIAtlas.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UIBackKey.h"
#include "game/flow/UIManager.h"
#include "game/flow/WindowAnimations.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/UILanguageButton.h"
#include "game/services/UIOnOffOption.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

// The panel, dimmer and shadow colours repeat those in ModalFrame.cpp. This window doesn't use
// BuildModalFrame, so a change to the shared look has to be made in both places.
const Color kInk{0.20f, 0.17f, 0.27f, 1};
const Color kPanel{0.99f, 0.97f, 0.92f, 1};
const Color kBlue{0.24f, 0.56f, 0.96f, 1};
const Color kGreen{0.33f, 0.76f, 0.30f, 1};
const Color kOrange{0.98f, 0.58f, 0.16f, 1};
const Color kRed{0.93f, 0.36f, 0.31f, 1};

// Returns a plain string, with the English fallback when the lookup yields no value.
std::string Word(const std::string& key, const std::string& fallback) {
    return LocalizationManager::Word(key).value_or(fallback);
}

// The offset counts from the anchor point, so at anchor {1, 1} negative values move inwards from
// the top right corner. The component's object must have a RectTransform, as the pointer is
// dereferenced unchecked.
engine::RectTransform& Place(engine::Component& c, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0}) {
    engine::RectTransform& rt = *c.GetComponent<engine::RectTransform>();
    rt.SetAnchor(anchor, offset);
    rt.sizeDelta = size;
    return rt;
}

// The icon sits 6 above the centre; the round buttons set that offset back to zero. It ignores
// touches so that they reach the button under it.
engine::Image& Icon(engine::Transform& parent, const std::string& sprite, float size) {
    engine::Image& icon = engine::UI::CreateImage("Icon", parent, sprite);
    icon.raycastTarget = false;
    Place(icon, {0.5f, 0.5f}, {size, size}, {0, 6});
    return icon;
}

// A square switch with its icon and a caption under it; the icon is crossed out while off.
void Switch(engine::Transform& panel, const std::string& name, Prefs pref, const std::string& sprite,
            const std::string& caption, Color colour, float x) {
    engine::Button& b = engine::UI::CreateButton(name, panel, "", colour);
    // With x at -210 and 210, the two switches span 60 to 360 on either side of the centre,
    // leaving 120 between them and 120 to each edge of the 960 panel.
    Place(b, {0.5f, 0.5f}, {300, 300}, {x, 150});
    auto& option = b.gameObject().AddComponent<UIOnOffOption>();
    option.icon = &Icon(b.transform(), sprite, 190);
    option.onSprite = engine::UIAtlas::Get(sprite);
    // Each switch needs two sprites in the atlas, for example "sound" and "sound_off".
    option.offSprite = engine::UIAtlas::Get(sprite + "_off");
    option.pref = pref;
    // The same handler serves sound and vibration; the switches differ by the pref set above.
    b.onClick.Add(engine::Bind(&option, &UIOnOffOption::ChangeVibro));
    engine::Text& label = engine::UI::CreateText("Caption", panel, caption, 56, kInk);
    // The button's lower edge is at 0 and the caption's top at -30. The caption belongs to the
    // panel, not to the button.
    Place(label, {0.5f, 0.5f}, {400, 80}, {x, -70});
    label.enableWordWrapping = false;
}

}  // namespace

// The returned reference points to a component owned by the window's root and is good only as long
// as that object lives.
UIBackKey& BuildOptionsWindow(engine::Transform& hud, engine::Transform& windows) {
    // The gear on the screen's right edge, under the money counter.
    engine::Button& gear = engine::UI::CreateButton("OptionsButton", hud, "", Color{0.08f, 0.07f, 0.14f, 0.55f},
                                                    "circle");
    Place(gear, {1, 1}, {130, 130}, {-105, -275});
    Icon(gear.transform(), "gear", 86).rectTransform().anchoredPosition = {0, 0};

    engine::GameObject& root = engine::UI::CreateElement("OptionsWindow", windows);
    root.GetComponent<engine::RectTransform>()->Stretch();
    // Held inactive until its parts are wired, so the window's creation step sees them.
    root.SetActive(false);
    engine::Image& dim = engine::UI::CreateImage("Dimmer", root.transform(), "", Color{0.03f, 0.04f, 0.09f, 1});
    dim.rectTransform().Stretch();

    engine::GameObject& window = engine::UI::CreateElement("OptionsPanel", root.transform());
    Place(*window.GetComponent<engine::RectTransform>(), {0.5f, 0.52f}, {960, 980});
    engine::Image& shadow = engine::UI::CreateImage("Shadow", window.transform(), "shadow", Color{0, 0, 0, 0.45f});
    shadow.raycastTarget = false;
    Place(shadow, {0.5f, 0.5f}, {1060, 1080}, {0, -26});
    engine::Image& panel = engine::UI::CreateImage("Panel", window.transform(), "panel", kPanel);
    panel.rectTransform().Stretch();

    // The title sits on a ribbon that rides the panel's top edge.
    engine::Image& ribbon = engine::UI::CreateImage("Ribbon", window.transform(), "pill", kBlue);
    ribbon.raycastTarget = false;
    Place(ribbon, {0.5f, 1}, {640, 150}, {0, -10});
    engine::Text& title = engine::UI::CreateText("Title", ribbon.transform(), Word("options", "Settings"), 76);
    title.rectTransform().Stretch(16);
    title.outlineWidth = 0.08f;
    title.outlineColor = {0.10f, 0.07f, 0.16f, 0.9f};
    title.enableAutoSizing = true;
    title.fontSizeMax = 76;

    Switch(window.transform(), "SoundSwitch", Prefs::IsSoundOff, "sound", Word("sound", "Sound"), kGreen, -210);
    Switch(window.transform(), "VibrationSwitch", Prefs::VibrationsIsOff, "vibration", Word("vibration", "Vibration"),
           kOrange, 210);

    // The language, stepped through the table's columns. Most labels are made in the language of
    // the scene's load, so between battles the scene is made again; in a battle the rest follow
    // at the next level.
    engine::Button& language = engine::UI::CreateButton("LanguageButton", window.transform(), "", kBlue);
    Place(language, {0.5f, 0.5f}, {780, 120}, {0, -220});
    engine::Text& languageCaption = engine::UI::CreateText("Caption", language.transform(), Word("language", "Language"), 52);
    // Measured from the button's left edge, the caption takes 30 to 510 and the language name 530
    // to 750 of the 780, so a wider box for one needs a narrower one for the other.
    Place(languageCaption, {0, 0.5f}, {480, 100}, {270, 0});
    languageCaption.alignment = engine::TextAnchor::MiddleLeft;
    languageCaption.enableWordWrapping = false;
    languageCaption.raycastTarget = false;
    engine::Text& languageName = engine::UI::CreateText("Name", language.transform(), "", 56);
    Place(languageName, {1, 0.5f}, {220, 100}, {-140, 0});
    languageName.raycastTarget = false;
    auto& languageButton = language.gameObject().AddComponent<UILanguageButton>();
    languageButton.text = &languageName;
    // The listener holds a handle, which turns empty once the component is gone, so a late click
    // returns early.
    engine::Handle<UILanguageButton> languageHandle = &languageButton;
    language.onClick.Add(engine::Listener<>([languageHandle] {
        if (!languageHandle) return;
        languageHandle->NextLang();
        // The player's choice now stands over the device's language.
        LocalizationManager::languageFromCommandLine = false;
        LevelManager* level = GameManager::CurrentLevel.get();
        // Comes last because it remakes the scene this window belongs to, after the new language
        // is set. With no level, or outside the merge stage, the click changes the language
        // without a rebuild.
        if (level && level->gameStage == LevelManager::GameStage::Merge) GameManager::NextLevel();
    }));

    // The consent window again, from the settings.
    engine::Button& privacy = engine::UI::CreateButton("PrivacyButton", window.transform(), "", Color{0.20f, 0.62f, 0.66f, 1});
    Place(privacy, {0.5f, 0.5f}, {780, 120}, {0, -370});
    engine::Text& privacyText = engine::UI::CreateText("Label", privacy.transform(), Word("privacy", "Privacy policy"), 52);
    privacyText.rectTransform().Stretch(12);
    privacyText.enableAutoSizing = true;
    privacyText.fontSizeMax = 52;
    privacyText.enableWordWrapping = false;
    privacyText.raycastTarget = false;
    privacy.onClick.Add(engine::Listener<>([] {
        // The manager is looked up at the click, not while building; without one the click does
        // nothing.
        if (UIManager::Instance) UIManager::Instance->OpenOptions();
    }));

    // Sits on the root rather than the panel, because the panel is switched off while the root
    // stays active.
    auto& key = root.AddComponent<UIBackKey>();
    gear.onClick.Add(engine::Bind(&key, &UIBackKey::Toggle));
    engine::Button& close = engine::UI::CreateButton("OptionsClose", window.transform(), "", kRed, "circle");
    Place(close, {1, 1}, {140, 140}, {-24, -24});
    Icon(close.transform(), "close", 74).rectTransform().anchoredPosition = {0, 0};
    close.onClick.Add(engine::Bind(&key, &UIBackKey::Close));

    auto& animations = root.AddComponent<WindowAnimations>();
    animations.SetParts(&dim, &window.transform(), 0.6f);
    key.options = &animations;
    // The root is activated while the panel is still on, so components under the panel are reached
    // too; only then is the panel hidden. Swapping the two lines would leave them inactive at that
    // step.
    root.SetActive(true);
    window.SetActive(false);

    return key;
}

}  // namespace content
