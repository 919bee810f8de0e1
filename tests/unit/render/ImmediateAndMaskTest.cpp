// Engine pieces the wiped-dust levels draw with, on the null backend: a
// renderer's world bounds, named texture slots, immediate drawing after a
// camera has rendered, the dust shader's batches and whole-array mesh edits.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Immediate.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace engine;

// Draws one stamp after its camera has rendered, as a masking camera does.
class Stamper : public Component {
public:
    std::shared_ptr<Material> brush = std::make_shared<Material>();
    bool clear = false;
    bool pushed = false;
    Matrix4 during{0.0f}, after{0.0f};
    // The order matters: the matrix is saved before the ortho projection replaces it, the brush is
    // set before the quad that uses it, and the matrix is read again only after the pop, to show
    // that the camera's own came back.
    void OnPostRender() override {
        if (clear) GL::Clear(false, true, Color(0, 0, 0, 0));
        GL::PushMatrix();
        GL::LoadOrtho();
        during = GL::matrix();
        brush->SetPass(0);
        // The corners run top left, top right, bottom right, bottom left, and the texture
        // coordinates follow the same order. The quad covers the middle half of the target in each
        // direction, from 0.25 to 0.75.
        const Vector3 corners[4] = {{0.25f, 0.75f, 0}, {0.75f, 0.75f, 0}, {0.75f, 0.25f, 0}, {0.25f, 0.25f, 0}};
        const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        GL::Quad(corners, uvs, Color::White());
        GL::PopMatrix();
        after = GL::matrix();
    }
};

struct ImmediateTest : ::testing::Test {
    Runtime runtime;
    NullBackend* backend = nullptr;
    // The plain pointer is taken before the move, which leaves the unique pointer empty. From then
    // on the render world owns the backend, and the tests only read its counters through this
    // pointer.
    ImmediateTest() {
        ResetEngineForTests();
        auto b = std::make_unique<NullBackend>();
        backend = b.get();
        RenderWorld::Get().SetBackend(std::move(b));
    }
};

