/*
 * Builds quads for a line through 3D points whose width is measured in screen pixels. Draw and
 * Draw3D both run Redraw, which projects the points through the camera, finds the sideways offset
 * of each corner and calls BuildSegments to turn the corners into world-space vertices held by the
 * renderer component. Emit later hands those vertices to the frame. They stay there between
 * redraws, so when endPointsUpdate is set and the view is unchanged, just the tail of a continuous
 * line is worked out again. End cap styles sit in one table shared by all lines and are looked up
 * by name.
 */
#include "platform/lines/VectorLine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace engine::lines {

namespace {

std::unordered_map<std::string, EndCapStyle>& CapStyles() {
    static std::unordered_map<std::string, EndCapStyle> styles;
    return styles;
}

// A quarter turn to the left, with y up: (1, 0) gives (0, 1).
Vector2 Normal(Vector2 d) { return {-d.y, d.x}; }

// Points closer than 0.0001 pixel have no usable direction; dividing by that length would give
// huge or undefined values.
Vector2 DirectionOr(Vector2 d, Vector2 fallback) {
    const float len = glm::length(d);
    return len > 1e-4f ? d / len : fallback;
}

}  // namespace

void VectorLineRenderer::Emit(RenderContext& ctx) {
    const auto emit = [&](const std::vector<Vertex2D>& quads, const std::shared_ptr<Texture>& tex) {
        if (quads.empty()) return;
        ctx.frame.BeginTriangles(tex ? tex.get() : nullptr, DrawState::Transparent);
        for (size_t i = 0; i + 3 < quads.size(); i += 4)
            ctx.frame.AddQuad(quads[i], quads[i + 1], quads[i + 2], quads[i + 3]);
    };
    emit(body, bodyTexture);
    emit(caps, capTexture);
}

VectorLine::VectorLine(std::string name, std::vector<Vector3> points, std::shared_ptr<Texture> tex, float widthPixels,
                       LineType type, Joins joinType)
    : points3(std::move(points)),
      texture(std::move(tex)),
      lineWidth(widthPixels),
      lineType(type),
      joins(joinType),
      name_(std::move(name)) {
    GameObject* object = GameObject::Create(name_);
    object_ = Ref<GameObject>(object);
    renderer_ = Ref<VectorLineRenderer>(object->AddComponent<VectorLineRenderer>());
}

// Four vertices per segment, and at most two caps of four vertices each.
void VectorLine::Reserve(size_t points) {
    points3.reserve(points);
    corners_.reserve(points);
    if (VectorLineRenderer* r = renderer_.get()) {
        r->body.reserve(points * 4);
        r->caps.reserve(8);
    }
}

VectorLine::~VectorLine() {
    if (GameObject* object = object_.get()) GameObject::Destroy(object);
}

bool VectorLine::SetEndCap(const std::string& name, EndCap type, std::shared_ptr<Texture> lineTexture,
                           std::shared_ptr<Texture> capTexture) {
    if (name.empty() || type == EndCap::None || !capTexture) {
        Log::Error("VectorLine: end cap '" + name + "' needs a name, a cap type and a cap texture");
        return false;
    }
    // Replaces a style of the same name. Lines look their style up by name when they are rebuilt,
    // so they take on the new one at their next redraw.
    CapStyles()[name] = {name, type, std::move(lineTexture), std::move(capTexture)};
    return true;
}

// The pointer stays valid while other styles are added, since the map does not move its elements,
// but not after RemoveEndCap for this name.
const EndCapStyle* VectorLine::FindEndCap(const std::string& name) {
    auto& styles = CapStyles();
    const auto it = styles.find(name);
    return it == styles.end() ? nullptr : &it->second;
}

// Lines that still use the name go on drawing, without caps, from their next redraw.
void VectorLine::RemoveEndCap(const std::string& name) { CapStyles().erase(name); }

// An empty name takes the cap off; an unknown one leaves the current cap in place.
bool VectorLine::SetEndCapStyle(const std::string& capName) {
    if (!capName.empty() && !FindEndCap(capName)) {
        Log::Error("VectorLine '" + name_ + "': no end cap named '" + capName + "'");
        return false;
    }
    endCap_ = capName;
    return true;
}

