/*
 * Shows the chosen option in a caption and opens a pick list on its own canvas when clicked. Show
 * builds the canvas, a full-size blocker and one button per option; choosing an item or tapping
 * the blocker ends in Hide, which destroys the whole canvas. Value changes pass through
 * SetValueWithoutNotify, which clamps and refreshes the caption, except that ClearOptions resets
 * the value itself.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {
constexpr int kListOrder = 30000;  // above every other canvas
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

// The value drops to 0 without running onValueChanged.
void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int v) {
    // With three options, 7 becomes 2 and -1 becomes 0.
    value = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    const int before = value;
    SetValueWithoutNotify(v);
    // Compares after clamping, so asking for 7 while the last of three options is chosen runs no
    // listener.
    if (value != before) onValueChanged.Run(value);
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    // Clamps again, so a value outside the list still reads an existing option.
    captionText->text = options.empty() ? "" : options[static_cast<size_t>(std::clamp(value, 0, static_cast<int>(options.size()) - 1))];
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (isExpanded()) Hide();
    else Show();
}

void Dropdown::Hide() {
    // Destroying the canvas takes the blocker and items with it, so the item list is only cleared.
    if (list) Runtime::Destroy(*list);
    list = nullptr;
    itemObjects.clear();
}

void Dropdown::Show() {
    if (isExpanded() || options.empty()) return;
    GameObject& canvasObject = UI::CreateCanvas("DropdownList", kListOrder);
    list = &canvasObject;
    RectTransform& root = *canvasObject.GetComponent<RectTransform>();
    // A tap beside the list closes it.
    Button& blocker = UI::CreateButton("Blocker", canvasObject.transform(), "", Color{0, 0, 0, 0.25f}, "");
    blocker.pressAnimation = false;
    blocker.GetComponent<RectTransform>()->Stretch();
    blocker.onClick.Add([this] { Hide(); });

    // Under the field when it fits, in as many columns as the screen's height needs.
    const Rect screen = root.rect();
    const auto corners = GetComponent<RectTransform>()->GetWorldCorners();
    const float scale = canvasObject.GetComponent<Canvas>()->scaleFactor();
    // Moves the origin from the screen's corner to its centre and divides pixels by the scale to
    // get canvas units.
    const Vector2 lowerLeft = (corners[0] - Vector2(Screen::width * 0.5f, Screen::height * 0.5f)) / scale;
    const float width = std::max((corners[3].x - corners[0].x) / scale, 300.0f);
    // At least one item's height, even when the field sits at the bottom of the screen.
    const float room = std::max(lowerLeft.y - screen.y - 40, itemHeight);
    const int n = static_cast<int>(options.size());
    const int rows = std::max(1, std::min(n, static_cast<int>(room / itemHeight)));
    // Division rounded up: 10 options with room for 3 rows need (10 + 2) / 3 = 4 columns.
    const int columns = (n + rows - 1) / rows;
    const float columnWidth = std::min(width, (screen.width - 40) / static_cast<float>(columns));

    Image& panel = UI::CreateImage("List", canvasObject.transform(), "panel", Color{1, 1, 1, 1});
    RectTransform& prt = panel.rectTransform();
    // The pivot is the upper left corner, so the panel hangs down from the field's lower edge. The
    // extra 24 in its size is the grid's padding of 12 on both sides.
    prt.pivot = {0, 1};
    prt.sizeDelta = {columnWidth * static_cast<float>(columns) + 24, itemHeight * static_cast<float>(rows) + 24};
    const float left = std::clamp(lowerLeft.x, screen.x + 10, screen.xMax() - prt.sizeDelta.x - 10);
    prt.anchoredPosition = {left, lowerLeft.y};
    auto& grid = panel.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {columnWidth, itemHeight};
    grid.constraintCount = columns;
    grid.padding = {12, 12, 12, 12};
    grid.childAlignment = {0, 1};
    for (int i = 0; i < n; ++i) {
        const bool chosen = i == value;
        Button& item = UI::CreateButton("Item", panel.transform(), options[static_cast<size_t>(i)],
                                        chosen ? Color{0.86f, 0.93f, 1, 1} : Color{1, 1, 1, 1}, "");
        item.pressAnimation = false;
        if (Text* label = item.GetComponentInChildren<Text>()) {
            label->color = Color{0.15f, 0.15f, 0.2f, 1};
            label->outlineWidth = 0;
            label->alignment = TextAnchor::MiddleLeft;
            label->rectTransform().Stretch(16);
            label->fontSizeMax = itemHeight * 0.5f;
        }
        // The index is captured by value because the loop variable is gone by the time of a tap.
        // Listeners run before the list closes.
        item.onClick.Add([this, i] {
            SetValue(i);
            Hide();
        });
        itemObjects.emplace_back(&item.gameObject());
    }
    grid.Rebuild();
}

}  // namespace engine
