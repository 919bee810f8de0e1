#pragma once
// The route of a car, drawn with the finger. A touch on the car starts a new
// line; dragging over the road adds a point whenever the pointer has moved
// more than minPixelMove pixels; letting go hands a line longer than
// minLineLength to OnFinishDraw (the drive). Every car reads the pointer
// itself; a touch on another car is left to that car, and a touch on bare
// road adds that point to every car's line (without a redraw).
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/lines/VectorLine.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderComponentTypes.h"

class CarDraw : public engine::Component {
public:
    static constexpr const char* CAP_STYLE = "RoundCap";
    static constexpr const char* LINE_NAME = "DrawnLine3D";
    static constexpr float RAY_LENGTH = 100.0f;
    static constexpr float POINT_LIFT = 0.15f;  // points after the first sit this much higher
    // Room kept for a route drawn point by point (it grows past this if needed).
    static constexpr size_t ROUTE_POINTS = 256;

    std::function<void()> OnFinishDraw;
    std::shared_ptr<engine::Texture> capLineTex;  // empty: the generated line body
    std::shared_ptr<engine::Texture> capTex;      // empty: the generated round cap
    engine::LayerMaskValue roadLayerMask;
    engine::LayerMaskValue carLayerMask;
    int minPixelMove = 5;
    float minLineLength = 0.5f;
    float capLineWidth = 30;
    std::unique_ptr<engine::lines::VectorLine> line;
    engine::Vector3 previousPosition{0};
    int sqrMinPixelMove = 25;
    std::optional<engine::RaycastHit> hit;
    bool canDrag = false;

    engine::lines::VectorLine* Line() const { return line.get(); }

    void Awake() override;
    void Update() override;
    // The line is an object of its own: it goes and comes back with the car
    // (a level put away keeps its objects for a moment before they are destroyed).
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Init(const engine::Color& lineColor);
    void Reset();
    // A ray from the main camera through the pointer against `layerMask`; the result lands in `hit`.
    bool IsTouching(unsigned layerMask);

private:
    void RegisterCapStyle();
    bool HitThisCar() const;
    engine::Color lineColor_ = engine::Color::White();
};
