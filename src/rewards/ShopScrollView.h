#pragma once
// The shop's scrolling grid: dragging anywhere over the viewport, also on an
// entry, moves the content up and down within its height. The engine has no
// clipping mask, so entries not wholly inside the viewport are faded out and
// cannot be tapped.
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/ui/Selectable.h"

namespace engine {
class RectTransform;
}

class ShopScrollView : public engine::Selectable {
public:
    engine::Ref<engine::RectTransform> content;  // anchored at the viewport's top, scrolled by its anchored y

    void OnPress(const engine::PointerEventData& e) override { BeginDrag(e.position); }
    void OnDrag(const engine::PointerEventData& e) override { DragTo(e.position); }
    void LateUpdate() override;

    void BeginDrag(engine::Vector2 screen);
    void DragTo(engine::Vector2 screen);
    // How far the content can move up, in canvas units (0 when it fits).
    float MaxScroll() const;
    void ScrollTo(float y);

private:
    void ShowOnlyWholeEntries();
    engine::Vector2 pressScreen_{0, 0};
    float pressScroll_ = 0;
};

// The button of a shop entry inside a ShopScrollView: a press that moves
// further than DRAG_THRESHOLD pixels scrolls the grid and does not click.
class ShopItemButton : public engine::Button {
public:
    static constexpr float DRAG_THRESHOLD = 24;

    void OnPress(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnRelease(const engine::PointerEventData& e, bool over) override;

private:
    engine::Ref<ShopScrollView> scroll_;
    bool dragging_ = false;
};
