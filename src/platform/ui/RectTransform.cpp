/*
 * Turns anchors, pivot and offsets into a size and a local position, given the parent's rectangle.
 * Parents must be laid out first, since a child's result depends on the parent's size. The corner
 * and center queries use the size from the last layout.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

namespace engine {

void RectTransform::SetStretch(Vector2 offsetMin, Vector2 offsetMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // Margins of 10 on all sides are offsets (10, 10) and (-10, -10), so sizeDelta is (-20, -20)
    // and a 100-unit parent leaves 80. The current pivot is used below, so set it first.
    sizeDelta = offsetMax - offsetMin;
    // The pivot moves with the margins, weighted by where it sits.
    anchoredPosition = Vector2(offsetMin.x * (1 - pivot.x) + offsetMax.x * pivot.x,
                               offsetMin.y * (1 - pivot.y) + offsetMax.y * pivot.y);
}

void RectTransform::SetAnchored(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
}

void RectTransform::ApplyLayout(const Rect& parent) {
    const Vector2 aMin = parent.min() + anchorMin * parent.size();
    const Vector2 aMax = parent.min() + anchorMax * parent.size();
    // Oversized margins give a size of zero, never a negative one.
    size_ = glm::max(aMax - aMin + sizeDelta, Vector2(0));
    Transform& t = transform();
    Vector3 local = t.localPosition();
    // Someone moved the Transform since the last layout: keep that move.
    if (written_ && (local.x != writtenLocal_.x || local.y != writtenLocal_.y))
        anchoredPosition += Vector2(local.x, local.y) - writtenLocal_;
    const Vector2 reference = aMin + (aMax - aMin) * pivot;
    const Vector2 p = reference + anchoredPosition;
    if (local.x != p.x || local.y != p.y) t.SetLocalPosition({p.x, p.y, local.z});
    // Remembered so that the next layout can tell an outside move from its own: if x was written
    // as 0 and is now 5, anchoredPosition.x grows by 5.
    writtenLocal_ = p;
    written_ = true;
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const Matrix4& m = transform().localToWorldMatrix();
    corners[0] = Vector3(m * Vector4(r.x, r.y, 0, 1));
    corners[1] = Vector3(m * Vector4(r.x, r.y + r.height, 0, 1));
    corners[2] = Vector3(m * Vector4(r.x + r.width, r.y + r.height, 0, 1));
    corners[3] = Vector3(m * Vector4(r.x + r.width, r.y, 0, 1));
}

Vector3 RectTransform::WorldCenter() const {
    const Vector2 c = rect().center();
    return Vector3(transform().localToWorldMatrix() * Vector4(c, 0, 1));
}

}  // namespace engine
