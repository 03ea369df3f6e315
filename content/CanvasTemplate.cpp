#include "content/CanvasTemplate.h"

#include <string>

#include "content/DevCanvasTemplate.h"
#include "content/EndWindows.h"
#include "content/MergePanel.h"
#include "content/MissionsWindow.h"
#include "content/OutlinedLabel.h"
#include "content/OptionsWindow.h"
#include "content/SkinsWindowBuilder.h"
#include "content/Tutorials.h"
#include "content/WeaponButtons.h"
#include "engine/ui/Button.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIRaycaster.h"
#include "game/battle/Player_Bastion.h"
#include "game/battle/UIStats.h"
#include "game/devtools/ScreenshoterInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/Initer.h"
#include "game/flow/UIAnimate.h"
#include "game/flow/UIManager.h"
#include "game/localization/LocalizedText.h"
#include "game/merge/UIWeaponEnabler.h"

namespace content {

namespace {

using engine::Color;
using engine::Vector2;

const Color kInk{0.16f, 0.12f, 0.22f, 1};       // outlines and dark panels

// A rounded translucent pill behind a label, for the banners over the battlefield.
engine::Image& Pill(const std::string& name, engine::Transform& parent, Vector2 anchor, Vector2 size) {
    engine::Image& pill = engine::UI::CreateImage(name, parent, "pill", Color{kInk.r, kInk.g, kInk.b, 0.45f});
    engine::RectTransform& rt = pill.rectTransform();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    pill.raycastTarget = false;
    return pill;
}

}  // namespace

engine::GameObject& BuildCanvas() {
    engine::GameObject& canvas = engine::Runtime::CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::Transform& root = canvas.transform();
    // A touch that starts on the canvas presses its buttons and does not aim.
    Player_Bastion::UIRaycaster = [](engine::Vector2 at) { return engine::UIRaycaster::IsPointerOverUI(at); };
    auto& initer = canvas.AddComponent<Initer>();

    // Three layers in draw order: an open window's dimmer covers the whole HUD and takes its
    // taps; the coin burst and the input locker lie over everything.
    const auto layer = [&root](const char* name) -> engine::Transform& {
        engine::GameObject& o = engine::UI::CreateElement(name, root);
        o.GetComponent<engine::RectTransform>()->Stretch();
        return o.transform();
    };
    engine::Transform& hud = layer("Hud");
    engine::Transform& windows = layer("Windows");
    engine::Transform& overlay = layer("Overlay");

    // The top bar's middle: the level; the keys sit left of it and the money right of it.
    engine::Image& levelPill = Pill("LevelPill", hud, {0.5f, 1}, {460, 130});
    levelPill.rectTransform().anchoredPosition = {0, -kTopBarY};
    engine::Text& level = OutlinedLabel("LevelText", levelPill.transform(), "Level", {0.5f, 0.5f}, 84, Color::White());
    level.rectTransform().sizeDelta = {410, 126};
    level.enableAutoSizing = true;  // long words and big numbers shrink to the pill
    level.fontSizeMax = 84;
    level.fontSizeMin = 40;

    auto& ui = canvas.AddComponent<UIManager>();
    ui.levelCount = &level;
    BuildEndWindows(hud, windows, overlay, ui, initer);

    // The "tap to start" hint of a level that waits for a tap: it breathes while it waits and
    // shrinks away on the tap (the UI manager shows it and plays it forward).
    engine::GameObject& start = engine::UI::CreateElement("StartHint", hud);
    start.GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0.76f});
    engine::GameObject& breath = engine::UI::CreateElement("Breath", start.transform());
    Pill("StartPill", breath.transform(), {0.5f, 0.5f}, {940, 130});  // room for the longer languages
    LocalizedText::On(OutlinedLabel("StartText", breath.transform(), "tap to start", {0.5f, 0.5f}, 72, Color::White()));
    if (GameManager::GameData && GameManager::GameData->main.startByTap)
        engine::Tweens::DOScale(breath.transform(), 1.08f, 0.6f)
            ->SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetLink(breath);
    auto& hint = start.AddComponent<UIAnimate>();
    engine::Handle<engine::GameObject> hintObject(&start);
    hint.forward = [hintObject] {
        engine::TweenRef t = engine::Tweens::DOScale(hintObject->transform(), 0.0f, 0.25f);
        t->SetEase(engine::Ease::InQuad).SetLink(*hintObject).OnComplete([hintObject] {
            if (hintObject) hintObject->SetActive(false);
        });
        return t;
    };
    hint.backward = [hintObject] {
        hintObject->SetActive(true);
        return engine::Tweens::DOScale(hintObject->transform(), 1.0f, 0.15f);
    };
    start.SetActive(false);
    ui.tapToPlay = &hint;

    // The aim readout: angle over force, low on the screen, clear of the bastions; a canvas of
    // its own so one switch shows or hides it.
    engine::GameObject& stats = engine::UI::CreateElement("Stats", hud);
    stats.GetComponent<engine::RectTransform>()->Stretch();
    auto& statsCanvas = stats.AddComponent<engine::Canvas>();
    auto& readout = canvas.AddComponent<UIStats>();
    readout.statsUI = &stats;
    Pill("StatsPill", stats.transform(), {0.5f, 0.107f}, {400, 230});
    readout.angle = &OutlinedLabel("Angle", stats.transform(), "", {0.5f, 0.125f}, 96, Color::White());
    readout.force = &OutlinedLabel("Force", stats.transform(), "", {0.5f, 0.087f}, 76, Color{0.85f, 0.95f, 1.0f, 1});
    readout.statsCanvas = &statsCanvas;
    statsCanvas.SetEnabled(false);  // hidden until the first drag

    BuildWeaponButtons(hud);

    // The start button starts the battle, so a tap on the board only picks archers up.
    ui.weaponOpener = BuildMergePanel(hud, initer).GetComponentInChildren<UIWeaponEnabler>(true);
    engine::Button& missions = BuildMissionsButton(hud);

    BuildOptionsWindow(hud, windows);
    BuildMissionsWindow(windows, missions);

    // The screenshot key lives for the whole run; a later copy removes itself.
    engine::Runtime::CreateObject("ScreenshoterInput").AddComponent<ScreenshoterInput>();
    if (GameManager::GameData && GameManager::GameData->devBuild) {
        // Its button is the level UI's cheat button.
        ui.cheatButton = &BuildDevTools(hud, windows);
    }

    initer.startables.emplace_back(&ui);
    initer.startables.emplace_back(&readout);
    BuildSkins(hud);
    // Last in the HUD, so the bomb lesson's dimmer covers it; the windows stay above.
    BuildTutorials(hud, initer);
    return canvas;
}

void RegisterCanvasTemplate() {
    RegisterCoinTemplate();  // the canvas's coin burst finds it as it is built
    RegisterMissionTemplates();
    engine::Templates::Register(
        {"Canvas", {}, [](const engine::Template&) -> engine::GameObject& { return BuildCanvas(); }});
}

}  // namespace content
