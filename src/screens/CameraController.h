#pragma once
// The game camera: home pose captured on the first frame and restored on
// every READY, the per-level background colour and pose, and zoom helpers
// that fit a row of items to screens of any shape.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace engine {
class Camera;
}

class CameraController : public engine::Component {
public:
    static inline engine::Ref<CameraController> SharedInstance;

    engine::Ref<engine::Camera> myCamera;
    engine::Vector3 originPos{0, 0, 0};
    engine::Vector3 originRotation{0, 0, 0};
    float distanceFromCamera = 10;
    float yzFactor = 1;
    float frustumHeight = 0;
    float frustumWidth = 0;

    void Awake() override;
    void Start() override;

    void Reset();
    void SetCameraColor(const engine::Color& cl, float duration);
    void SetCamera(const engine::Vector3& position, const engine::Vector3& rotation, float duration);
    void SetZoomForOrthographicCamera(float leftEdge, float rightEdge, int numberOfItems);
    void SetZoomForPerspectiveCamera(const engine::Vector3& minPoint, const engine::Vector3& maxPoint);
    engine::Routine MoveAnimation(std::function<void()> midleMoveCallback, std::function<void()> finishMoveCallback);

    // Screen shape r = pixel height / pixel width of the camera.
    float ScreenRatio() const;
    static float OrthographicMargin(float r, int numberOfItems);
    static float PerspectiveMargin(float r);
};
