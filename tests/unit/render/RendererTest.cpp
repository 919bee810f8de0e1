// The renderer without a GPU: camera conversions, what a frame draws and in
// which order (culling, batching, transparency), the ribbon queries the
// car-drawing level measures roads with, and wiping a render texture.
#include <gtest/gtest.h>

#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/RenderWorld.h"

namespace {

using namespace engine;

// Builds small scenes, has RenderWorld turn them into a frame list and reads that list back on the
// CPU. A frame's passes name ranges of batches, and mesh batches name ranges of instances; the
// fixture's helpers walk the first pass this way to give draw colours or a batch count. Both
// helpers rebuild the frame on each call, so a test changes the scene or the camera and simply
// asks again. The last two tests need no frame: they query a ribbon's geometry and the pixels of a
// render texture directly.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Frames : ::testing::Test {
    Runtime runtime;
    // Not owned here: the component belongs to the "Main Camera" object made in the constructor.
    Camera* camera = nullptr;
    Frames() {
        ResetEngineForTests();
        GameObject* o = GameObject::Create("Main Camera");
        camera = o->AddComponent<Camera>();
        // The camera looks along +z, so objects at z = 0 and beyond are in front of it, and a
        // larger z is farther away.
        o->transform().SetPosition({0, 0, -10});
    }
    // Instances drawn by the camera's pass, as (batch state, colour) in draw order.
    std::vector<std::pair<DrawState, Color>> CameraDraws() {
        RenderWorld& world = RenderWorld::Get();
        world.BuildFrame();
        const FrameList& f = world.frame();
        // Results are copied out, so a list stays usable after a later call has rebuilt the frame.
        std::vector<std::pair<DrawState, Color>> out;
        const RenderPass& pass = f.passes.front();
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const DrawBatch& batch = f.batches[b];
            // Batches of other kinds are skipped, because the loop below reads the batch's range
            // as mesh instances.
            if (batch.kind != DrawBatch::Kind::Meshes) continue;
            for (uint32_t i = 0; i < batch.count; ++i)
                out.emplace_back(batch.state, f.instances[batch.first + i].color);
        }
        return out;
    }
    // Counts draw calls where CameraDraws counts instances: 300 cubes in one batch give 1 here and
    // 300 there. Empty batches do not count, and each true condition adds 1.
    int CameraMeshBatches() {
        RenderWorld& world = RenderWorld::Get();
        world.BuildFrame();
        const FrameList& f = world.frame();
        const RenderPass& pass = f.passes.front();
        int n = 0;
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b)
            n += f.batches[b].kind == DrawBatch::Kind::Meshes && f.batches[b].count > 0;
        return n;
    }
};

TEST_F(Frames, CameraConversionsRoundTripInBothProjections) {
    camera->transform().SetPosition({1, 2, -10});
    // Moved and turned off the axes, so a conversion that ignores the camera's position or
    // rotation cannot pass.
    camera->transform().SetEulerAngles({20, 30, 0});
    for (const bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        camera->orthographic = ortho;
        EXPECT_NEAR(camera->aspect(), 1080.0f / 1920.0f, 1e-6f);
        for (const Vector3& world : {Vector3(0, 0, 0), Vector3(3, -1, 5), Vector3(-2, 4, 12)}) {
            const Vector3 screen = camera->WorldToScreenPoint(world);
            // The round trip works because the screen point keeps its depth in z; x and y alone
            // would only fix a ray.
            ExpectNear(camera->ScreenToWorldPoint(screen), world);
            // The ray through that screen point passes through the world point.
            const Ray ray = camera->ScreenPointToRay(Vector2(screen));
            const Vector3 toPoint = world - ray.origin;
            // Distance along the ray to the spot nearest the point. This is right only for a
            // direction of unit length, so the check below also fails if the direction is not
            // normalised.
            const float along = glm::dot(toPoint, ray.direction);
            EXPECT_GT(along, 0);
            ExpectNear(ray.origin + ray.direction * along, world);
        }
        // The centre of the screen looks straight ahead.
        ExpectNear(camera->ScreenPointToRay({540, 960}).direction, camera->transform().forward());
    }
    // Half the view height at the given distance is orthographicSize.
    camera->transform().SetEulerAngles({0, 0, 0});
    // The loop ended with the orthographic case, so the camera is still orthographic here.
    camera->orthographicSize = 4;
    // Worked through: y = 1920 is the top edge, half a view or 4 units above the camera's y of 2,
    // giving 6. Depth 10 from z = -10 gives 0, and the middle column keeps x = 1.
    ExpectNear(camera->ScreenToWorldPoint({540, 1920, 10}), {1, 6, 0});
}

