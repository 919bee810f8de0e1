// The wiped-dust pieces without a template: the stamp's geometry, the CPU
// coverage grid, the mask camera's first frame and its after-render stamps
// (null backend), and the two-sided mesh edit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "levels/masking/CameraMasking.h"
#include "levels/masking/MaskCoverage.h"
#include "levels/masking/MaskingLevelController.h"
#include "levels/masking/RenderInside.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputManager.h"
#include "platform/input/InputQueue.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Screen.h"

namespace {

using namespace engine;

TEST(MaskCoverageTest, A64PixelBrushOverDustEightByCoversSixtyFourHundredthsEachWay) {
    // The 800 by 600 canvas stands for dust of 8 by 6 units, so 100 pixels make one unit. The
    // stamp is 64 / 800 = 0.08 of the width, and its left edge is 0.5 - 0.04 = 0.46.
    const StampRect s = CameraMasking::StampAt({64, 64}, {800, 600}, {400, 300});
    EXPECT_FLOAT_EQ(s.x, 0.46f);
    EXPECT_FLOAT_EQ(s.width * 8, 0.64f);
    EXPECT_FLOAT_EQ(s.height * 6, 0.64f);
    EXPECT_FLOAT_EQ(s.y + s.height * 0.5f, 0.5f) << "centred under the finger";
    MaskCoverage grid;
    Texture square(64, 64, Color::White());
    grid.Stamp(s, &square);
    EXPECT_NEAR(grid.WipedArea(8, 6), 0.64f * 0.64f, 1e-4f);
    // The round brush takes the circle inside that square.
    MaskCoverage round;
    round.Stamp(s, MakeRoundBrush(64).get());
    // Dividing by the square's area leaves the share of it that the circle fills, pi / 4 or about
    // 0.785. The tolerance is wider than for the square because a round edge cuts through grid
    // cells.
    EXPECT_NEAR(round.WipedArea(8, 6) / (0.64f * 0.64f), 3.14159f / 4, 0.02f);
    // The same stamp again adds nothing; half off the edge counts its inside half.
    round.Stamp(s, MakeRoundBrush(64).get());
    EXPECT_NEAR(round.WipedArea(8, 6) / (0.64f * 0.64f), 3.14159f / 4, 0.02f);
    MaskCoverage edge;
    // Centred on x = 0, the stamp runs from -0.04 to 0.04 of the width, and the part below zero
    // has no cells to wipe.
    edge.Stamp(CameraMasking::StampAt({64, 64}, {800, 600}, {0, 300}), &square);
    EXPECT_NEAR(edge.WipedArea(8, 6), 0.5f * 0.64f * 0.64f, 1e-4f);
}

TEST(MaskCoverageTest, OnlyDustCountsTowardsCoverage) {
    auto oval = MaskingLevelController::MakeDustTexture(DustShape::Oval, Color::White(), 1);
    MaskCoverage grid;
    grid.SetDustShape(oval.get());
    // An oval that touches all four sides fills pi / 4 of its rectangle, so about that share of
    // the cells should hold dust.
    EXPECT_NEAR(float(grid.dustCells()) / float(MaskCoverage::COLUMNS * MaskCoverage::ROWS), 3.14159f / 4, 0.01f);
    Texture square(64, 64, Color::White());
    // A corner lies outside the oval: wiping it is no progress.
    grid.Stamp(CameraMasking::StampAt({64, 64}, {800, 600}, {20, 20}), &square);
    // The stamp reaches canvas (52, 52) at most. Measured from the centre that is 348 / 400 and
    // 248 / 300, whose squares add up to about 1.44; above 1 is outside the oval.
    EXPECT_EQ(grid.wipedCells(), 0);
    grid.Stamp({0, 0, 1, 1}, &square);
    // Coverage is a share of the dust cells, not of the whole grid, so it can reach 1 although the
    // corners are bare.
    EXPECT_FLOAT_EQ(grid.coverage(), 1.0f);
    grid.Clear();
    EXPECT_EQ(grid.coverage(), 0.0f);
}

// Sets up a mask camera facing a dust quad, with a backend that counts calls instead of drawing.
// The mask is ready only after two frames, so tests that stamp must run some frames first.
struct CameraMaskingTest : ::testing::Test {
    Runtime runtime;
    NullBackend* backend = nullptr;
    CameraMasking* masking = nullptr;
    Camera* camera = nullptr;
    GameObject* dust = nullptr;

