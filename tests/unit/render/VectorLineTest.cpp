// Pixel-wide lines: widths measured back on the screen at any depth, welded
// and unwelded corners, end caps past both ends, redraws that rebuild only
// the end agreeing with a full build, and the distance queries a drive uses.
#include <gtest/gtest.h>

#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/lines/LineTextures.h"
#include "platform/lines/VectorLine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace {

using namespace engine;
using namespace engine::lines;

// Has VectorLine turn points into quads and measures the resulting vertices, mostly by projecting
// them back to pixels. A line's body and cap vertices sit on its renderer and are filled by Draw
// or Draw3D, so a test draws first and reads afterwards; the frame test goes one step further and
// counts triangles in RenderWorld. The fixture supplies the main camera, on which the pixel widths
// depend. It also registers the cap style "TestCap", which lines look up by name and which
// outlives any single line, so the destructor removes it again.
struct VectorLineTest : ::testing::Test {
    Runtime runtime;
    Camera* camera = nullptr;
    VectorLineTest() {
        ResetEngineForTests();
        GameObject* o = GameObject::Create("Main Camera");
        o->SetTag("MainCamera");
        camera = o->AddComponent<Camera>();
        // Tilted, so a line on a flat road has points at many depths.
        o->transform().SetPosition({0, 4, -10});
        o->transform().SetEulerAngles({15, 0, 0});
        VectorLine::SetEndCap("TestCap", EndCap::Mirror, LineBodyTexture(), RoundCapTexture());
    }
    ~VectorLineTest() override { VectorLine::RemoveEndCap("TestCap"); }

    // Drops the depth and keeps the pixel position, which is all the width and cap checks need.
    Vector2 OnScreen(const Vector3& world) const { return Vector2(camera->WorldToScreenPoint(world)); }
};

TEST_F(VectorLineTest, WidthIsInScreenPixelsAtEveryDepthAndInBothDraws) {
    // Far, near and sideways, so the world width differs per point.
    const std::vector<Vector3> points{{-2, -3, 0}, {0, 0, 6}, {2, 1, 6}, {2, 3, 12}};
    for (Joins joins : {Joins::Weld, Joins::None})
        for (bool flat : {false, true}) {
            SCOPED_TRACE(std::string(joins == Joins::Weld ? "weld" : "none") + (flat ? " flat" : " world"));
            VectorLine line("L", points, LineBodyTexture(), 30, LineType::Continuous, joins);
            // Both calls must give the same width in pixels: Draw puts the vertices at one fixed
            // depth before the camera, Draw3D leaves them at the points' own depths.
            flat ? line.Draw() : line.Draw3D();
            const auto& body = line.renderer()->body;
            // Four points make three segments, with four vertices each.
            ASSERT_EQ(body.size(), 4u * 3);
            for (size_t q = 0; q < body.size(); q += 4) {
                // Each quad: a-left, b-left, b-right, a-right. The straight
                // middle of the unwelded quads is exactly the width; welded
                // corners lean, so their width is measured across the segment.
                const Vector2 al = OnScreen(body[q].position), bl = OnScreen(body[q + 1].position);
                const Vector2 br = OnScreen(body[q + 2].position), ar = OnScreen(body[q + 3].position);
                // Runs from the midpoint of the a side to the midpoint of the b side, so it
                // follows the segment even where the corners lean.
                const Vector2 along = glm::normalize((bl + br) * 0.5f - (al + ar) * 0.5f);
                const Vector2 across(-along.y, along.x);
                // Keeps only the part of the edge that runs across the segment. For a segment
                // along x, a leaning edge of (30, 30) pixels still measures 30.
                EXPECT_NEAR(std::abs(glm::dot(al - ar, across)), 30.0f, 0.05f);
                EXPECT_NEAR(std::abs(glm::dot(bl - br, across)), 30.0f, 0.05f);
            }
            if (flat) {
                // In a screen point z is the distance in front of the camera, so this pins flat
                // lines just behind the near plane.
                const float depth = camera->WorldToScreenPoint(body[0].position).z;
                EXPECT_NEAR(depth, camera->nearClipPlane + VectorLine::kScreenDepthOffset, 1e-3f);
            }
        }
}

