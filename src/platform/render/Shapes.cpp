/*
 * Draws the built-in shapes as grey and alpha into one square atlas, with no image files. Signed
 * distance functions describe the outlines, Painter turns distances into antialiased alpha and
 * shade, and Evaluate combines them for a single point. Prepare runs Evaluate over every cell,
 * spread across threads, whenever the pixels are absent. CellUv then tells a caller which part of
 * the atlas holds a shape, using the same cell layout as Prepare, so the two have to change
 * together.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace {
// The order must follow the Shape enum, because ParseShape and ShapeName convert between index and
// value directly. The assert below catches a wrong count but not a wrong order.
const char* const kShapeNames[] = {
    "Rectangle", "RoundedRectangle", "Circle", "Ring",      "Star",    "Heart",   "Key", "Coin",
    "Chest",     "GiftBox",          "Hand",   "SmileFace", "CryFace", "SoftDisc"};
static_assert(std::size(kShapeNames) == size_t(Shape::Count));

// Signed distances in the cell's [-1, 1] space (negative inside).
float Circle(Vector2 p, float r) { return glm::length(p) - r; }
// The radius rounds the corners without growing the box, since it is added to d and taken off at
// the end. For p (1.2, 0), half (0.9, 0.3) and radius 0.25, d is (0.55, -0.05) and the result 0.3,
// the plain distance to the side at 0.9. The min term supplies the negative values inside.
float Box(Vector2 p, Vector2 half, float radius = 0) {
    const Vector2 d = glm::abs(p) - half + Vector2(radius);
    return glm::length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// A line with round ends of radius r. The two points must differ, as their squared distance is a
// divisor.
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    // Position of the nearest point along the line, 0 at a and 1 at b; the clamp is what produces
    // the round ends.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// A five-pointed star with a tip at (0, r); rf sets how the edges run inwards from the tips.
// Mirroring folds the plane until one edge stands for all ten, so only that edge is measured. The
// tip itself passes through the folds unchanged and gives 0.
float Star5(Vector2 p, float r, float rf) {
    const Vector2 k1(0.809016994375f, -0.587785252292f);
    const Vector2 k2(-k1.x, k1.y);
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const Vector2 ba = rf * Vector2(-k1.y, k1.x) - Vector2(0, 1);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    // The cross product tells on which side of the edge p lies: positive is outside.
    return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y > 0 ? 1.0f : -1.0f);
}
float Heart(Vector2 p) {
    // Two circles and a rotated square make the classic heart.
    p.y += 0.15f;
    // Turned by 45 degrees, the square has its upper edges centred near (0.354, 0.354) and its
    // mirror image. The circles sit there with half the side as radius, so they meet the square's
    // corners.
    const float c = std::cos(math::kPi / 4), s = std::sin(math::kPi / 4);
    const Vector2 q(c * p.x - s * p.y, s * p.x + c * p.y);
    const float square = Box(q, Vector2(0.5f), 0.05f);
    const float left = Circle(p - Vector2(-0.355f, 0.355f), 0.5f);
    const float right = Circle(p - Vector2(0.355f, 0.355f), 0.5f);
    return std::min({square, left, right});
}
// Half a ring: the bottom half when lower is true, the top half otherwise.
float Arc(Vector2 p, Vector2 center, float radius, float thickness, bool lower) {
    const Vector2 d = p - center;
    if (lower ? d.y > 0 : d.y < 0) {
        // Round ends at the arc's tips.
        const float endL = glm::length(d - Vector2(-radius, 0)), endR = glm::length(d - Vector2(radius, 0));
        return std::min(endL, endR) - thickness;
    }
    return std::abs(glm::length(d) - radius) - thickness;
}

// Accumulates one pixel. Fill has to come before Detail, and later details paint over earlier
// ones.
struct Painter {
    // Width of a pixel in the units of the distances, which sets how wide the soft edge is.
    float pixel;
    float alpha = 0;
    float shade = 1;
    // Coverage falls from 1 to 0 across one pixel: half a pixel inside gives 1, on the outline
    // 0.5, half a pixel outside 0.
    float Cover(float d) const { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); }
    // Taking the maximum joins overlapping parts without adding their soft edges together.
    void Fill(float d) { alpha = std::max(alpha, Cover(d)); }
    // Darker (or lighter) detail on top of what is filled.
    void Detail(float d, float s) {
        // Where nothing is filled a detail has no effect, so details may reach past the outline.
        // Only shade moves, never alpha: from 1 towards 0.8 at half coverage it becomes 0.9.
        const float c = Cover(d) * (alpha > 0 ? 1.0f : 0.0f);
        shade = shade + (s - shade) * c;
    }
    void Cut(float d) { alpha *= 1.0f - Cover(d); }
};

void Face(Painter& pt, Vector2 p, bool happy) {
    pt.Fill(Circle(p, 0.95f));
    // The absolute value turns a disc into a band, here 0.91 to 0.99; the fill ends at 0.95, so
    // its inner half is what shows.
    pt.Detail(std::abs(Circle(p, 0.95f)) - 0.04f, 0.8f);
    pt.Detail(Circle(p - Vector2(-0.33f, 0.25f), 0.12f), 0.15f);
    pt.Detail(Circle(p - Vector2(0.33f, 0.25f), 0.12f), 0.15f);
    if (happy) {
        // The bottom half of a circle curves up at its ends and makes the smile; the other branch
        // uses a top half for the frown.
        pt.Detail(Arc(p, Vector2(0, -0.05f), 0.5f, 0.07f, true), 0.15f);
    } else {
        pt.Detail(Arc(p, Vector2(0, -0.6f), 0.36f, 0.07f, false), 0.15f);
        // A tear under the left eye.
        pt.Detail(std::min(Circle(p - Vector2(-0.38f, -0.12f), 0.1f),
                           Segment(p, Vector2(-0.38f, -0.08f), Vector2(-0.38f, 0.08f), 0.035f)),
                  0.6f);
    }
}
}  // namespace

// Exact, case-sensitive match; out is left untouched when the name is unknown.
bool ParseShape(std::string_view name, Shape& out) {
    for (size_t i = 0; i < std::size(kShapeNames); ++i)
        if (name == kShapeNames[i]) {
            out = Shape(i);
            return true;
        }
    return false;
}

const char* ShapeName(Shape shape) {
    const size_t i = size_t(shape);
    // Values outside the table, Shape::Count among them, give "Unknown" rather than reading past
    // the end.
    return i < std::size(kShapeNames) ? kShapeNames[i] : "Unknown";
}

// Takes p in the cell's [-1, 1] space with y up and returns a grey shade with alpha, meant to be
// tinted when drawn. It touches no shared state, which lets Prepare call it from several threads.
Color ShapeAtlas::Evaluate(Shape shape, Vector2 p, float pixel) {
    Painter pt{pixel};
    switch (shape) {
        case Shape::Rectangle:
            pt.alpha = 1;
            break;
        case Shape::RoundedRectangle:
        case Shape::Circle:
            // One pixel short of the cell edge, so coverage is already 0 at distance 1 and the
            // outline is not cut off.
            pt.Fill(Circle(p, 1.0f - pixel));
            break;
        case Shape::Ring:
            // A band 0.16 to either side of radius 0.8, so from 0.64 to 0.96.
            pt.Fill(std::abs(Circle(p, 0.8f)) - 0.16f);
            break;
        case Shape::Star:
            // Adding to p.y moves the star down by 0.08, and subtracting 0.02 from the distance
            // swells it slightly and rounds its tips.
            pt.Fill(Star5(p + Vector2(0, 0.08f), 0.98f, 0.5f) - 0.02f);
            break;
        case Shape::Heart:
            // Scaling the point up shrinks the heart, to about 95 percent.
            pt.Fill(Heart(p * 1.05f));
            break;
        case Shape::Key: {
            const float head = std::abs(Circle(p - Vector2(-0.52f, 0), 0.3f)) - 0.13f;
            const float shaft = Box(p - Vector2(0.3f, 0), Vector2(0.55f, 0.09f), 0.03f);
            const float tooth1 = Box(p - Vector2(0.62f, -0.2f), Vector2(0.07f, 0.16f), 0.02f);
            const float tooth2 = Box(p - Vector2(0.35f, -0.16f), Vector2(0.06f, 0.12f), 0.02f);
            pt.Fill(std::min({head, shaft, tooth1, tooth2}));
            break;
        }
        case Shape::Coin:
            pt.Fill(Circle(p, 0.96f));
            // The negated disc selects what lies outside radius 0.86, which darkens the rim up to
            // the coin's edge at 0.96.
            pt.Detail(-Circle(p, 0.86f), 0.72f);
            pt.Detail(std::abs(Circle(p, 0.72f)) - 0.05f, 0.78f);
            pt.Detail(Star5(p + Vector2(0, 0.04f), 0.42f, 0.5f), 0.82f);
            break;
        case Shape::Chest: {
            const float body = Box(p - Vector2(0, -0.32f), Vector2(0.9f, 0.5f), 0.08f);
            const float lid = Box(p - Vector2(0, 0.35f), Vector2(0.9f, 0.3f), 0.25f);
            pt.Fill(std::min(body, lid));
            pt.Detail(Box(p - Vector2(0, 0.08f), Vector2(0.92f, 0.05f)), 0.55f);
            // The straps are taller than the chest; Detail trims them to the filled area.
            pt.Detail(Box(p - Vector2(-0.62f, 0), Vector2(0.07f, 0.9f)), 0.75f);
            pt.Detail(Box(p - Vector2(0.62f, 0), Vector2(0.07f, 0.9f)), 0.75f);
            pt.Detail(Box(p - Vector2(0, -0.05f), Vector2(0.14f, 0.18f), 0.05f), 0.4f);
            pt.Detail(Circle(p - Vector2(0, -0.04f), 0.05f), 0.9f);
            break;
        }
        case Shape::GiftBox: {
            const float body = Box(p - Vector2(0, -0.35f), Vector2(0.75f, 0.55f), 0.05f);
            const float lid = Box(p - Vector2(0, 0.3f), Vector2(0.88f, 0.16f), 0.05f);
            const float bowL = std::abs(Circle(p - Vector2(-0.25f, 0.65f), 0.2f)) - 0.07f;
            const float bowR = std::abs(Circle(p - Vector2(0.25f, 0.65f), 0.2f)) - 0.07f;
            pt.Fill(std::min({body, lid, bowL, bowR}));
            pt.Detail(Box(p - Vector2(0, -0.1f), Vector2(0.13f, 0.85f)), 0.7f);
            // The bow distances are used a second time, so the darker shade fits the filled bow
            // exactly.
            pt.Detail(std::min(bowL, bowR), 0.7f);
            pt.Detail(Box(p - Vector2(0, 0.14f), Vector2(0.88f, 0.03f)), 0.8f);
            break;
        }
        case Shape::Hand: {
            // A pointing hand, finger up: the tutorial's "tap here".
            const float palm = Box(p - Vector2(0.05f, -0.42f), Vector2(0.42f, 0.4f), 0.2f);
            const float finger = Segment(p, Vector2(-0.18f, -0.2f), Vector2(-0.18f, 0.78f), 0.14f);
            const float thumb = Segment(p, Vector2(-0.45f, -0.35f), Vector2(-0.62f, -0.05f), 0.12f);
            const float cuff = Box(p - Vector2(0.05f, -0.9f), Vector2(0.36f, 0.12f), 0.04f);
            pt.Fill(std::min({palm, finger, thumb, cuff}));
            pt.Detail(Segment(p, Vector2(0.05f, -0.18f), Vector2(0.05f, -0.05f), 0.02f), 0.7f);
            pt.Detail(Segment(p, Vector2(0.25f, -0.2f), Vector2(0.25f, -0.07f), 0.02f), 0.7f);
            // Painted after the finger lines, over the lower end of the palm as well, to set the
            // cuff apart.
            pt.Detail(cuff, 0.75f);
            break;
        }
        case Shape::SmileFace:
            Face(pt, p, true);
            break;
        case Shape::CryFace:
            Face(pt, p, false);
            break;
        case Shape::SoftDisc: {
            const float r = glm::length(p);
            pt.alpha = std::clamp(1.0f - r, 0.0f, 1.0f);
            // Smooths the linear falloff so it has no visible edge at the centre or rim: 0.75
            // becomes about 0.84, while 0, 0.5 and 1 stay put.
            pt.alpha *= pt.alpha * (3 - 2 * pt.alpha);
            break;
        }
        case Shape::Count:
            break;
    }
    return {pt.shade, pt.shade, pt.shade, pt.alpha};
}

// No pixels until a backend asks: a headless run never does, and a window
// drops them once they are uploaded (they can be drawn again).
ShapeAtlas::ShapeAtlas() : Texture(kCell * kColumns, kCell * kColumns, Unfilled{}, TexelLayout::GreyAlpha) {
    name = "ShapeAtlas";
    mipmaps = true;
    releasePixelsAfterUpload = true;
}

ShapeAtlas& ShapeAtlas::Get() { return *Shared(); }
const std::shared_ptr<ShapeAtlas>& ShapeAtlas::Shared() {
    static const std::shared_ptr<ShapeAtlas> atlas = std::make_shared<ShapeAtlas>();
    return atlas;
}

void ShapeAtlas::CellUv(Shape shape, Vector2& uvMin, Vector2& uvMax) const {
    const int i = int(shape);
    const float size = float(kColumns * kCell);
    // Cells fill row by row: with four columns, index 6 would be column 2, row 1. The atlas is
    // square, so kColumns squared must be at least Shape::Count.
    const float x = float((i % kColumns) * kCell), y = float((i / kColumns) * kCell);
    if (shape == Shape::Rectangle) {
        // A solid shape needs just one texel, so both corners meet at the cell's centre and no
        // edge can be filtered in, however large the quad.
        uvMin = uvMax = Vector2(x + kCell / 2, y + kCell / 2) / size;
        return;
    }
    // Half a texel in, so bilinear filtering never reads the neighbour.
    uvMin = Vector2(x + 0.5f, y + 0.5f) / size;
    uvMax = Vector2(x + kCell - 0.5f, y + kCell - 0.5f) / size;
}

void ShapeAtlas::Prepare() {
    // Held until the drawing is done: a second caller waits, then finds the pixels and returns.
    std::lock_guard lock(drawing_);
    if (!pixels_.empty()) return;
    // Drawn again after a release only for another backend: the same picture,
    // so the version stays and the first backend does not upload it again.
    const bool first = !drawn_;
    drawn_ = true;
    // Has to happen before any thread starts, as the workers write straight into this storage.
    AllocatePixels();
    // A million distance evaluations sit on the first frame's path: the cells
    // are independent, so they are rasterised side by side.
    const float pixel = 2.0f / kCell;
    // Draws every step-th cell from first on. With 4 workers and 14 shapes, worker 1 takes 1, 5, 9
    // and 13; no cell has two workers, so no pixel is written twice.
    auto drawCells = [this, pixel](int first, int step) {
        for (int s = first; s < int(Shape::Count); s += step) {
            const int ox = (s % kColumns) * kCell, oy = (s / kColumns) * kCell;
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    // Sampled at pixel centres, so the first and last columns lie half a pixel
                    // inside -1 and 1.
                    const Vector2 p((x + 0.5f) * pixel - 1, (y + 0.5f) * pixel - 1);
                    SetPixel(ox + x, oy + y, Evaluate(Shape(s), p, pixel));
                }
        }
    };
    // hardware_concurrency may report 0; the clamp then leaves all the work to the calling thread.
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, int(Shape::Count));
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) {
        // If a thread cannot start, its cells are drawn here one by one: a step of Shape::Count
        // ends drawCells after a single cell.
        try {
            threads.emplace_back(drawCells, w, workers);
        } catch (const std::system_error&) {
            // No thread to be had: this one draws those cells too.
            for (int s = w; s < int(Shape::Count); s += workers) drawCells(s, int(Shape::Count));
        }
    }
    drawCells(0, workers);
    // Every worker must finish before Apply and before the lock is released, since they use this
    // object's pixels.
    for (std::thread& t : threads) t.join();
    if (first) Apply();
}

}  // namespace engine
