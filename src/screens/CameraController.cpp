/*
 * Moves, tints and zooms the game camera. Start records the home pose that Reset returns to and
 * the z/y ratio that the perspective zoom keeps. The zoom methods widen the view until a row of
 * items plus a margin chosen from the screen shape fits. MoveAnimation is a routine that slides
 * the camera out on one side and back in from the other.
 */
#include "screens/CameraController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

using engine::Tween;

void CameraController::Awake() {
    SharedInstance = this;
    if (!myCamera) myCamera = GetComponent<engine::Camera>();
}

// Has to run before Reset is used; until then the origin fields hold zeros and Reset would move
// the camera there.
void CameraController::Start() {
    originPos = transform().localPosition();
    originRotation = transform().localEulerAngles();
    // A camera at y 0 has no viewing line to keep; leave the factor at 1.
    yzFactor = originPos.y != 0 ? originPos.z / originPos.y : 1.0f;
}

void CameraController::Reset() {
    // A SetCamera move still running would otherwise keep overwriting the restored pose.
    Tween::KillTweensOf(transform());
    transform().SetLocalPosition(originPos);
    transform().SetLocalEulerAngles(originRotation);
}

void CameraController::SetCameraColor(const engine::Color& cl, float duration) {
    if (!myCamera) return;
    if (duration <= 0) {
        myCamera->backgroundColor = cl;
        return;
    }
    engine::Ref<engine::Camera> cam(myCamera);
    Tween::Value<engine::Color>(
        engine::Ref<engine::Object>(myCamera.get()), [cam] { return cam ? cam->backgroundColor : engine::Color{}; },
        [cam](engine::Color c) {
            if (cam) cam->backgroundColor = c;
        },
        cl, duration);
}

void CameraController::SetCamera(const engine::Vector3& position, const engine::Vector3& rotation, float duration) {
    if (duration <= 0) {
        transform().SetLocalPosition(position);
        transform().SetLocalEulerAngles(rotation);
        return;
    }
    Tween::LocalMove(transform(), position, duration);
    Tween::LocalRotate(transform(), rotation, duration);
}

float CameraController::ScreenRatio() const {
    if (!myCamera || myCamera->pixelWidth() <= 0) return 16.0f / 9.0f;
    return static_cast<float>(myCamera->pixelHeight()) / static_cast<float>(myCamera->pixelWidth());
}

// The tallest shape is tested first, so the order of the limits matters. A 1080 x 1920 screen has
// r = 1.78 and gets 2.5 for 5 items or 4 for 10; a square screen gets 0.
float CameraController::OrthographicMargin(float r, int n) {
    if (r > 2) return n < 9 ? 2.5f : 3.0f;
    if (r > 1.5f) return n < 9 ? 2.5f : 4.0f;
    if (r > 1.2f) return n < 9 ? 4.5f : 6.5f;
    return 0;
}

float CameraController::PerspectiveMargin(float r) {
    if (r > 1.5f) return 1;
    if (r > 1.2f) return 4;
    return 0;
}

void CameraController::SetZoomForOrthographicCamera(float leftEdge, float rightEdge, int numberOfItems) {
    if (!myCamera) return;
    const float m = OrthographicMargin(ScreenRatio(), numberOfItems);
    // Half the wanted width divided by the aspect gives the half height. Edges -3 and 3 with
    // margin 2.5 and aspect 0.5625 give 8.5 / 0.5625 * 0.5, about 7.56.
    const float size = (std::fabs(leftEdge) + std::fabs(rightEdge) + m) * (1.0f / myCamera->aspect()) * 0.5f;
    engine::Ref<engine::Camera> cam(myCamera);
    Tween::To([cam] { return cam ? cam->orthographicSize : 0.0f; },
              [cam](float v) {
                  if (cam) cam->orthographicSize = v;
              },
              size, 0.5f)
        .SetTarget(engine::Ref<engine::Object>(myCamera.get()));
}

void CameraController::SetZoomForPerspectiveCamera(const engine::Vector3& minPoint, const engine::Vector3& maxPoint) {
    if (!myCamera) return;
    const float required = std::fabs(minPoint.x) + std::fabs(maxPoint.x) + 1 + PerspectiveMargin(ScreenRatio());
    const float halfFov = myCamera->fieldOfView * 0.5f * 3.14159265f / 180.0f;
    const float aspect = myCamera->aspect();
    // The search starts at distanceFromCamera and only moves outward, so a narrow row never brings
    // the camera closer. With a 60 degree field of view and aspect 0.5625, distance 10 shows about
    // 6.5 units; a required 8 is reached near 12.4.
    float d = distanceFromCamera;
    auto widthAt = [&](float dist) { return 2 * std::fabs(dist) * std::tan(halfFov) * aspect; };
    // Bounded so a degenerate camera (zero field of view) cannot loop for ever.
    for (int step = 0; widthAt(d) < required && step < 100000; ++step) d += 0.1f;
    frustumWidth = widthAt(d);
    frustumHeight = aspect > 0 ? frustumWidth / aspect : 0;
    engine::Vector3 p = transform().localPosition();
    p.z = -d;
    // Keeps the camera on its original line: a home of y 5, z -10 gives yzFactor -2, so d = 12.4
    // puts it at z -12.4, y 6.2.
    p.y = yzFactor != 0 ? -d / yzFactor : p.y;
    transform().SetLocalPosition(p);
}

engine::Routine CameraController::MoveAnimation(std::function<void()> midleMoveCallback,
                                                std::function<void()> finishMoveCallback) {
    // The starting x is remembered because the jump to -8 below loses it. The middle callback runs
    // while the camera stands at x 8, before that jump, and the whole routine takes about one
    // second.
    const float x = transform().localPosition().x;
    co_await engine::Wait::Seconds(0.2f);
    Tween::LocalMoveX(transform(), 8, 0.4f).SetEase(engine::Ease::Linear);
    co_await engine::Wait::Seconds(0.4f);
    if (midleMoveCallback) midleMoveCallback();
    engine::Vector3 p = transform().localPosition();
    p.x = -8;
    transform().SetLocalPosition(p);
    co_await engine::Wait::EndOfFrame();
    Tween::LocalMoveX(transform(), x, 0.4f).SetEase(engine::Ease::Linear);
    co_await engine::Wait::Seconds(0.4f);
    if (finishMoveCallback) finishMoveCallback();
}
