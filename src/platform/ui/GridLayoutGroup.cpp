/*
 * Places the active children that have a RectTransform into equal cells, overwriting their
 * anchors, size and position on each pass. PreLayout collects the children, asks GridSize for the
 * grid's dimensions, aligns the whole block inside the padding, then turns each child's index into
 * a cell. Child order therefore decides the placement.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::GridSize(int count, int& columns, int& rows) const {
    const auto* rt = GetComponent<RectTransform>();
    const float width = rt ? rt->size().x : 0;
    const int n = std::max(count, 1);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = std::max(constraintCount, 1);
        // Rounds up so a partly filled row still counts: 7 children in 3 columns give (7 + 2) / 3
        // = 3 rows.
        rows = (n + columns - 1) / columns;
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = std::max(constraintCount, 1);
        columns = (n + rows - 1) / rows;
    } else {
        const float avail = width - padding.x - padding.y;
        // The last column needs no gap after it, so one spacing is added before dividing: 320
        // available with 100 wide cells and spacing 10 gives 330 / 110 = 3 columns. The 0.001
        // keeps float error from losing a column that fits exactly.
        columns = std::max(1, int(std::floor((avail + spacing.x + 0.001f) / std::max(cellSize.x + spacing.x, 1e-3f))));
        columns = std::min(columns, n);
        rows = (n + columns - 1) / columns;
    }
}

void GridLayoutGroup::PreLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*>& items = items_;
    items.clear();
    for (const auto& child : gameObject().children())
        if (child->activeSelf())
            if (auto* rt = child->GetComponent<RectTransform>()) items.push_back(rt);
    if (items.empty()) return;
    int columns = 1, rows = 1;
    GridSize(int(items.size()), columns, rows);
    const Vector2 block(columns * cellSize.x + (columns - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
    const Vector2 size = self->size();
    const Vector2 avail(size.x - padding.x - padding.y, size.y - padding.z - padding.w);
    // Relies on the anchor values running row by row, three to a row: value 5 gives col 2, row 1,
    // so the block takes all the spare width and half the spare height.
    const int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
    const Vector2 offset((avail.x - block.x) * 0.5f * float(col), (avail.y - block.y) * 0.5f * float(row));
    const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (size_t i = 0; i < items.size(); ++i) {
        int c, r;
        if (startAxis == GridAxis::Horizontal) {
            c = int(i) % columns;
            r = int(i) / columns;
        } else {
            r = int(i) % rows;
            c = int(i) / rows;
        }
        // Mirrors the index within the full grid, so a short last row hugs the right edge.
        if (fromRight) c = columns - 1 - c;
        if (fromBottom) r = rows - 1 - r;
        // Top-left of the cell, measured from the parent's top-left corner.
        const float x = padding.x + offset.x + float(c) * (cellSize.x + spacing.x);
        const float y = padding.z + offset.y + float(r) * (cellSize.y + spacing.y);
        RectTransform* rt = items[i];
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = cellSize;
        // The anchor is the parent's top-left corner and y points up, hence the minus sign. The
        // position is that of the pivot: a 100x100 cell at x 0, y 0 with a centred pivot lands at
        // (50, -50).
        rt->anchoredPosition = {x + rt->pivot.x * cellSize.x, -(y + (1 - rt->pivot.y) * cellSize.y)};
    }
}

}  // namespace engine