void VectorLine::SetColor(const Color& c) {
    // Kept as 8 bits a channel, as the vertices carry it.
    color_ = UnpackColor(PackColor(c));
}

void VectorLine::SetLayer(int layer) {
    if (GameObject* object = object_.get()) object->SetLayer(layer);
}

int VectorLine::layer() const { return object_ ? object_->layer() : 0; }

void VectorLine::Draw() { Redraw(Mode::Screen); }
void VectorLine::Draw3D() { Redraw(Mode::World); }

float VectorLine::GetLength() const {
    float total = 0;
    // Discrete points form pairs, and a step of 2 leaves out the gaps between them. Points at x =
    // 0, 3, 10, 14 measure 3 + 4 = 7, against 14 as a continuous line.
    const size_t step = lineType == LineType::Discrete ? 2 : 1;
    for (size_t i = 1; i < points3.size(); i += step) total += glm::length(points3[i] - points3[i - 1]);
    return total;
}

// Walks the same segments as GetLength, taking off each length it passes. On the discrete points x
// = 0, 3, 10, 14 a distance of 5 uses up the first 3 and lands 2 into the second pair, at x = 12.
Vector3 VectorLine::GetPoint3D(float distance) const {
    if (points3.empty()) return Vector3(0);
    if (distance <= 0) return points3.front();
    const size_t step = lineType == LineType::Discrete ? 2 : 1;
    for (size_t i = 1; i < points3.size(); i += step) {
        const Vector3 d = points3[i] - points3[i - 1];
        const float len = glm::length(d);
        if (distance <= len && len > 0) return points3[i - 1] + d * (distance / len);
        distance -= len;
    }
    return lineType == LineType::Discrete && points3.size() % 2 ? points3[points3.size() - 2] : points3.back();
}

void VectorLine::Redraw(Mode mode) {
    VectorLineRenderer* r = renderer_.get();
    if (!r) return;
    const Camera* cam = camera ? camera.get() : Camera::main();
    if (!cam) {
        r->body.clear();
        r->caps.clear();
        // Forgetting the mode makes the next redraw with a camera start from the first point.
        builtMode_ = Mode::None;
        return;
    }
    const Matrix4 view = cam->viewProjectionMatrix();
    const Vector4 rect = cam->pixelRect();
    // Works the viewport's place and size into the key, because after a resize the same camera
    // matrix projects to other pixels.
    const Matrix4 viewKey = view * Matrix4(rect.z, 0, 0, 0, 0, rect.w, 0, 0, 0, 0, 1, 0, rect.x, rect.y, 0, 1);
    const size_t n = points3.size();

    // Where the geometry kept from the last redraw stops being trusted.
    size_t start = 0;
    // Keeping corners needs the same mode and view and a line that has not become shorter. With
    // 100 corners, 103 points and endPointsUpdate 5, start is min(100, 98) = 98, so points 98 to
    // 102 are projected again. Older points are taken as unmoved without a check, so the caller
    // must count changed points into endPointsUpdate.
    if (builtMode_ == mode && viewKey == builtView_ && endPointsUpdate > 0 && lineType == LineType::Continuous &&
        corners_.size() <= n)
        start = size_t(std::max<long>(0, std::min(long(corners_.size()), long(n) - endPointsUpdate)));
    builtMode_ = mode;
    builtView_ = viewKey;
    lastRecomputed_ = int(n - std::min(start, n));
    corners_.resize(n);

    const float half = 0.5f * std::max(lineWidth, 0.0f);
    for (size_t i = start; i < n; ++i) {
        const Vector3 s = cam->WorldToScreenPoint(points3[i]);
        // The offset starts as half a width straight up and stays so for a point without a
        // neighbour at another screen position. A point at or behind the near plane is marked not
        // visible.
        corners_[i] = {{s.x, s.y}, s.z, {0, half}, s.z > cam->nearClipPlane};
    }
    // A corner's weld depends on both neighbours: recompute from the one before the first new point.
    const size_t weldFrom = start > 0 ? start - 1 : 0;
    for (size_t i = weldFrom; i < n; ++i) {
        Corner& c = corners_[i];
        const bool hasPrev = i > 0 && lineType == LineType::Continuous;
        const bool hasNext = i + 1 < n && lineType == LineType::Continuous;
        // A zero direction stands for no neighbour on that side, whether it is missing or falls on
        // the same pixel position.
        const Vector2 dPrev = hasPrev ? DirectionOr(c.screen - corners_[i - 1].screen, {0, 0}) : Vector2(0);
        const Vector2 dNext = hasNext ? DirectionOr(corners_[i + 1].screen - c.screen, {0, 0}) : Vector2(0);
        const Vector2 nPrev = Normal(dPrev), nNext = Normal(dNext);
        if (glm::length(dPrev) > 0 && glm::length(dNext) > 0) {
            const Vector2 sum = nPrev + nNext;
            if (glm::length(sum) < 1e-3f) {
                c.left = nPrev * half;  // the line doubles back on itself
            } else {
                // The corner lies on the mean of both normals, lengthened so the edges keep their
                // distance from the line. A 90 degree turn has a dot of about 0.71 and gives 1.41
                // half widths; the limit takes hold from 120 degrees.
                const Vector2 m = glm::normalize(sum);
                // A sharp turn would throw the corner far out: limit it to twice the half width.
                c.left = m * (half / std::max(glm::dot(m, nPrev), 0.5f));
            }
        } else if (glm::length(dPrev) > 0) {
            c.left = nPrev * half;
        } else if (glm::length(dNext) > 0) {
            c.left = nNext * half;
        }
    }
    BuildSegments(mode);
}

