/*
 * Builds the loading canvas from code: background, glow, icon, title, progress bar and a text
 * line. The only tie to the loader is the bar image handed to it, whose fill it can then drive.
 * Positions are fractions of the canvas and sizes are in canvas units.
 */
#include "content/LoadingScreen.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/flow/LoaderManager.h"
#include "game/localization/LocalizationManager.h"

namespace content {

void BuildLoadingCanvas(LoaderManager& loader) {
    using engine::Color;
    engine::GameObject& canvas = engine::UI::CreateCanvas("LoadingCanvas");
    engine::Transform& root = canvas.transform();
    engine::Image& sky = engine::UI::CreateImage("Background", root, "", Color{0.16f, 0.33f, 0.62f, 1});
    sky.rectTransform().Stretch();
    engine::Image& glow = engine::UI::CreateImage("Glow", root, "glow", Color{0.55f, 0.78f, 1.0f, 0.55f});
    // With both anchors on one point, sizeDelta is the full size of the element and not an offset
    // from its parent's size.
    glow.rectTransform().anchorMin = glow.rectTransform().anchorMax = {0.5f, 0.62f};
    glow.rectTransform().sizeDelta = {1500, 1500};

    engine::Image& coin = engine::UI::CreateImage("Icon", root, "arrow");
    coin.rectTransform().anchorMin = coin.rectTransform().anchorMax = {0.5f, 0.7f};
    coin.rectTransform().sizeDelta = {300, 300};
    engine::Text& title = engine::UI::CreateText("Title", root, "VOLLEY", 230, Color{1.0f, 0.82f, 0.25f, 1});
    title.rectTransform().anchorMin = title.rectTransform().anchorMax = {0.5f, 0.58f};
    title.rectTransform().sizeDelta = {1200, 300};
    title.outlineWidth = 0.08f;
    title.outlineColor = {0.35f, 0.16f, 0.05f, 1};
    title.shadow = true;
    title.shadowOffset = {0, -16};

    engine::Image& track = engine::UI::CreateImage("BarTrack", root, "pill", Color{0.07f, 0.12f, 0.25f, 0.85f});
    track.rectTransform().anchorMin = track.rectTransform().anchorMax = {0.5f, 0.3f};
    track.rectTransform().sizeDelta = {820, 84};
    engine::Image& bar = engine::UI::CreateImage("Bar", track.transform(), "pill", Color{1.0f, 0.78f, 0.2f, 1});
    bar.rectTransform().Stretch(10);
    // As a filled image the bar keeps its full rect and shows only a share of it: a fillAmount of
    // 0.5 draws half the width. It starts at 0, so the track looks empty.
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.fillAmount = 0;
    loader.loadBar = &bar;

    // Must come before Word, because the text is looked up right here, while the canvas is built.
    // A missing word falls back to the English text.
    LocalizationManager::Preload();
    engine::Text& line = engine::UI::CreateText("Loading", root, LocalizationManager::Word("loading").value_or("Loading..."),
                                                60, Color{0.85f, 0.92f, 1.0f, 1});
    line.rectTransform().anchorMin = line.rectTransform().anchorMax = {0.5f, 0.255f};
    line.rectTransform().sizeDelta = {900, 100};
}

}  // namespace content
