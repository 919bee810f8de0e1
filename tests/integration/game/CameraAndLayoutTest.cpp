// The game camera and the components that fit the picture to the screen's
// shape, on the real scene's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/GameController.h"
#include "levels/shared/CoinController.h"
#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTestDriver.h"
#include "screens/CameraController.h"
#include "screens/LayoutComponents.h"
#include "support/GameFixture.h"

using engine::Vector3;
using testsupport::GameFixture;

namespace {

// Boots the real scene, changes a camera pose, a layout setting or the screen size, and measures
// the result in world units or in screen pixels. Where a component works per frame, the test runs
// one or two frames before measuring; where the effect must be immediate, it measures straight
// after the call. The screen size is static state shared by the whole process, so the tests that
// change it set it back to 1080 by 1920 at the end. Expected values are worked out from that
// portrait shape unless a test sets another.
class CameraAndLayout : public GameFixture {};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

}  // namespace

TEST_F(CameraAndLayout, NextReadyRestoresTheHomePoseAtOnce) {
    H().BootToReady();
    CameraController& camera = *CameraController::SharedInstance;
    const Vector3 home = camera.transform().localPosition();
    ExpectNear(camera.originPos, home);
    // The factor is the slope of the line from the origin to the home position, and the zoom test
    // relies on it.
    EXPECT_NEAR(camera.yzFactor, home.z / home.y, 1e-4f);
    // The last argument is the duration: 0 puts the camera there at once, while the next call
    // starts a move of one second.
    camera.SetCamera({3, 9, -20}, {40, 10, 0}, 0);
    camera.SetCamera({1, 2, -3}, {0, 0, 0}, 1.0f);  // still moving when the level changes
    H().runtime().RunFor(0.3f);
    H().game().ReplayLevel();
    // No frame has run since the replay, so the pose must be restored inside that call and not by
    // a later update.
    ExpectNear(camera.transform().localPosition(), home);
    ExpectNear(camera.transform().localEulerAngles(), camera.originRotation);
    // The interrupted move had 0.7 seconds left. Running a full second shows that it was
    // cancelled; otherwise it would carry the camera away from home again.
    H().runtime().RunFor(1.0f);
    ExpectNear(camera.transform().localPosition(), home);
}

TEST_F(CameraAndLayout, PerspectiveZoomBacksOffToFitButNeverComesCloser) {
    H().BootToReady();
    CameraController& camera = *CameraController::SharedInstance;
    const float yz = camera.yzFactor;
    camera.SetZoomForPerspectiveCamera({-1, 0, 0}, {1, 0, 0});  // fits at the starting distance
    EXPECT_NEAR(camera.transform().localPosition().z, -camera.distanceFromCamera, 1e-3f);
    // These points are 18 units apart and no longer fit. The camera looks from negative z, so
    // backing off makes z smaller.
    camera.SetZoomForPerspectiveCamera({-9, 0, 0}, {9, 0, 0});
    const Vector3 p = camera.transform().localPosition();
    EXPECT_LT(p.z, -camera.distanceFromCamera);
    EXPECT_NEAR(p.z / p.y, yz, 1e-3f);  // still on its viewing line
    // The view must hold the 18 units between the points, 1 more, and a margin that depends on the
    // height-to-width ratio, here about 1.78.
    EXPECT_GE(camera.frustumWidth, 9 + 9 + 1 + CameraController::PerspectiveMargin(1920.0f / 1080.0f));
}

TEST_F(CameraAndLayout, RightAnchoredObjectKeepsItsDistanceFromTheRightEdge) {
    H().BootToReady();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Created inactive, so that the anchor's position and side are set before the component first
    // runs.
    engine::GameObject* marker = engine::GameObject::Create("Marker", nullptr, false);
    marker->transform().SetPosition({0, 0, 0});
    auto* anchor = marker->AddComponent<Anchor3D>();
    // The marker's own depth goes into the anchor position, so the anchoring moves it across the
    // screen without changing its distance from the camera.
    const float depth = camera->WorldToScreenPoint({0, 0, 0}).z;
    anchor->Pos16x9 = {100, 960, depth};
    anchor->Side = SideEnum::Right;
    marker->SetActive(true);
    H().runtime().RunFrames(1);
    // For the right side x counts from the right edge: 1080 - 100 = 980.
    EXPECT_NEAR(camera->WorldToScreenPoint(marker->transform().position()).x, 980.0f, 0.5f);
    // Works the other way round: from where the marker stands it derives the stored distance,
    // which must come out as the same 100.
    anchor->Calculate();
    EXPECT_NEAR(anchor->Pos16x9.x, 100.0f, 0.5f);
}