TEST_F(VectorLineTest, WeldedCornersAreSharedAndUnweldedOnesAreNot) {
    // A right-angle turn, where separate quads cannot have matching edges by chance.
    const std::vector<Vector3> corner{{-1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    VectorLine welded("W", corner, nullptr, 20, LineType::Continuous, Joins::Weld);
    VectorLine open("O", corner, nullptr, 20, LineType::Continuous, Joins::None);
    welded.Draw3D();
    open.Draw3D();
    const auto& w = welded.renderer()->body;
    const auto& o = open.renderer()->body;
    ASSERT_EQ(w.size(), 8u);
    ASSERT_EQ(o.size(), 8u);
    // Second quad starts where the first ends.
    EXPECT_LT(glm::length(w[1].position - w[4].position), 1e-4f);
    EXPECT_LT(glm::length(w[2].position - w[7].position), 1e-4f);
    EXPECT_GT(glm::length(o[1].position - o[4].position), 1e-3f);
}

TEST_F(VectorLineTest, RedrawOfTheLastPointsMatchesAFullBuild) {
    std::vector<Vector3> points;
    // The sine makes the line bend at varying angles, so a stale corner would differ visibly from
    // the full build.
    for (int i = 0; i < 12; ++i) points.push_back({std::sin(float(i)) * 2, float(i) * 0.5f - 3, 0});
    VectorLine grown("G", {}, LineBodyTexture(), 30);
    // Two points, not one: a new point also gives the former last point a next neighbour, which
    // changes its corner.
    grown.endPointsUpdate = 2;
    grown.SetEndCapStyle("TestCap");
    for (const Vector3& p : points) {
        grown.Append(p);
        // Drawn after every append, so the final vertices are pieced together from 12 partial
        // updates, beginning with a line too short to have a segment.
        grown.Draw3D();
    }
    EXPECT_EQ(grown.lastRecomputed(), 2);
    VectorLine whole("W", points, LineBodyTexture(), 30);
    whole.SetEndCapStyle("TestCap");
    whole.Draw3D();
    // A first draw has nothing to keep and computes all 12 points.
    EXPECT_EQ(whole.lastRecomputed(), 12);
    const auto& a = grown.renderer()->body;
    const auto& b = whole.renderer()->body;
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_LT(glm::length(a[i].position - b[i].position), 1e-4f) << "vertex " << i;
        // Texture coordinates are compared as well, since matching positions alone would not
        // reveal a stale u.
        EXPECT_NEAR(a[i].uv.x, b[i].uv.x, 1e-4f) << "vertex " << i;
    }
    // A moved camera invalidates everything kept.
    camera->transform().SetPosition({0, 5, -10});
    grown.Draw3D();
    // All 12 are redone although endPointsUpdate is still 2, because a width in pixels depends on
    // where the camera stands.
    EXPECT_EQ(grown.lastRecomputed(), 12);
}

TEST_F(VectorLineTest, MirroredCapsRoundBothEndsOutwards) {
    VectorLine line("C", {{-1, 0, 0}, {1, 0, 0}}, LineBodyTexture(), 40);
    ASSERT_TRUE(line.SetEndCapStyle("TestCap"));
    line.SetColor({1, 0, 0, 1});
    line.Draw3D();
    const VectorLineRenderer& r = *line.renderer();
    EXPECT_EQ(r.capTexture, RoundCapTexture());
    // Two caps of four vertices: 0 to 3 belong to the start of the line and 4 to 7 to its end.
    ASSERT_EQ(r.caps.size(), 8u);
    const Vector2 start = OnScreen({-1, 0, 0}), end = OnScreen({1, 0, 0});
    // The round cap texture is half as wide as tall: each cap reaches half a width past its end.
    const float capLength = 40.0f * float(RoundCapTexture()->width()) / float(RoundCapTexture()->height());
    const Vector2 startTip = OnScreen(r.caps[1].position), endTip = OnScreen(r.caps[5].position);
    // The camera has no yaw or roll and the line runs along x, so it is level on the screen and
    // the reach can be read from x alone. The operands swap for the other end, so positive means
    // outwards at both.
    EXPECT_NEAR(start.x - startTip.x, capLength, 0.05f);
    EXPECT_NEAR(endTip.x - end.x, capLength, 0.05f);
    // Tips carry u = 1 (the round side) at both ends, the flat side u = 0 at the line.
    EXPECT_FLOAT_EQ(r.caps[1].uv.x, 1);
    EXPECT_FLOAT_EQ(r.caps[0].uv.x, 0);
    EXPECT_FLOAT_EQ(r.caps[5].uv.x, 1);
    EXPECT_FLOAT_EQ(r.caps[4].uv.x, 0);
    EXPECT_EQ(r.caps[0].color, PackColor({1, 0, 0, 1}));
    EXPECT_EQ(r.body[0].color, PackColor({1, 0, 0, 1}));

    std::vector<std::string> errors;
    // The sink writes into the local list by reference, so it must be removed before that list
    // goes away.
    const int sink = Log::AddSink([&](LogLevel level, const std::string& l) {
        if (level == LogLevel::Error) errors.push_back(l);
    });
    EXPECT_FALSE(line.SetEndCapStyle("NoSuchCap"));
    EXPECT_FALSE(VectorLine::SetEndCap("Broken", EndCap::Mirror, LineBodyTexture(), nullptr));
    Log::RemoveSink(sink);
    // One error from the unknown style name and one from the missing cap texture.
    EXPECT_EQ(errors.size(), 2u);
    // The rejected name must leave the earlier style in place.
    EXPECT_EQ(line.endCap(), "TestCap");
}

TEST_F(VectorLineTest, DrawnLinesReachTheFrameOnTheirLayerOnly) {
    VectorLine line("F", {{-1, 0, 0}, {1, 0, 0}}, LineBodyTexture(), 30);
    line.SetEndCapStyle("TestCap");
    line.Draw3D();
    // Rebuilds the frame on each call, so the count reflects the line and the camera mask as they
    // are now.
    const auto triangles = [&] {
        RenderWorld::Get().BuildFrame();
        return RenderWorld::Get().lastStats().triangles;
    };
    EXPECT_EQ(triangles(), 2 + 4);  // body quad and two cap quads
    line.SetLayer(9);
    camera->cullingMask = ~(1u << 9);
    // Body and caps both have to follow the line's layer; a cap left on the old layer would still
    // add triangles.
    EXPECT_EQ(triangles(), 0);
    camera->cullingMask = Layers::kEverything;
    line.Clear();
    line.Draw();
    // The mask shows every layer again, so zero can only come from the cleared points. Drawing the
    // empty line must drop the old quads and caps.
    EXPECT_EQ(triangles(), 0);
}

TEST_F(VectorLineTest, LengthAndPointAtDistance) {
    VectorLine line("D", {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, nullptr, 10);
    EXPECT_FLOAT_EQ(line.GetLength(), 7);
    struct Case {
        float distance;
        Vector3 point;
    };
    // The line is 3 + 4 = 7 long. Distance 5 is 3 along x and then 2 up, 3 falls exactly on the
    // corner, and -1 and 9 clamp to the ends.
    for (const Case& c :
         {Case{-1, {0, 0, 0}}, Case{1.5f, {1.5f, 0, 0}}, Case{3, {3, 0, 0}}, Case{5, {3, 2, 0}}, Case{9, {3, 4, 0}}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_LT(glm::length(line.GetPoint3D(c.distance) - c.point), 1e-5f);
    }
    VectorLine pairs("P", {{0, 0, 0}, {1, 0, 0}, {5, 5, 0}, {5, 7, 0}}, nullptr, 10, LineType::Discrete);
    // Discrete points are taken in pairs: 1 + 2 = 3, and the gap from (1, 0, 0) to (5, 5, 0) does
    // not count.
    EXPECT_FLOAT_EQ(pairs.GetLength(), 3);
    line.Clear();
    EXPECT_FLOAT_EQ(line.GetLength(), 0);
    // Without points the query falls back to the zero vector.
    EXPECT_EQ(line.GetPoint3D(1), Vector3(0));
}

TEST_F(VectorLineTest, DestroyTakesTheLineObjectAway) {
    auto line = std::make_unique<VectorLine>("Gone", std::vector<Vector3>{}, nullptr, 10);
    // Follows the object without keeping it alive, so it can report when the object is gone.
    Ref<GameObject> object(line->gameObject());
    ASSERT_TRUE(object);
    VectorLine::Destroy(line);
    EXPECT_EQ(line, nullptr);
    // The line pointer is cleared at once, but the object is only expected to be gone after a
    // tick.
    runtime.Tick();
    EXPECT_FALSE(object);
}

TEST(LineTextures, CapIsHalfADiscOnItsFlatSideAndTheBrushFadesOut) {
    const auto cap = RoundCapTexture();
    ASSERT_EQ(cap->width() * 2, cap->height());
    EXPECT_GT(cap->GetPixel(0, cap->height() / 2).a, 0.99f);  // flat side, middle
    EXPECT_LT(cap->GetPixel(cap->width() - 1, 0).a, 0.01f);   // round corner cut away
    // The middle of the round edge is already partly cut away, so the rim is not a hard step at
    // full alpha.
    EXPECT_LT(cap->GetPixel(cap->width() - 1, cap->height() / 2).a, 1.0f);
    const auto body = LineBodyTexture();
    EXPECT_GT(body->GetPixel(0, body->height() / 2).a, 0.99f);
    // The corner is the line's long edge, where alpha has to drop so that the sides look smooth.
    EXPECT_LT(body->GetPixel(0, 0).a, 0.6f);
    const auto brush = EraserBrushTexture();
    EXPECT_GT(brush->GetPixel(brush->width() / 2, brush->height() / 2).a, 0.99f);
    EXPECT_LT(brush->GetPixel(0, 0).a, 0.01f);
    // Samples at 1/2 + 7/16 = 15/16 of the height, row 60 of 64 for instance. Alpha strictly
    // between 0 and 1 there shows a soft rim.
    const float mid = brush->GetPixel(brush->width() / 2, brush->height() / 2 + brush->height() * 7 / 16).a;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
}

}  // namespace
