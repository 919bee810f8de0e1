// Canvas scaling from the 1080x1920 reference and anchored layout, on the
// screen shapes the game meets: the reference phone, a taller phone and a
// squarer tablet.
#include <gtest/gtest.h>

#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Screen.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTestDriver.h"

namespace {

using namespace engine;

struct ScreenShape {
    const char* name;
    int width, height;
    float expectedScale;  // canvas units to pixels
};

class UiLayout : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override { Screen::SetSize(GetParam().width, GetParam().height); }
    void TearDown() override { ResetEngineForTests(); }

    // Screen rectangle (min, max) of an element after layout.
    static void ScreenRect(const char* path, Vector2& min, Vector2& max) {
        GameObject* o = UiTestDriver::Find(path);
        ASSERT_NE(o, nullptr) << path;
        Vector3 c[4];
        o->GetComponent<RectTransform>()->GetWorldCorners(c);
        min = Vector2(c[0]);
        max = Vector2(c[2]);
    }

    Runtime runtime;
};

TEST_P(UiLayout, AnchorsHoldTheirCornersAndTheReferenceLayoutStaysOnScreen) {
    const ScreenShape shape = GetParam();
    GameObject* canvas = ui::CreateCanvas("Canvas");
    Transform& root = canvas->transform();
    ui::CreateImage(root, "TopRight", {1, 1}, {-100, -100}, {200, 100}, Color::White());
    ui::CreateImage(root, "BottomCenter", {0.5f, 0}, {0, 160}, {400, 150}, Color::White());
    ui::CreateImage(root, "Stretch", {0, 0}, {0, 0}, {0, 0}, Color::White())
        ->GetComponent<RectTransform>()
        ->SetStretch({20, 40}, {-20, -40});
    runtime.RunFrames(1);

    const float s = shape.expectedScale;
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), s, 1e-4f);
    const float w = float(shape.width), h = float(shape.height);

    Vector2 min, max;
    ScreenRect("Canvas/TopRight", min, max);
    // Centre 100 units in from the top-right corner, 200x100 units large.
    EXPECT_NEAR((min.x + max.x) / 2, w - 100 * s, 0.01f);
    EXPECT_NEAR((min.y + max.y) / 2, h - 100 * s, 0.01f);
    EXPECT_NEAR(max.x - min.x, 200 * s, 0.01f);
    EXPECT_NEAR(max.y - min.y, 100 * s, 0.01f);

    ScreenRect("Canvas/BottomCenter", min, max);
    EXPECT_NEAR((min.x + max.x) / 2, w / 2, 0.01f);
    EXPECT_NEAR((min.y + max.y) / 2, 160 * s, 0.01f);
    EXPECT_GE(min.x, 0);
    EXPECT_LE(max.x, w);

    // Stretched: the screen less the margins, whatever its shape.
    ScreenRect("Canvas/Stretch", min, max);
    EXPECT_NEAR(min.x, 20 * s, 0.01f);
    EXPECT_NEAR(min.y, 40 * s, 0.01f);
    EXPECT_NEAR(max.x, w - 20 * s, 0.01f);
    EXPECT_NEAR(max.y, h - 40 * s, 0.01f);

    // The whole 1080x1920 reference area fits on this screen.
    EXPECT_LE(1080 * s, w + 0.01f);
    EXPECT_LE(1920 * s, h + 0.01f);
}

TEST_P(UiLayout, ButtonsAreHitWhereTheyAreDrawn) {
    GameObject* canvas = ui::CreateCanvas("Canvas");
    ui::CreateButton(canvas->transform(), "BtnCorner", "OK", {0, 0}, {150, 120}, {200, 100}, Color::White());
    int clicks = 0;
    Connection c = UiTestDriver::FindButton("Canvas/BtnCorner")->onClick.Connect([&] { ++clicks; });
    runtime.RunFrames(1);

    const float s = GetParam().expectedScale;
    // Just inside and just outside the button's right edge (250 units from the left).
    EXPECT_TRUE(UiTestDriver::Tap({249 * s, 120 * s}));
    EXPECT_FALSE(UiTestDriver::Tap({251 * s, 120 * s}));
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, UiLayout,
                         ::testing::Values(ScreenShape{"Reference", 1080, 1920, 1.0f},
                                           ScreenShape{"TallPhone540", 540, 1200, 0.5f},  // height has room
                                           ScreenShape{"Tablet", 1536, 2048, 2048.0f / 1920.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScaler, MatchWidthOrHeightBlendsInLogSpace) {
    CanvasScaler scaler;
    scaler.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 2160x1920: twice the reference width, the reference height.
    scaler.matchWidthOrHeight = 0;
    EXPECT_NEAR(scaler.ComputeScale(2160, 1920), 2.0f, 1e-5f);
    scaler.matchWidthOrHeight = 1;
    EXPECT_NEAR(scaler.ComputeScale(2160, 1920), 1.0f, 1e-5f);
    scaler.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(scaler.ComputeScale(2160, 1920), std::sqrt(2.0f), 1e-5f);
    scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 1.5f;
    EXPECT_NEAR(scaler.ComputeScale(2160, 1920), 1.5f, 1e-5f);
}

TEST(GridLayout, FixedColumnsFillRowsFromTheUpperLeft) {
    Runtime runtime;
    GameObject* canvas = ui::CreateCanvas("Canvas");
    GameObject* grid = ui::CreateRect(canvas->transform(), "Grid", {0.5f, 0.5f}, {0, 0}, {300, 300});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {100, 100};
    layout->spacing = {10, 10};
    layout->constraint = GridConstraint::FixedColumnCount;
    layout->constraintCount = 2;
    for (int i = 0; i < 3; ++i) ui::CreateRect(grid->transform(), "Cell" + std::to_string(i), {0, 0}, {0, 0}, {1, 1});
    runtime.RunFrames(1);

    int columns = 0, rows = 0;
    layout->GridSize(3, columns, rows);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 2);
    auto centre = [](const char* path) { return Vector2(UiTestDriver::ScreenPoint(path).value_or(Vector2(-1))); };
    const Vector2 c0 = centre("Canvas/Grid/Cell0"), c1 = centre("Canvas/Grid/Cell1"), c2 = centre("Canvas/Grid/Cell2");
    EXPECT_NEAR(c1.x - c0.x, 110, 0.01f);  // next column: cell plus spacing
    EXPECT_NEAR(c0.y, c1.y, 0.01f);
    EXPECT_NEAR(c2.x, c0.x, 0.01f);  // second row, first column, below
    EXPECT_NEAR(c0.y - c2.y, 110, 0.01f);
    // The first cell sits in the grid's upper-left corner: grid centre (540, 960), 150 to each side.
    EXPECT_NEAR(c0.x, 540 - 150 + 50, 0.01f);
    EXPECT_NEAR(c0.y, 960 + 150 - 50, 0.01f);
}

}  // namespace
