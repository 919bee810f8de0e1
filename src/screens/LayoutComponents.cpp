/*
 * Fits objects to the screen by reading a camera or a reference rectangle. Anchor3D does this once
 * in Start, the coin anchor and the grid when called, and the canvas sizers and the cursor every
 * frame. A missing reference or camera leads to an early return or a fallback value.
 */
#include "screens/LayoutComponents.h"

#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {
// Height over width, so portrait screens give values above 1: 1080x1920 gives 1.78. The fallback
// is the same 16:9 portrait shape, and the width check prevents a division by zero.
float RatioOf(const engine::Camera* camera) {
    if (!camera || camera->pixelWidth() <= 0) return 16.0f / 9.0f;
    return static_cast<float>(camera->pixelHeight()) / static_cast<float>(camera->pixelWidth());
}
}  // namespace

void Anchor3D::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Vector3 screen = Pos16x9;
    // For the right side, x is an inset from the right edge: 100 on a 1080 pixel wide screen
    // becomes 980. Calculate applies the same mirroring in reverse.
    if (Side == SideEnum::Right) screen.x = static_cast<float>(camera->pixelWidth()) - screen.x;
    const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
    engine::Vector3 p = transform().position();
    p.x = world.x;
    transform().SetPosition(p);
}

void Anchor3D::Calculate() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    Pos16x9 = camera->WorldToScreenPoint(transform().position());
    if (Side == SideEnum::Right) Pos16x9.x = static_cast<float>(camera->pixelWidth()) - Pos16x9.x;
}

void AnchorCoinCanvas::Awake() {
    SharedInstance = this;
    if (!CoinTransform) CoinTransform = &transform();
}

engine::Vector3 AnchorCoinCanvas::CounterWorldPoint(const engine::Vector3& from) const {
    if (!CoinTransform) return from;
    auto* rect = CoinTransform->gameObject().GetComponent<engine::RectTransform>();
    engine::Camera* camera = engine::Camera::main();
    if (!rect || !camera) return CoinTransform->position();
    const engine::Vector2 screen = engine::UiSystem::Get().LocalToScreen(*rect, rect->rect().center());
    // Reusing the depth of `from` keeps the target on its depth plane, so under a perspective
    // camera it still lines up with the counter.
    const float depth = camera->WorldToScreenPoint(from).z;
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

void AutoScale3DCanvas::Update() {
    if (!referenceRT || !myRT) return;
    myRT->sizeDelta.x = referenceRT->size().x;
}

void WorldSpaceCanvasScaler::Update() {
    if (!cv || !rt) return;
    engine::Camera* camera = cv->worldCamera ? cv->worldCamera.get() : engine::Camera::main();
    if (!camera) return;
    const float aspect = camera->aspect();
    if (aspect == currentAspect) return;
    currentAspect = aspect;
    // orthographicSize is half the view height: size 5 at aspect 0.5 gives a 5 by 10 rectangle.
    const float size = camera->orthographicSize;
    rt->sizeDelta = {2 * size * aspect, 2 * size};
}

void GameCanvas::SetupGrid(int numberOfItems) {
    if (!grid) return;
    const float r = RatioOf(gameCamera.get());
    float horizontal = 0;
    // Bounds are exclusive and tested from tallest down: 1.78 gets 0.6, exactly 2 also gets 0.6,
    // and 1.2 or less keeps 0.
    if (r > 2) {
        horizontal = 0.4f;
    } else if (r > 1.5f) {
        horizontal = 0.6f;
    } else if (r > 1.2f) {
        horizontal = 0.8f;
    }
    grid->spacing = {horizontal, numberOfItems < 9 ? 3.0f : 2.4f};
}

void Cursor::Update() {
    if (!mainCamera) return;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    transform().SetPosition(mainCamera->ScreenToWorldPoint({pointer.x, pointer.y, z}));
}
