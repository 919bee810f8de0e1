#pragma once
// Small components that keep the picture right on screens of any shape.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/math/Math.h"

namespace engine {
class Camera;
class Canvas;
class GridLayoutGroup;
class RectTransform;
}  // namespace engine

enum class SideEnum { Left = 0, Right = 1, Top = 2, Bottom = 3 };

// Places its object at a fixed distance from a screen edge (x only).
class Anchor3D : public engine::Component {
public:
    engine::Vector3 Pos16x9{0, 0, 10};  // screen point in pixels and a depth
    SideEnum Side = SideEnum::Left;

    void Start() override;
    void Calculate();  // authoring: Pos16x9 from where the object is now
};

// Publishes where the coin counter sits in the overlay.
class AnchorCoinCanvas : public engine::Component {
public:
    static inline engine::Ref<AnchorCoinCanvas> SharedInstance;
    // The counter's image in the HUD (or a world object standing for it).
    engine::Ref<engine::Transform> CoinTransform;
    void Awake() override;

    // The world point the main camera shows under the counter, as far from
    // the camera as `from` is: where something at `from` flies to land on the
    // counter on any screen shape. An overlay's positions are pixels, not
    // world points. `from` itself when there is no counter; the counter's own
    // position when it is a world object or there is no camera.
    engine::Vector3 CounterWorldPoint(const engine::Vector3& from) const;
};

// Keeps myRT as wide as referenceRT.
class AutoScale3DCanvas : public engine::Component {
public:
    engine::Ref<engine::RectTransform> referenceRT, myRT;
    void Update() override;
};

// Sizes a world-space overlay to exactly fill an orthographic camera's view.
class WorldSpaceCanvasScaler : public engine::Component {
public:
    engine::Ref<engine::Canvas> cv;
    engine::Ref<engine::RectTransform> rt;
    float currentAspect = 0;
    void Update() override;
};

// Grid spacing by screen shape.
class GameCanvas : public Singleton<GameCanvas> {
public:
    engine::Ref<engine::GridLayoutGroup> grid;
    engine::Ref<engine::Camera> gameCamera;
    void SetupGrid(int numberOfItems);
};

// Follows the pointer at depth z.
class Cursor : public engine::Component {
public:
    engine::Ref<engine::Camera> mainCamera;
    float z = 10;
    void Update() override;
};

// Marks the player's avatar object (read by the coin pick-up).
class PlayerController : public engine::Component {};