TEST_F(ImmediateTest, RendererBoundsFollowTheTransformInWorldSpace) {
    GameObject* box = CreatePrimitive(PrimitiveType::Cube);
    box->transform().SetPosition({1, 2, 3});
    box->transform().SetLocalScale({2, 1, 4});
    box->transform().SetEulerAngles({0, 90, 0});  // x and z swap
    // The unit cube reaches 0.5 from its center, so the scale gives extents of 1, 0.5 and 2. A
    // quarter turn about y swaps the first and the last, giving 2, 0.5 and 1 in world space.
    const Bounds b = box->GetComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(glm::distance(b.center, Vector3(1, 2, 3)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(b.extents, Vector3(2, 0.5f, 1)), 0, 1e-4f);
    // Without a mesh of its own a renderer is a point where it stands.
    GameObject* sprite = GameObject::Create("Sprite");
    sprite->transform().SetPosition({-1, 0, 5});
    const Bounds s = sprite->AddComponent<SpriteRenderer>()->bounds();
    EXPECT_NEAR(glm::distance(s.center, Vector3(-1, 0, 5)), 0, 1e-4f);
    EXPECT_EQ(s.extents, Vector3(0));
}

TEST_F(ImmediateTest, MaterialsHaveAMainAndAMaskSlotByName) {
    Material m;
    auto a = std::make_shared<Texture>(2, 2), b = std::make_shared<Texture>(4, 4);
    EXPECT_TRUE(m.SetTexture("_MainTex", a));
    EXPECT_TRUE(m.SetTexture("_MaskTex", b));
    // A name without a slot is refused with false, and the two textures set before it stay where
    // they are.
    EXPECT_FALSE(m.SetTexture("_BumpMap", a));
    EXPECT_EQ(m.mainTexture, a);
    EXPECT_EQ(m.maskTexture, b);
    // GetTexture gives a pointer to the slot, hence the dereference; for a name without a slot the
    // pointer is null.
    EXPECT_EQ(*m.GetTexture("_MaskTex"), b);
    EXPECT_EQ(m.GetTexture("_Other"), nullptr);
    // A copy (a renderer's own material) keeps both.
    EXPECT_EQ(m.Clone()->maskTexture, b);
}

TEST_F(ImmediateTest, QuadsDrawnAfterACameraRendersGoToItsTargetInTheZeroToOneProjection) {
    GameObject* cam = GameObject::Create("Mask camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->targetTexture = std::make_shared<RenderTexture>(64, 32);
    auto* stamper = cam->AddComponent<Stamper>();
    stamper->clear = true;
    stamper->brush->mainTexture = std::make_shared<Texture>(8, 8, Color::White());
    // One tick renders the camera and then calls the stamper's hook, which clears and draws. Both
    // go to the target bound once for that step.
    runtime.Tick();
    EXPECT_EQ(backend->immediateTargets, 1);
    EXPECT_EQ(backend->lastImmediateTarget, camera->targetTexture.get());
    EXPECT_EQ(backend->immediateClears, 1);
    EXPECT_EQ(backend->lastClearColor.a, 0);
    EXPECT_EQ(backend->immediateQuads, 1);
    EXPECT_EQ(backend->lastQuadTexture, stamper->brush->mainTexture.get());
    // The ortho projection maps the unit square onto clip space...
    const Vector4 lo = backend->lastQuadMatrix * Vector4(0, 0, 0, 1),
                  hi = backend->lastQuadMatrix * Vector4(1, 1, 0, 1);
    // Zero must land on -1 and one on 1 in both directions, although the target is twice as wide
    // as it is high.
    EXPECT_NEAR(lo.x, -1, 1e-5f);
    EXPECT_NEAR(lo.y, -1, 1e-5f);
    EXPECT_NEAR(hi.x, 1, 1e-5f);
    EXPECT_NEAR(hi.y, 1, 1e-5f);
    // ...and popping gives the camera's own matrix back.
    EXPECT_EQ(stamper->after, camera->viewProjectionMatrix());
    EXPECT_EQ(backend->lastQuad[0].uv, Vector2(0, 1));
    EXPECT_EQ(backend->lastQuad[2].position, Vector3(0.75f, 0.25f, 0));
    // The color reaches the backend packed, so the expected value is packed the same way.
    EXPECT_EQ(backend->lastQuad[0].color, PackColor(Color::White()));
    runtime.Tick();
    EXPECT_EQ(backend->immediateQuads, 2) << "one quad per frame";
}

TEST_F(ImmediateTest, OutsideACamerasAfterRenderStepNothingIsDrawn) {
    Material brush;
    EXPECT_FALSE(GL::active());
    EXPECT_FALSE(brush.SetPass(0));
    const Vector3 corners[4] = {};
    const Vector2 uvs[4] = {};
    EXPECT_FALSE(GL::Quad(corners, uvs, Color::White()));
    EXPECT_FALSE(GL::Clear(false, true, Color::Black()));
    // Push and pop return nothing to check; outside the step they must simply do no harm. The sum
    // below is zero only if none of the three counters moved.
    GL::PushMatrix();
    GL::PopMatrix();
    EXPECT_EQ(backend->immediateQuads + backend->immediateClears + backend->immediateTargets, 0);
    // A camera whose components draw nothing does not bind its target either.
    GameObject::Create("Plain")->AddComponent<Camera>();
    // The target is bound on the first immediate call, not when the step begins, so a camera with
    // nothing to draw costs no extra bind.
    runtime.Tick();
    EXPECT_EQ(backend->immediateTargets, 0);
}

TEST_F(ImmediateTest, DustCarriesItsMaskIntoTheFrameAndOtherShadersDoNot) {
    GameObject::Create("Camera")->AddComponent<Camera>()->transform().SetPosition({0, 0, -10});
    auto mask = std::make_shared<RenderTexture>(16, 16);
    // Adds a transparent quad with its own material at the given x. The mask is set whatever the
    // shader, so that the standard quad can show it being ignored.
    auto add = [&](MaterialShader shader, std::shared_ptr<Texture> m, float x) {
        GameObject* o = CreatePrimitive(PrimitiveType::Quad);
        o->transform().SetPosition({x, 0, 0});
        Material& mat = o->GetComponent<MeshRenderer>()->material();
        mat.shader = shader;
        mat.transparent = true;
        mat.SetTexture("_MaskTex", std::move(m));
    };
    add(MaterialShader::Dust, mask, -1);
    add(MaterialShader::Standard, mask, 0);  // a mask on a standard material is not read
    // This mask has the same size as the first but is another object, so the two dust quads cannot
    // share a draw.
    add(MaterialShader::Dust, std::make_shared<RenderTexture>(16, 16), 1);
    RenderWorld::Get().BuildFrame();
    const FrameList& f = RenderWorld::Get().frame();
    const RenderPass& pass = f.passes.front();
    int masked = 0, plain = 0, batches = 0;
    // A pass does not hold its batches; it names a range in the frame's common list.
    for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
        const DrawBatch& batch = f.batches[b];
        // Batches of another kind and empty ones would spoil the counts.
        if (batch.kind != DrawBatch::Kind::Meshes || batch.count == 0) continue;
        ++batches;
        (batch.mask ? masked : plain) += int(batch.count);
        if (batch.mask) {
            EXPECT_EQ(batch.count, 1u) << "different masks are separate draws";
        }
    }
    // The dust quads at -1 and 1 carry masks and the standard one at 0 does not. With one quad in
    // each masked batch, that makes two masked batches and a plain one, three in all.
    EXPECT_EQ(masked, 2);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(batches, 3);
}

TEST_F(ImmediateTest, TrianglesThatDoNotFitTheVerticesAreRefused) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(mesh.SetTriangles({0, 1, 2}));
    // The version is taken after the accepted edit, so any later change to it would come from the
    // refused ones.
    const uint64_t version = mesh.version();
    // Three vertices allow the indices 0 to 2, so 3 points past the end. The next call fails for
    // another reason: two indices do not make a whole triangle. Neither may touch the stored list
    // or raise the version, which would announce a change that did not happen.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_EQ(mesh.triangles, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.version(), version);
}

}  // namespace