// Relies on Redraw having found the renderer and a camera and having set corners_ and
// lastRecomputed_: neither pointer is tested here.
void VectorLine::BuildSegments(Mode mode) {
    VectorLineRenderer& r = *renderer_;
    const Camera* cam = camera ? camera.get() : Camera::main();
    const size_t n = corners_.size();
    const uint32_t packed = PackColor(color_);
    // Kept above zero because u is divided by it.
    const float width = std::max(lineWidth, 1e-3f);
    // Screen mode puts everything at one depth just past the near plane. World mode keeps the
    // point's own depth, pulled towards the camera by the bias, but never nearer than the screen
    // mode depth.
    const auto toWorld = [&](Vector2 screen, float depth) {
        const float z = mode == Mode::Screen
                            ? cam->nearClipPlane + kScreenDepthOffset
                            : std::max(depth - kWorldDepthBias, cam->nearClipPlane + kScreenDepthOffset);
        return cam->ScreenToWorldPoint({screen.x, screen.y, z});
    };
    const EndCapStyle* cap = endCap_.empty() ? nullptr : FindEndCap(endCap_);
    // The line's own texture wins over the one in the cap style.
    r.bodyTexture = texture ? texture : (cap ? cap->lineTexture : nullptr);
    r.capTexture = cap ? cap->capTexture : nullptr;

    // Segment i joins points i and i + 1 (continuous) or 2i and 2i + 1 (discrete).
    const bool discrete = lineType == LineType::Discrete;
    const size_t segments = discrete ? n / 2 : (n > 0 ? n - 1 : 0);
    // Segments whose corners did not move keep their quads; lastRecomputed_ counts points from the end.
    size_t keep = discrete ? 0 : (n - size_t(lastRecomputed_) > 1 ? n - size_t(lastRecomputed_) - 2 : 0);
    keep = std::min(keep, r.body.size() / 4);
    r.body.resize(keep * 4);
    float u = 0;
    // A quad is stored as start left, end left, end right, start right, so this index is its end
    // left vertex. Hidden segments store their end u there as well.
    if (keep > 0) u = r.body[keep * 4 - 3].uv.x;  // the end of the last kept quad
    for (size_t s = keep; s < segments; ++s) {
        const Corner& a = corners_[discrete ? 2 * s : s];
        const Corner& b = corners_[discrete ? 2 * s + 1 : s + 1];
        const float len = glm::length(b.screen - a.screen);
        // The texture repeats once per line width: 50 pixels at width 10 add 5 to u.
        const float u1 = u + len / width;
        // A segment with one end behind the near plane is left out whole, not cut at the plane.
        if (a.visible && b.visible) {
            Vector2 la = a.left, lb = b.left;
            // Here each segment gets square ends from its own direction. Discrete lines must take
            // this path, since their corners hold only the default upward offset.
            if (discrete || joins == Joins::None) {
                la = lb = Normal(DirectionOr(b.screen - a.screen, {1, 0})) * (0.5f * lineWidth);
            }
            r.body.push_back({toWorld(a.screen + la, a.depth), {u, 1}, packed});
            r.body.push_back({toWorld(b.screen + lb, b.depth), {u1, 1}, packed});
            r.body.push_back({toWorld(b.screen - lb, b.depth), {u1, 0}, packed});
            r.body.push_back({toWorld(a.screen - la, a.depth), {u, 0}, packed});
        } else {
            // Keeps one quad per segment so kept geometry lines up with the points; degenerate, draws nothing.
            const Vertex2D none{Vector3(0), {u1, 0}, 0};
            for (int k = 0; k < 4; ++k) r.body.push_back(none);
        }
        u = u1;
    }

    r.caps.clear();
    if (!cap || !cap->capTexture || discrete || n < 2) return;
    const float capLength = width * float(cap->capTexture->width()) / float(std::max(cap->capTexture->height(), 1));
    const auto addCap = [&](size_t endIndex, size_t innerIndex, bool tipU1) {
        const Corner& end = corners_[endIndex];
        const Corner& inner = corners_[innerIndex];
        if (!end.visible) return;
        const Vector2 out = DirectionOr(end.screen - inner.screen, {1, 0});
        const Vector2 side = Normal(out) * (0.5f * lineWidth);
        Vector2 tip = end.screen + out * capLength;
        float tipDepth = end.depth;
        if (mode == Mode::World) {
            // Past the end along the line itself, so the cap lies on whatever
            // the line lies on (a road seen at a slant changes depth along it).
            const Vector3 a = points3[innerIndex], b = points3[endIndex];
            const float worldLength = glm::length(b - a);
            const float pixels = glm::length(end.screen - inner.screen);
            if (worldLength > 1e-6f && pixels > 1e-3f) {
                // Goes on past the end by the cap's share of the last segment: a 10 pixel cap on a
                // 40 pixel segment adds a quarter of its world length.
                const Vector3 t = cam->WorldToScreenPoint(b + (b - a) * (capLength / pixels));
                // A tip behind the near plane has no usable screen position, so the flat tip at
                // the end's own depth stays.
                if (t.z > cam->nearClipPlane) {
                    tip = {t.x, t.y};
                    tipDepth = t.z;
                }
            }
        }
        const float uEnd = tipU1 ? 0.0f : 1.0f, uTip = tipU1 ? 1.0f : 0.0f;
        r.caps.push_back({toWorld(end.screen + side, end.depth), {uEnd, 1}, packed});
        r.caps.push_back({toWorld(tip + side, tipDepth), {uTip, 1}, packed});
        r.caps.push_back({toWorld(tip - side, tipDepth), {uTip, 0}, packed});
        r.caps.push_back({toWorld(end.screen - side, end.depth), {uEnd, 0}, packed});
    };
    // Along the line the cap texture's round side faces forward; at the start
    // a mirrored cap turns it round so both ends are rounded outwards.
    const EndCap type = cap->type;
    // Front and Both put u = 0 at the tip of the start cap and u = 1 at the line; Mirror swaps
    // them. The cap at the far end has u = 1 at its tip in each case.
    if (type == EndCap::Front || type == EndCap::Both || type == EndCap::Mirror) addCap(0, 1, type == EndCap::Mirror);
    if (type == EndCap::Back || type == EndCap::Both || type == EndCap::Mirror) addCap(n - 1, n - 2, true);
}

}  // namespace engine::lines
