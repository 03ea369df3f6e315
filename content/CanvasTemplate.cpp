#include "content/CanvasTemplate.h"

#include <string>

#include "content/DevCanvasTemplate.h"
#include "content/EndBanner.h"
#include "content/EndWindows.h"
#include "content/MergePanel.h"
#include "content/MissionsWindow.h"
#include "content/OutlinedLabel.h"
#include "content/OptionsWindow.h"
#include "content/SkinsWindowBuilder.h"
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
#include "game/battle/BombButton.h"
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

    Pill("LevelPill", root, {0.5f, 0.955f}, {520, 130});
    engine::Text& level = OutlinedLabel("LevelText", root, "Level", {0.5f, 0.955f}, 84, Color::White());

    auto& ui = canvas.AddComponent<UIManager>();
    ui.levelCount = &level;
    BuildEndWindows(root, ui, initer);

    engine::GameObject& start = engine::UI::CreateElement("StartHint", root);
    start.GetComponent<engine::RectTransform>()->anchorMin = start.GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 0.76f};
    Pill("StartPill", start.transform(), {0.5f, 0.5f}, {940, 130});  // room for the longer languages
    LocalizedText::On(OutlinedLabel("StartText", start.transform(), "tap to start", {0.5f, 0.5f}, 72, Color::White()));
    // The hint breathes while it waits for the tap.
    auto& pulse = start.AddComponent<UIAnimate>();
    engine::Transform* hintTransform = &start.transform();
    pulse.forward = [hintTransform] {
        engine::TweenRef t = engine::Tweens::DOScale(*hintTransform, 1.08f, 0.6f);
        t->SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
        return t;
    };
    pulse.backward = [hintTransform] { return engine::Tweens::DOScale(*hintTransform, 1.0f, 0.15f); };
    start.SetActive(false);

    auto& banner = canvas.AddComponent<EndBanner>();
    banner.startHint = &start;

    // The aim readout: angle over force, low on the screen, clear of the bastions; a canvas of
    // its own so one switch shows or hides it.
    engine::GameObject& stats = engine::UI::CreateElement("Stats", root);
    stats.GetComponent<engine::RectTransform>()->Stretch();
    auto& statsCanvas = stats.AddComponent<engine::Canvas>();
    auto& readout = canvas.AddComponent<UIStats>();
    readout.statsUI = &stats;
    Pill("StatsPill", stats.transform(), {0.5f, 0.107f}, {400, 230});
    readout.angle = &OutlinedLabel("Angle", stats.transform(), "", {0.5f, 0.125f}, 96, Color::White());
    readout.force = &OutlinedLabel("Force", stats.transform(), "", {0.5f, 0.087f}, 76, Color{0.85f, 0.95f, 1.0f, 1});
    readout.statsCanvas = &statsCanvas;
    statsCanvas.SetEnabled(false);  // hidden until the first drag

    engine::Runtime::CreateObject("BombButton", &root).AddComponent<BombButton>();

    // The start button starts the battle, so a tap on the board only picks archers up.
    ui.weaponOpener = BuildMergePanel(root, initer).GetComponentInChildren<UIWeaponEnabler>(true);
    banner.tapToStart = false;
    engine::Button& missions = BuildMissionsButton(root);

    BuildOptionsWindow(root);
    BuildMissionsWindow(root, missions);

    // The screenshot key lives for the whole run; a later copy removes itself.
    engine::Runtime::CreateObject("ScreenshoterInput").AddComponent<ScreenshoterInput>();
    if (GameManager::GameData && GameManager::GameData->devBuild) {
        BuildDevTools(root);
        // Its button is the level UI's cheat button.
        if (engine::Transform* dev = root.Find("DevButton")) ui.cheatButton = &dev->gameObject();
    }

    initer.startables.emplace_back(&ui);
    initer.startables.emplace_back(&readout);
    BuildSkins();
    return canvas;
}

void RegisterCanvasTemplate() {
    RegisterCoinTemplate();  // the canvas's coin burst finds it as it is built
    RegisterMissionTemplates();
    engine::Templates::Register(
        {"Canvas", {}, [](const engine::Template&) -> engine::GameObject& { return BuildCanvas(); }});
}

}  // namespace content
