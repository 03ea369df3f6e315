/*
 * Turns a group's rect into anchors, sizes and positions for its active children. Both Arrange
 * methods walk the children twice through ForChildren: first to count or measure, because the
 * block's alignment depends on its full size, then to place them. Place overwrites a child's
 * anchors, sizeDelta and anchoredPosition but keeps its pivot.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Calls fn for every active child with a RectTransform, in child order.
template <class F>
void ForChildren(const Component& group, F&& fn) {
    for (Transform* child : group.transform().Children()) {
        GameObject& c = child->gameObject();
        if (!c.activeSelf() || c.IsDestroying()) continue;
        if (RectTransform* rt = c.GetComponent<RectTransform>()) fn(*rt);
    }
}

// Places a child's top-left corner at `topLeft` (parent-local units) with `size`.
void Place(RectTransform& rt, const Rect& parent, Vector2 topLeft, Vector2 size) {
    // With both anchors on the parent's top-left corner, sizeDelta is the child's size itself.
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.sizeDelta = size;
    const Vector2 anchorPoint{parent.x, parent.yMax()};
    // anchoredPosition places the pivot, not the corner: a centred pivot on a 100 by 40 child adds
    // (50, -20).
    rt.anchoredPosition = topLeft - anchorPoint + Vector2(rt.pivot.x * size.x, -(1 - rt.pivot.y) * size.y);
}

}  // namespace

void LayoutGroup::Rebuild() {
    if (const RectTransform* rt = GetComponent<RectTransform>()) Arrange(rt->rect());
}

void VerticalLayoutGroup::Arrange(const Rect& rect) {
    const float innerW = rect.width - padding.x - padding.z;
    float total = 0;
    int count = 0;
    ForChildren(*this, [&](RectTransform& rt) {
        total += rt.sizeDelta.y;
        ++count;
    });
    if (count == 0) return;
    total += spacing * static_cast<float>(count - 1);
    const float innerH = rect.height - padding.y - padding.w;
    // The free height goes above the block by 1 - childAlignment.y: 300 high, 100 used and an
    // alignment of 0.5 start 100 below the top. It is negative when the children overflow, which
    // lifts the block past the top for alignments below 1.
    float y = rect.yMax() - padding.w - (innerH - total) * (1 - childAlignment.y);
    ForChildren(*this, [&](RectTransform& rt) {
        // A stretched child's own height is its sizeDelta, whatever its anchors were.
        const float h = rt.sizeDelta.y;
        const float w = childControlWidth ? innerW : rt.sizeDelta.x;
        const float x = rect.x + padding.x + (innerW - w) * childAlignment.x;
        Place(rt, rect, {x, y}, {w, h});
        y -= h + spacing;
    });
}

void GridLayoutGroup::Arrange(const Rect& rect) {
    const float innerW = rect.width - padding.x - padding.z;
    int columns = constraintCount;
    // n columns have n - 1 gaps, so one gap is added before dividing: 320 wide with cells of 100
    // and gaps of 10 gives 330 / 110 = 3. The minimum of one keeps the row count from dividing by
    // zero.
    if (columns <= 0)
        columns = std::max(1, static_cast<int>(std::floor((innerW + cellSpacing.x) / (cellSize.x + cellSpacing.x))));
    int count = 0;
    ForChildren(*this, [&](RectTransform&) { ++count; });
    if (count == 0) return;
    const int rows = (count + columns - 1) / columns;
    // With fewer children than columns the block is just as wide as the cells in use, so it aligns
    // by what shows.
    const int usedColumns = std::min(columns, count);
    const float blockW = static_cast<float>(usedColumns) * cellSize.x + static_cast<float>(usedColumns - 1) * cellSpacing.x;
    const float blockH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * cellSpacing.y;
    const float innerH = rect.height - padding.y - padding.w;
    const float left = rect.x + padding.x + (innerW - blockW) * childAlignment.x;
    const float top = rect.yMax() - padding.w - (innerH - blockH) * (1 - childAlignment.y);
    int i = 0;
    ForChildren(*this, [&](RectTransform& rt) {
        const int col = i % columns, row = i / columns;
        Place(rt, rect,
              {left + static_cast<float>(col) * (cellSize.x + cellSpacing.x),
               top - static_cast<float>(row) * (cellSize.y + cellSpacing.y)},
              cellSize);
        ++i;
    });
}

}  // namespace engine
