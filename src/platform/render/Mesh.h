#pragma once
// Triangle meshes: the primitive shapes and procedural meshes built by game
// code. A mesh is shared; change its arrays, then call MarkChanged().
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
};

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;  // three indices per triangle

    uint64_t uid() const { return uid_; }
    uint64_t version() const { return version_; }
    void MarkChanged();
    void Clear();
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }
    // Whole-array replacement, each marking the mesh changed. Triangles are
    // checked against the vertices already set (set the vertices first): a
    // list with an index out of range or not a multiple of three is refused
    // (logged) and the old one kept.
    void SetVertices(std::vector<Vector3> v);
    void SetUVs(std::vector<Vector2> v);
    void SetNormals(std::vector<Vector3> v);
    bool SetTriangles(std::vector<uint32_t> t);
    // True when the arrays agree (indices in range, one normal and uv per vertex).
    bool IsValid() const;

    // Shared, never-modified primitive meshes (Unity's sizes: unit cube,
    // sphere of diameter 1, cylinder and capsule 2 high, plane 10x10 facing +y,
    // quad 1x1 facing -z, towards a default camera).
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);

private:
    uint64_t uid_;
    uint64_t version_ = 1;
    Bounds bounds_;
};

namespace meshes {
std::shared_ptr<Mesh> Cube();
std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
std::shared_ptr<Mesh> Cylinder(int segments = 24);
std::shared_ptr<Mesh> Capsule(int segments = 24, int capRings = 8);
std::shared_ptr<Mesh> Plane(int subdivisions = 10);
std::shared_ptr<Mesh> Quad();
}  // namespace meshes

}  // namespace engine
