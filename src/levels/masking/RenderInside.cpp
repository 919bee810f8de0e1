/*
 * Gives one object a private copy of its mesh with every triangle doubled, so that both sides of
 * it are drawn. Start looks up where the object keeps its mesh, copies that mesh, lets
 * MakeTwoSided rebuild the copy and then swaps it into the same place. MakeTwoSided has no memory
 * of earlier work, so a second pass over one mesh would double it again; done_ guards only Start.
 */
#include "levels/masking/RenderInside.h"

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

void RenderInside::MakeTwoSided(engine::Mesh& mesh) {
    const size_t n = mesh.vertices.size();
    std::vector<engine::Vector3> vertices(mesh.vertices);
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    // A mesh without texture coordinates keeps none rather than gaining zeros.
    std::vector<engine::Vector2> uv(mesh.uv);
    uv.insert(uv.end(), mesh.uv.begin(), mesh.uv.end());
    std::vector<engine::Vector3> normals(mesh.normals);
    for (const engine::Vector3& normal : mesh.normals) normals.push_back(-normal);
    std::vector<uint32_t> triangles(mesh.triangles);
    triangles.reserve(mesh.triangles.size() * 2);
    // Copied vertex i sits at i + n. With 24 vertices, triangle 0, 1, 2 gains the twin 24, 26, 25.
    const auto offset = static_cast<uint32_t>(n);
    // Comparing t + 2 leaves out an incomplete last triple and also holds for an empty index list.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        triangles.push_back(mesh.triangles[t] + offset);
        triangles.push_back(mesh.triangles[t + 2] + offset);
        triangles.push_back(mesh.triangles[t + 1] + offset);
    }
    // The mesh is written only once all the new arrays are built from its old data. Vertices go in
    // before the triangles, whose indices now reach 2n - 1.
    mesh.SetVertices(std::move(vertices));
    mesh.SetUVs(std::move(uv));
    mesh.SetNormals(std::move(normals));
    mesh.SetTriangles(std::move(triangles));
}

void RenderInside::Start() {
    if (done_) return;
    // Set before the mesh is looked for, so a failed attempt is logged once and not repeated.
    done_ = true;
    // The object's own instance: the shared primitive stays one-sided for everyone else.
    std::shared_ptr<engine::Mesh>* slot = nullptr;
    // A MeshFilter takes precedence even if its mesh is null; the renderer's mesh is then not
    // tried.
    if (auto* filter = GetComponent<engine::MeshFilter>())
        slot = &filter->mesh;
    else if (auto* renderer = GetComponent<engine::MeshRenderer>())
        slot = &renderer->mesh;
    if (!slot || !*slot || (*slot)->vertices.empty()) {
        engine::Log::Error("RenderInside on " + gameObject().Path() + " has no mesh to open up");
        return;
    }
    auto own = std::make_shared<engine::Mesh>(**slot);
    MakeTwoSided(*own);
    *slot = std::move(own);
}
