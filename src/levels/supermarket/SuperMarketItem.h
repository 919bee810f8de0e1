#pragma once
// One good of a supermarket batch, made from an item template
// ("Levels/Prefabs/supermarket/items/N"). The player drags it (only while the
// till lets it: canDrag) from the counter to the scanner and later into the
// cart; while held it lifts one unit toward the camera. Where it was dropped
// is the controller's business (OnDrop).
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace engine {
struct Gesture;
}

class SuperMarketItem : public engine::Component {
public:
    static constexpr float LIFT = 1.0f;
    static constexpr float LIFT_TIME = 0.3f;
    static constexpr float CORRECT_TIME = 0.3f;
    static constexpr float UNDO_TIME = 0.3f;
    static constexpr float TO_CART_TIME = 0.7f;
    static constexpr float CART_SIDE_OFFSET = 0.4f;

    std::function<void(SuperMarketItem&)> OnDrop;
    std::string TaskString;
    float Price = 0;
    std::string Description;
    engine::Vector3 deltaPos{0, 0, 0};
    engine::Ref<engine::GameObject> goToCompare;
    engine::Vector3 startPosition{0, 0, 0};
    engine::TweenHandle tween;
    float defaultZ = 0;
    bool canDrag = false;

    void Awake() override { goToCompare = &gameObject(); }
    void Start() override;
    void OnDestroy() override;

    void Init(std::function<void(SuperMarketItem&)> onDropEvent);
    // The callback, when given, runs at once (not when the move ends).
    void CorrectPosition(const engine::Vector3& position, const std::function<void()>& finishCallback);
    void UndoPosition();
    void DropToCart(const engine::Vector3& carPosition, int itemIndex);
    void StopDrag(bool shouldStop) { canDrag = !shouldStop; }

    void On_DragStart(const engine::Gesture& gesture);
    void On_Drag(const engine::Gesture& gesture);
    void On_DragEnd(const engine::Gesture& gesture);

    // Where the good in queue place `itemIndex` rests in a cart whose base point is `carPosition`.
    static engine::Vector3 CartSpot(const engine::Vector3& carPosition, int itemIndex);

private:
    bool Picked(const engine::Gesture& gesture) const;
    engine::Connection dragStartConn_, dragConn_, dragEndConn_;
};
