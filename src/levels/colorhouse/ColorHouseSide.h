#pragma once
// One wall of the house: where the roller starts on it, how the house turns
// to show it, and its cells (every ColorHousePaintable below it, in hierarchy
// order, collected when the wall is created).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class ColorHousePaintable;

class ColorHouseSide : public engine::Component {
public:
    engine::Vector3 PaintBrushPosition{0, 0, 0};
    engine::Vector3 Rotation{0, 0, 0};
    std::vector<engine::Ref<ColorHousePaintable>> PaintablePositions;

    void Awake() override;
    void CollectCells();
    bool AllPainted() const;
};
