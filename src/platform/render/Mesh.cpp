/*
 * Stores editable triangle meshes and builds the basic shapes. The arrays are public, so code that
 * writes them directly, as the shape builders do, finishes with MarkChanged, which raises the
 * version and recomputes the bounds; the setters do this themselves. Round shapes come from
 * sweeping a profile around the y axis. Each mesh object also gets its own uid, copies included.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/core/Log.h"

namespace engine {

namespace {
// Atomic, so meshes created on different threads still get different ids. Counting starts at 1,
// which leaves 0 unused.
std::atomic<uint64_t> nextMeshUid{1};
constexpr float kTau = 2.0f * math::kPi;

// Splits the quad along a-c and keeps the caller's corner order, so the winding is decided by the
// caller.
void AddQuadIndices(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
}

// A surface of revolution around y: profile points (radius, y, normal in the
// radial plane), swept around. Used by the sphere, cylinder sides and capsule.
struct ProfilePoint {
    float radius, y;
    Vector2 normal;  // (radial, y)
    float v;
};

// Each profile point becomes a row of segments + 1 vertices, and neighbouring rows are joined by
// quads. Two points and 4 segments give 10 vertices and 24 indices. The profile has to run from
// low y to high y for the faces to point outward, and segments must be above 0 because it is a
// divisor.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const uint32_t base = uint32_t(m.vertices.size());
    for (const auto& p : profile) {
        // The last column repeats the first position with u = 1. Sharing the vertex instead would
        // squeeze the whole texture backwards into the final segment.
        for (int s = 0; s <= segments; ++s) {
            const float a = kTau * float(s) / float(segments);
            const float cx = std::cos(a), cz = std::sin(a);
            m.vertices.emplace_back(p.radius * cx, p.y, p.radius * cz);
            m.normals.push_back(glm::normalize(Vector3(p.normal.x * cx, p.normal.y, p.normal.x * cz)));
            m.uv.emplace_back(float(s) / float(segments), p.v);
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    // Written as r + 1 < size because size - 1 would wrap around for an empty profile.
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t i = base + r * row + s;
            AddQuadIndices(m, i, i + row, i + row + 1, i + 1);
        }
}

void Disc(Mesh& m, float y, float radius, float normalY, int segments) {
    const uint32_t center = uint32_t(m.vertices.size());
    m.vertices.emplace_back(0, y, 0);
    m.normals.emplace_back(0, normalY, 0);
    m.uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        const float a = kTau * float(s) / float(segments);
        m.vertices.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
        m.normals.emplace_back(0, normalY, 0);
        m.uv.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    for (int s = 0; s < segments; ++s) m.triangles.insert(m.triangles.end(), {center, center + 1 + s, center + 2 + s});
}
}  // namespace

Mesh::Mesh() : uid_(nextMeshUid++) {}

// The copy takes a new uid and does not carry over version_, so the two can be told apart and
// changed independently.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices),
      normals(other.normals),
      uv(other.uv),
      triangles(other.triangles),
      uid_(nextMeshUid++),
      bounds_(other.bounds_) {}

// Existing triangles are not checked against the new count. After shrinking the list, set matching
// triangles too; IsValid tells whether they fit.
void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices = std::move(v);
    MarkChanged();
}

void Mesh::SetUVs(std::vector<Vector2> v) {
    uv = std::move(v);
    MarkChanged();
}

void Mesh::SetNormals(std::vector<Vector3> v) {
    normals = std::move(v);
    MarkChanged();
}

bool Mesh::SetTriangles(std::vector<uint32_t> t) {
    // Indices are checked against the vertices present now, so SetVertices has to come first. An
    // empty list passes and removes all triangles.
    const bool inRange = std::all_of(t.begin(), t.end(), [&](uint32_t i) { return i < vertices.size(); });
    if (t.size() % 3 != 0 || !inRange) {
        Log::Error("Mesh::SetTriangles: " + std::to_string(t.size()) + " indices do not fit " +
                   std::to_string(vertices.size()) + " vertices; kept the old triangles");
        return false;
    }
    triangles = std::move(t);
    MarkChanged();
    return true;
}

void Mesh::MarkChanged() {
    ++version_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Stored as centre and half size: x from -1 to 3 gives centre 1 and half size 2.
    bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    triangles.clear();
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    // Stops before an incomplete last triangle, and the range check below skips bad indices, so
    // this also works on a mesh that IsValid rejects.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed: clockwise seen from the front.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalized on purpose of weighting: its length is twice the
        // triangle's area, so large faces pull a shared normal more than slivers do.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Vertices used by no triangle, or only by flat ones, have a zero sum and get an upward
    // normal.
    for (auto& n : normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vector3(0, 1, 0);
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    // Normals and uvs may be missing altogether, but a partly filled array is invalid. An empty
    // mesh counts as valid.
    if (!normals.empty() && normals.size() != vertices.size()) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    return std::all_of(triangles.begin(), triangles.end(), [this](uint32_t i) { return i < vertices.size(); });
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type) {
    // The enum value is the index, so this order has to follow PrimitiveType. All six are built on
    // the first call and then shared: editing a returned mesh changes it for everyone, so copy it
    // first.
    static const std::shared_ptr<Mesh> table[] = {meshes::Sphere(), meshes::Capsule(), meshes::Cylinder(),
                                                  meshes::Cube(),   meshes::Plane(),   meshes::Quad()};
    return table[static_cast<int>(type)];
}

namespace meshes {

std::shared_ptr<Mesh> Cube() {
    auto m = std::make_shared<Mesh>();
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : glm::cross(Vector3(0, 1, 0), n);
        // For the +z face u is +x and v is +y. On the top and bottom faces a cross product with
        // the up axis would be zero, which is why u is fixed to x there.
        const Vector3 v = glm::cross(n, u);
        // Faces do not share vertices, since each corner needs a different normal per face: 24
        // vertices instead of 8.
        const uint32_t base = uint32_t(m->vertices.size());
        const Vector2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const Vector2& c : corners) {
            m->vertices.push_back(0.5f * (n + c.x * u + c.y * v));
            m->normals.push_back(n);
            m->uv.emplace_back(0.5f + 0.5f * c.x, 0.5f + 0.5f * c.y);
        }
        AddQuadIndices(*m, base, base + 1, base + 2, base + 3);
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Sphere(int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // Runs from the south pole to the north pole. The pole rows shrink to a point, but keep
        // their full vertex count so that every row is indexed alike.
        const float phi = -math::kPi / 2 + math::kPi * float(r) / float(rings);
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, float(r) / rings});
    }
    Revolve(*m, profile, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Cylinder(int segments) {
    auto m = std::make_shared<Mesh>();
    Revolve(*m, {{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, segments);
    // The caps bring their own rim vertices, because the side's normals point outward and the
    // caps' point along y.
    Disc(*m, 1, 0.5f, 1, segments);
    Disc(*m, -1, 0.5f, -1, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Capsule(int segments, int capRings) {
    auto m = std::make_shared<Mesh>();
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= capRings; ++r) {  // bottom hemisphere
        const float phi = -math::kPi / 2 + (math::kPi / 2) * float(r) / float(capRings);
        profile.push_back({0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
    }
    // The equator appears twice, at y = -0.5 and y = 0.5, and the quads between those two rows
    // form the straight middle part.
    for (int r = 0; r <= capRings; ++r) {  // top hemisphere
        const float phi = (math::kPi / 2) * float(r) / float(capRings);
        profile.push_back({0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
    }
    // Height runs from -1 to 1, so v follows it evenly: the lower equator at y = -0.5 gets 0.25.
    for (auto& p : profile) p.v = (p.y + 1) * 0.5f;
    Revolve(*m, profile, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Plane(int subdivisions) {
    auto m = std::make_shared<Mesh>();
    // Zero or negative input still gives one cell. With 10 there are 121 vertices and 200
    // triangles, on a square from -5 to 5.
    const int n = std::max(subdivisions, 1);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float fx = float(x) / n, fz = float(z) / n;
            m->vertices.emplace_back(-5 + 10 * fx, 0, -5 + 10 * fz);
            m->normals.emplace_back(0, 1, 0);
            m->uv.emplace_back(fx, fz);
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices, so that is the step from one z to the next.
            const uint32_t i = uint32_t(z * (n + 1) + x);
            AddQuadIndices(*m, i, i + uint32_t(n) + 1, i + uint32_t(n) + 2, i + 1);
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Quad() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    // Faces -z, towards a viewer looking along +z, and the index order below winds to match.
    m->normals.assign(4, Vector3(0, 0, -1));
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->MarkChanged();
    return m;
}

}  // namespace meshes
}  // namespace engine