    CameraMaskingTest() {
        ResetEngineForTests();
        InputManager::Current();
        auto b = std::make_unique<NullBackend>();
        // The render world takes ownership in the move below, so the plain pointer for reading the
        // counters has to be fetched before it.
        backend = b.get();
        RenderWorld::Get().SetBackend(std::move(b));
        // Dust 8 wide and 6 high around (1, 2), seen square on by an orthographic camera.
        dust = CreatePrimitive(PrimitiveType::Quad, "Dust");
        dust->transform().SetPosition({1, 2, 0});
        dust->transform().SetLocalScale({8, 6, 1});
        dust->GetComponent<MeshRenderer>()->material().shader = MaterialShader::Dust;
        GameObject* cam = GameObject::Create("Mask");
        cam->transform().SetPosition({1, 2, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6;
        // Stamps add up in the mask from frame to frame, so the camera must not clear its target.
        // With an empty culling mask it draws no scene objects into it either.
        camera->clearFlags = CameraClearFlags::Nothing;
        camera->cullingMask = 0;
        masking = cam->AddComponent<CameraMasking>();
        masking->Dust = dust;
    }
    // Turns a point on the dust into the screen position a finger would have there, so the tests
    // can speak in world units.
    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST_F(CameraMaskingTest, TheFirstFrameMeasuresTheDustThenTargetsAScreenSizedMaskItClearsOnce) {
    runtime.Tick();
    // The rectangle is in world units and starts at the low corner: 1 - 8 / 2 = -3 across and 2 -
    // 6 / 2 = -1 up.
    EXPECT_FLOAT_EQ(masking->ScreenRect.x, -3);
    EXPECT_FLOAT_EQ(masking->ScreenRect.y, -1);
    EXPECT_FLOAT_EQ(masking->ScreenRect.width, 8);
    EXPECT_FLOAT_EQ(masking->ScreenRect.height, 6);
    ASSERT_TRUE(masking->rt);
    EXPECT_EQ(masking->rt->width(), Screen::width());
    EXPECT_EQ(masking->rt->height(), Screen::height());
    EXPECT_FALSE(masking->ready());
    EXPECT_EQ(camera->targetTexture, nullptr) << "a frame passes before the mask is the target";
    runtime.Tick();
    EXPECT_TRUE(masking->ready());
    EXPECT_EQ(camera->targetTexture, masking->rt);
    // The dust must read the very texture the camera writes to, or wiping would not show.
    EXPECT_EQ(dust->GetComponent<MeshRenderer>()->activeMaterial().maskTexture, masking->rt);
    runtime.RunFrames(3);
    // Five frames have run by now. A second clear would erase whatever had been wiped before it.
    EXPECT_EQ(backend->immediateClears, 1);
    EXPECT_EQ(backend->lastClearColor.a, 0);
    EXPECT_EQ(backend->lastImmediateTarget, masking->rt.get());
    EXPECT_EQ(backend->immediateQuads, 0) << "no finger, no stamp";
}

TEST_F(CameraMaskingTest, AHeldFingerStampsUnderItselfEveryFrameAndNowhereOffTheDust) {
    masking->EraserMaterial->mainTexture = std::make_shared<Texture>(64, 64, Color::White());
    int stamps = 0;
    masking->onStamp = [&](const StampRect&) { ++stamps; };
    // Lets the mask become ready first, so that the missing stamps below are due to the finger's
    // place and not to the start-up frames.
    runtime.RunFrames(3);
    // Off the dust (left of it): nothing.
    InputQueue::Current().Press(ScreenOf({-3.5f, 2, 0}));
    runtime.RunFrames(3);
    EXPECT_EQ(backend->immediateQuads, 0);
    InputQueue::Current().Release(ScreenOf({-3.5f, 2, 0}));
    runtime.Tick();
    // A quarter in from the left, at mid height: canvas (200, 300).
    InputQueue::Current().Press(ScreenOf({-1, 2, 0}));
    runtime.Tick();
    ASSERT_TRUE(masking->newHolePosition);
    // World x = -1 lies 2 units from the left edge at -3, and 2 / 8 of 800 is 200. Height 2 lies 3
    // units above the lower edge at -1, and 3 / 6 of 600 is 300.
    EXPECT_NEAR(masking->newHolePosition->x, 200, 0.5f);
    EXPECT_NEAR(masking->newHolePosition->y, 300, 0.5f);
    runtime.RunFrames(4);
    // One tick and four more frames make five stamps, although the finger never moved.
    EXPECT_EQ(backend->immediateQuads, 5);
    EXPECT_EQ(stamps, 5);
    // Corners (left, top), (right, top), (right, bottom), (left, bottom) in the 0-to-1 projection.
    EXPECT_NEAR(backend->lastQuad[0].position.x, 0.25f - 0.04f, 1e-3f);
    // Half the 64 pixel brush is 32 pixels, which is 32 / 600 of the height but 32 / 800 = 0.04 of
    // the width.
    EXPECT_NEAR(backend->lastQuad[0].position.y, 0.5f + 32.0f / 600, 1e-3f);
    EXPECT_NEAR(backend->lastQuad[2].position.x, 0.25f + 0.04f, 1e-3f);
    EXPECT_NEAR(backend->lastQuad[2].position.y, 0.5f - 32.0f / 600, 1e-3f);
    // The top corners take v = 1 and the left ones u = 0, so the brush lands upright and not
    // mirrored.
    EXPECT_EQ(backend->lastQuad[0].uv, Vector2(0, 1));
    EXPECT_EQ(backend->lastQuad[1].uv, Vector2(1, 1));
    EXPECT_EQ(backend->lastQuad[2].uv, Vector2(1, 0));
    EXPECT_EQ(backend->lastQuad[3].uv, Vector2(0, 0));
    EXPECT_EQ(backend->lastQuadTexture, masking->EraserMaterial->mainTexture.get());
    InputQueue::Current().Release(ScreenOf({-1, 2, 0}));
    runtime.RunFrames(2);
    EXPECT_FALSE(masking->newHolePosition);
    EXPECT_EQ(backend->immediateQuads, 5) << "nothing once the finger is up";
}

TEST(RenderInsideTest, FourVerticesAndTwoTrianglesBecomeEightAndFourFacingBack) {
    Mesh quad;
    quad.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    quad.SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    quad.SetNormals(std::vector<Vector3>(4, Vector3(0, 0, -1)));
    quad.SetTriangles({0, 1, 2, 0, 2, 3});
    RenderInside::MakeTwoSided(quad);
    ASSERT_EQ(quad.vertices.size(), 8u);
    // The copies start at index 4, and the last two corners of each copied triangle are swapped:
    // 0, 1, 2 becomes 4, 6, 5. The reversed winding is what makes them face the other way.
    EXPECT_EQ(quad.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.vertices[i + 4], quad.vertices[i]);
        EXPECT_EQ(quad.uv[i + 4], quad.uv[i]);
        EXPECT_EQ(quad.normals[i], Vector3(0, 0, -1));
        // Front and back need opposite normals, which is why the vertices are doubled instead of
        // being shared by both sides.
        EXPECT_EQ(quad.normals[i + 4], Vector3(0, 0, 1));
    }
    EXPECT_TRUE(quad.IsValid());
}

TEST(RenderInsideTest, OpensTheObjectsOwnMeshAndLeavesTheSharedPrimitiveAlone) {
    Runtime runtime;
    GameObject* box = CreatePrimitive(PrimitiveType::Cube, "Box");
    box->AddComponent<RenderInside>();
    // Counted before the first tick, so a change to the shared cube would show up in the
    // comparison below.
    const size_t shared = Mesh::Primitive(PrimitiveType::Cube)->triangles.size();
    runtime.Tick();
    const auto& mesh = box->GetComponent<MeshFilter>()->mesh;
    EXPECT_NE(mesh, Mesh::Primitive(PrimitiveType::Cube));
    EXPECT_EQ(mesh->triangles.size(), 2 * shared);
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube)->triangles.size(), shared);
    runtime.Tick();
    // A second pass would double the triangles again, to four times the shared count.
    EXPECT_EQ(mesh->triangles.size(), 2 * shared) << "once only";
}

}  // namespace
