#pragma once
// Arranges the active children in a grid of equal cells.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Font.h"
#include "platform/ui/Layout.h"

namespace engine {

class RectTransform;

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public Component, public LayoutController {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Vector4 padding{0, 0, 0, 0};  // left, right, top, bottom
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void PreLayout() override;
    // Columns and rows for `count` children at the current size.
    void GridSize(int count, int& columns, int& rows) const;

private:
    std::vector<RectTransform*> items_;  // reused: layout runs every frame
};

}  // namespace engine
