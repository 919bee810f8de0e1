/*
 * Scrolls the shop's content by drags and hides entries that stick out of the viewport. A press on
 * an entry goes to its ShopItemButton, which hands it on to the scroll view as BeginDrag and
 * DragTo, so both starting points share one scroll path. LateUpdate judges the entries' visibility
 * again each frame.
 */
#include "rewards/ShopScrollView.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {
float CanvasScale(const engine::Component& c) {
    const auto* canvas = c.gameObject().GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Never zero or negative, since DragTo divides by it.
    return scale > 0 ? scale : 1.0f;
}
}  // namespace

float ShopScrollView::MaxScroll() const {
    const auto* viewport = GetComponent<engine::RectTransform>();
    if (!content || !viewport) return 0;
    return std::max(0.0f, content->size().y - viewport->size().y);
}

void ShopScrollView::ScrollTo(float y) {
    if (content) content->anchoredPosition.y = std::clamp(y, 0.0f, MaxScroll());
}

void ShopScrollView::BeginDrag(engine::Vector2 screen) {
    pressScreen_ = screen;
    pressScroll_ = content ? content->anchoredPosition.y : 0;
}

void ShopScrollView::DragTo(engine::Vector2 screen) {
    // Measured from the press, not from the last event, so returning the finger restores the
    // scroll. At scale 2, 100 pixels up move the content by 50 units.
    ScrollTo(pressScroll_ + (screen.y - pressScreen_.y) / CanvasScale(*this));
}

void ShopScrollView::LateUpdate() {
    Selectable::LateUpdate();
    ShowOnlyWholeEntries();
}

void ShopScrollView::ShowOnlyWholeEntries() {
    const auto* viewport = GetComponent<engine::RectTransform>();
    if (!content || !viewport) return;
    engine::Vector3 view[4];
    viewport->GetWorldCorners(view);
    // Half a unit of slack keeps a rounding error from hiding an entry that just fits.
    const float bottom = std::min(view[0].y, view[2].y) - 0.5f;
    const float top = std::max(view[0].y, view[2].y) + 0.5f;
    for (const auto& child : content->gameObject().children()) {
        const auto* rt = child->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        auto* group = child->GetComponent<engine::CanvasGroup>();
        if (!group) group = child->AddComponent<engine::CanvasGroup>();
        engine::Vector3 corners[4];
        rt->GetWorldCorners(corners);
        const bool inside =
            std::min(corners[0].y, corners[2].y) >= bottom && std::max(corners[0].y, corners[2].y) <= top;
        group->alpha = inside ? 1.0f : 0.0f;
        group->blocksRaycasts = inside;
        group->interactable = inside;
    }
}

void ShopItemButton::OnPress(const engine::PointerEventData& e) {
    Button::OnPress(e);
    dragging_ = false;
    scroll_ = gameObject().GetComponentInParent<ShopScrollView>();
    if (scroll_) scroll_->BeginDrag(e.position);
}

void ShopItemButton::OnDrag(const engine::PointerEventData& e) {
    if (!scroll_) return;
    const engine::Vector2 moved = e.position - e.pressPosition;
    // Stays set once passed, even if the finger returns. A move of exactly 24 pixels is still a
    // tap; at 25 the content catches up the whole distance.
    if (!dragging_ && glm::length(moved) > DRAG_THRESHOLD) dragging_ = true;
    if (dragging_) scroll_->DragTo(e.position);
}

void ShopItemButton::OnRelease(const engine::PointerEventData& e, bool over) {
    // A drag is a scroll, not a tap on the entry.
    Button::OnRelease(e, over && !dragging_);
    dragging_ = false;
}