TEST_F(CameraAndLayout, WorldOverlayIsResizedOnceAfterAShapeChange) {
    H().BootToReady();
    engine::GameObject* camObject = engine::GameObject::Create("OrthoCamera");
    auto* ortho = camObject->AddComponent<engine::Camera>();
    ortho->orthographic = true;
    ortho->orthographicSize = 5;
    engine::GameObject* overlay = engine::GameObject::Create("Overlay", nullptr, false);
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    canvas->worldCamera = ortho;
    auto* rect = overlay->AddComponent<engine::RectTransform>();
    auto* scaler = overlay->AddComponent<WorldSpaceCanvasScaler>();
    scaler->cv = canvas;
    scaler->rt = rect;
    overlay->SetActive(true);
    H().runtime().RunFrames(1);
    // An orthographic size of 5 is half the view height, so the view is 10 units tall and 10 *
    // 1080 / 1920 = 5.625 wide.
    EXPECT_NEAR(rect->sizeDelta.x, 10 * 1080.0f / 1920.0f, 1e-3f);
    EXPECT_NEAR(rect->sizeDelta.y, 10.0f, 1e-3f);
    // A size the scaler would not choose: if it wrote on each frame, 5.625 would be back after the
    // two frames below.
    rect->sizeDelta = {1, 1};  // left alone while the shape stays
    H().runtime().RunFrames(2);
    EXPECT_EQ(rect->sizeDelta.x, 1.0f);
    engine::Screen::SetSize(1920, 1080);
    H().runtime().RunFrames(1);
    EXPECT_NEAR(rect->sizeDelta.x, 10 * 1920.0f / 1080.0f, 1e-3f);
    engine::Screen::SetSize(1080, 1920);
}

TEST_F(CameraAndLayout, GridSpacingFollowsTheScreenShape) {
    H().BootToReady();
    GameCanvas& gameCanvas = *GameCanvas::SharedInstance();
    ASSERT_TRUE(gameCanvas.grid);
    // Horizontal spacing follows height over width: 2.1 gives 0.4, 1.78 gives 0.6, 1.5 and 1.4
    // give 0.8, and 1.1 gives 0. Vertical spacing follows the item count: 3, 4 and 8 items give
    // 3.0, while 9 and 12 give 2.4.
    const struct {
        int width, height, items;
        float x, y;
    } cases[] = {{1000, 2100, 4, 0.4f, 3.0f},
                 {1080, 1920, 9, 0.6f, 2.4f},
                 {1000, 1400, 8, 0.8f, 3.0f},
                 {1000, 1100, 12, 0.0f, 2.4f},
                 {1000, 1500, 3, 0.8f, 3.0f}};
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        gameCanvas.SetupGrid(c.items);
        EXPECT_FLOAT_EQ(gameCanvas.grid->spacing.x, c.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(gameCanvas.grid->spacing.y, c.y) << c.items << " items";
    }
    engine::Screen::SetSize(1080, 1920);
}

TEST_F(CameraAndLayout, PickedUpCoinLandsOnTheHudCounterOnEveryScreenShape) {
    H().BootToReady();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::GameObject* finger = engine::GameObject::Create("Finger");
    finger->SetLayer(engine::Layers::NameToLayer(::Layers::Player));
    auto* touch = finger->AddComponent<engine::SphereCollider>();
    const struct { int width, height; } shapes[] = {{1080, 1920}, {1080, 2400}, {1536, 2048}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        engine::Screen::SetSize(shape.width, shape.height);
        // The frames let the HUD adapt to the new size before the counter's position is read.
        H().runtime().RunFrames(2);
        const auto counter = engine::UiTestDriver::ScreenPoint("Game/HUD/TopBar/GemPanel/ImgGem");
        ASSERT_TRUE(counter.has_value());

        engine::GameObject* coin = engine::GameObject::Create("Coin");
        coin->transform().SetPosition({0.5f, 1.0f, 2.0f});
        // The trigger handler is called directly with the finger's collider, so the test does not
        // depend on a physics contact.
        coin->AddComponent<CoinController>()->OnTriggerEnter(*touch);
        // The reference turns false once the coin is destroyed, which is how the loop notices the
        // arrival; the raw pointer could not tell.
        engine::Ref<engine::GameObject> flying(coin);
        Vector3 last = coin->transform().position();
        for (int frame = 0; frame < 120 && flying; ++frame) {
            // Stored before the frame runs, because the coin is gone after the frame in which it
            // arrives. The last value is thus its final visible place.
            last = flying->transform().position();
            H().runtime().RunFrames(1);
        }
        ASSERT_FALSE(flying) << "the coin never arrived";
        // The coin lives in the world and the counter in the UI, so both are compared in screen
        // pixels.
        const Vector3 seen = camera->WorldToScreenPoint(last);
        EXPECT_GT(seen.z, 0);  // in front of the camera
        // Within the counter's coin image (90 pixels or more across).
        const float reach = 40.0f;
        EXPECT_NEAR(seen.x, counter->x, reach);
        EXPECT_NEAR(seen.y, counter->y, reach);
    }
    engine::Screen::SetSize(1080, 1920);
}