TEST_F(Frames, OpaqueMeshesBatchByMeshAndTextureAndCulledLayersAreLeftOut) {
    // Integer division lays the cubes out 10 wide and 30 high. Each has its own red value, so the
    // single batch also shows that colour does not split batches.
    for (int i = 0; i < 300; ++i)
        CreatePrimitive(PrimitiveType::Cube, {}, nullptr, {float(i) / 300, 0, 0, 1})
            ->transform()
            .SetPosition({float(i % 10), float(i / 10), 0});
    EXPECT_EQ(CameraMeshBatches(), 1) << "300 cubes of one texture are one instanced draw";
    EXPECT_EQ(CameraDraws().size(), 300u);

    auto painted = std::make_shared<Texture>(2, 2, Color::White());
    for (int i = 0; i < 3; ++i) {
        GameObject* o = CreatePrimitive(PrimitiveType::Sphere);
        o->GetComponent<MeshRenderer>()->material().mainTexture = painted;
    }
    // The spheres share one mesh and one texture, so three more objects add just one batch.
    EXPECT_EQ(CameraMeshBatches(), 2);

    Layers::Register(9, "Hidden");
    GameObject* hidden = CreatePrimitive(PrimitiveType::Cube, "HiddenCube", nullptr, {0, 1, 0, 1});
    hidden->SetLayer(9);
    // All bits but bit 9, the layer the green cube was put on.
    camera->cullingMask = Layers::kEverything & ~(1u << 9);
    GameObject* off = CreatePrimitive(PrimitiveType::Cube, "Off", nullptr, {0, 0, 1, 1});
    off->GetComponent<MeshRenderer>()->SetEnabled(false);
    const auto draws = CameraDraws();
    // 300 cubes and 3 spheres; the green cube is masked out and the blue one is disabled.
    EXPECT_EQ(draws.size(), 303u);
    for (const auto& [state, color] : draws) {
        EXPECT_NE(color, Color(0, 1, 0, 1)) << "the culled layer was drawn";
        EXPECT_NE(color, Color(0, 0, 1, 1)) << "the disabled renderer was drawn";
    }
    camera->cullingMask = Layers::kEverything;
    // With the mask lifted the green cube returns, 303 + 1, while the disabled renderer still
    // stays out.
    EXPECT_EQ(CameraDraws().size(), 304u);
}

TEST_F(Frames, TransparentMeshesDrawAfterOpaqueOnesFarthestFirst) {
    // The red value is a tag that tells the quads apart in the draw list, which carries no
    // positions.
    auto make = [](float z, Color c, bool transparent) {
        GameObject* o = CreatePrimitive(PrimitiveType::Quad, {}, nullptr, c);
        o->transform().SetPosition({0, 0, z});
        o->GetComponent<MeshRenderer>()->material().transparent = transparent;
    };
    // Created in the order z = 1, 5, 3 and then the opaque quad, so creation order cannot pass for
    // the expected 5, 3, 1 behind the opaque one.
    make(1, {0.1f, 0, 0, 0.5f}, true);
    make(5, {0.5f, 0, 0, 0.5f}, true);
    make(3, {0.3f, 0, 0, 0.5f}, true);
    make(8, {0.9f, 0, 0, 1}, false);
    const auto draws = CameraDraws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].first, DrawState::Opaque);
    EXPECT_EQ(draws[1].second.r, 0.5f);
    EXPECT_EQ(draws[2].second.r, 0.3f);
    EXPECT_EQ(draws[3].second.r, 0.1f);
    EXPECT_EQ(draws[3].first, DrawState::Transparent);
}

