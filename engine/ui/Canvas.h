#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

// Root of a screen-space UI tree: its RectTransform covers the screen, scaled so the canvas is
// `referenceResolution` units across (by default it matches the width: a 1242-wide portrait
// phone layout keeps its proportions on any screen). Children draw in tree order (later
// siblings on top); canvases draw in increasing sortingOrder over the 3D scene. A disabled
// Canvas component neither draws nor takes touches. Canvases below another canvas are plain
// groups of it.
//
//   auto& canvasObject = engine::Runtime::CreateObject("Canvas");
//   canvasObject.AddComponent<engine::Canvas>();            // adds the RectTransform
//   auto& panel = engine::UI::CreateElement("Panel", canvasObject.transform());
//   panel.AddComponent<engine::Image>().sprite = engine::UIAtlas::Get("panel");
class Canvas final : public Component {
public:
    Vector2 referenceResolution{1242, 2688};
    float matchWidthOrHeight = 0;  // 0: scale by width, 1: by height, between: log blend
    int sortingOrder = 0;

    void Awake() override;
    void OnDestroy() override;

    float scaleFactor() const;  // screen pixels per canvas unit
    RectTransform& rectTransform() const;
    bool IsRoot() const;  // no canvas above it

    // Root canvases in draw order (increasing sortingOrder, then creation); the list is kept,
    // not made per call.
    static const std::vector<Canvas*>& RootCanvases();
};

// Fades a subtree and switches its touches off without touching each element.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;   // buttons below react
    bool blocksRaycasts = true; // false: nothing below is hit
};

}  // namespace engine
