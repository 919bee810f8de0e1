#pragma once
// The rectangle of a UI element inside its parent's rectangle: anchors (a
// fraction of the parent), pivot, anchored position and size delta, in canvas
// units with y up. The UI's layout pass turns it into the object's local
// position; moving the Transform directly moves the anchored position along.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Stretch to the parent with these margins (left-bottom, right-top).
    void SetStretch(Vector2 offsetMin = {0, 0}, Vector2 offsetMax = {0, 0});
    // Fixed-size box anchored at one point of the parent.
    void SetAnchored(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt = {0.5f, 0.5f});

    // From the last layout: the rectangle in this object's local space
    // (relative to its pivot) and its size.
    Rect rect() const { return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y}; }
    Vector2 size() const { return size_; }
    // Corners in world space (for overlays: screen pixels), bottom-left first, clockwise.
    void GetWorldCorners(Vector3 corners[4]) const;
    Vector3 WorldCenter() const;

    // Places this rectangle inside `parent` (the parent's local rect). The UI
    // layout pass calls it parent first.
    void ApplyLayout(const Rect& parent);
    // The canvas root's size, which the canvas sets instead of a parent.
    void SetRootSize(Vector2 size) { size_ = size; }

private:
    Vector2 size_{100, 100};
    Vector2 writtenLocal_{0, 0};
    bool written_ = false;
};

}  // namespace engine