TEST_F(Frames, ColourTweensReachTheirTargetAndDieWithTheirComponent) {
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A", nullptr, Color::White());
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B", nullptr, Color::White());
    auto* ra = a->GetComponent<MeshRenderer>();
    RenderTweens::BackgroundColor(*camera, {1, 0, 0, 1}, 0.5f);
    RenderTweens::Fade(*ra, 0, 0.5f);
    // Lasts 1 second on purpose. The test checks it after 0.25 + 0.5 = 0.75 seconds, when it would
    // still be running had its component not been destroyed.
    const TweenHandle doomed = RenderTweens::Color(*b->GetComponent<MeshRenderer>(), {0, 0, 0, 1}, 1.0f);
    runtime.RunFor(0.25f);
    EXPECT_TRUE(ra->activeMaterial().transparent) << "blends while fading";
    GameObject::Destroy(b);
    runtime.RunFor(0.5f);
    // Compared exactly: a finished tween must land on its target, not merely close to it.
    EXPECT_EQ(camera->backgroundColor, Color(1, 0, 0, 1));
    EXPECT_EQ(ra->activeMaterial().color.a, 0);
    EXPECT_FALSE(doomed.IsActive());
    // Fading back in makes it opaque again.
    RenderTweens::Fade(*ra, 1, 0.2f);
    runtime.RunFor(0.5f);
    EXPECT_FALSE(ra->activeMaterial().transparent);
}

TEST(LineRendererQueries, LengthPointAndDirectionAlongTheRibbon) {
    Runtime runtime;
    auto* line = GameObject::Create("Road")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->GetTotalLength(), 0);
    // With no points there is no segment to take a direction from, and the answer is the zero
    // vector.
    EXPECT_EQ(line->GetDirectionAtDistance(1), Vector3(0));
    // The repeated point makes a segment of length 0, which has no direction and must not disturb
    // the queries: 3 + 0 + 4 = 7.
    line->SetPositions({{0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 4, 0}});  // with a repeated point
    EXPECT_FLOAT_EQ(line->GetTotalLength(), 7);
    // Distance 5 uses up the 3 units along x and goes 2 up the last segment. Distances below 0 or
    // above 7 clamp to the ends.
    ExpectNear(line->GetPointAtDistance(5), {3, 2, 0});
    ExpectNear(line->GetPointAtDistance(-1), {0, 0, 0});
    ExpectNear(line->GetPointAtDistance(100), {3, 4, 0});
    ExpectNear(line->GetDirectionAtDistance(1), {1, 0, 0});
    ExpectNear(line->GetDirectionAtDistance(4), {0, 1, 0});
    // Past the end the last segment's direction still holds.
    ExpectNear(line->GetDirectionAtDistance(100), {0, 1, 0});
}

TEST(RenderTextureDrawing, ErasingWithQuadsClearsWhatTheyCover) {
    RenderTexture dust(100, 50, {0.5f, 0.4f, 0.3f, 1});
    EXPECT_FLOAT_EQ(dust.FractionTransparent(), 0);
    const uint64_t before = dust.version();
    dust.DrawQuad({0, 0}, {50, 50}, Color::White(), nullptr, QuadBlend::Erase);
    EXPECT_GT(dust.version(), before) << "the GPU copy must be refreshed";
    // The quad covers 50 x 50 = 2500 of the 100 x 50 = 5000 pixels.
    EXPECT_NEAR(dust.FractionTransparent(), 0.5f, 1e-6f);
    EXPECT_NEAR(dust.AverageAlpha(), 0.5f, 1e-3f);
    EXPECT_EQ(dust.GetPixel(10, 10).a, 0);
    EXPECT_EQ(dust.GetPixel(60, 10).a, 1);
    // Half-strength erase over a quad partly outside the texture.
    dust.DrawQuad({75, 25}, {150, 80}, {1, 1, 1, 0.5f}, nullptr, QuadBlend::Erase);
    // Erasing at alpha 0.5 takes half of the pixel's alpha of 1. The tolerance leaves room for
    // rounding in storage.
    EXPECT_NEAR(dust.GetPixel(80, 30).a, 0.5f, 0.01f);
    // Row 10 lies outside the quad, which starts at row 25, so this pixel keeps its full alpha.
    EXPECT_EQ(dust.GetPixel(80, 10).a, 1);
    // Painting back over an erased spot.
    dust.DrawQuad({0, 0}, {10, 10}, {1, 0, 0, 1});
    EXPECT_EQ(dust.GetPixel(5, 5), Color(1, 0, 0, 1));
}

}  // namespace
