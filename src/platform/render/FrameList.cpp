/*
 * Collects a frame's draws into passes, batches and shared instance and vertex arrays. BeginPass
 * must come before anything is added, and BeginTriangles before triangles or quads. Consecutive
 * draws with matching state join the last batch, so submission order is kept and only neighbours
 * merge.
 */
#include "platform/render/FrameList.h"

namespace engine {

void FrameList::Reset() {
    passes.clear();
    batches.clear();
    instances.clear();
    vertices.clear();
}

RenderPass& FrameList::BeginPass() {
    RenderPass& p = passes.emplace_back();
    // The pass owns batchCount batches from this index on.
    p.firstBatch = uint32_t(batches.size());
    return p;
}

void FrameList::AddInstance(const Mesh& mesh, const Texture* texture, DrawState state, bool unlit,
                            const Matrix4& model, const Color& color, const Texture* mask) {
    if (!texture) texture = Texture::White().get();
    RenderPass& pass = passes.back();
    // An empty pass has no last batch, which keeps its first draw from joining the previous pass's
    // batch.
    DrawBatch* last = pass.batchCount ? &batches.back() : nullptr;
    if (!last || last->kind != DrawBatch::Kind::Meshes || last->mesh != &mesh || last->texture != texture ||
        last->state != state || last->unlit != unlit || last->mask != mask) {
        // Stores bare pointers, so the mesh and textures must outlive the list's use; Stats reads
        // the mesh too.
        batches.push_back(
            {DrawBatch::Kind::Meshes, state, unlit, &mesh, texture, uint32_t(instances.size()), 0, mask});
        ++pass.batchCount;
        last = &batches.back();
    }
    instances.push_back({model, color});
    ++last->count;
}

void FrameList::BeginTriangles(const Texture* texture, DrawState state) {
    triTexture_ = texture ? texture : Texture::White().get();
    triState_ = state;
}

DrawBatch* FrameList::TrianglesBatch() {
    RenderPass& pass = passes.back();
    DrawBatch* last = pass.batchCount ? &batches.back() : nullptr;
    if (!last || last->kind != DrawBatch::Kind::Triangles || last->texture != triTexture_ ||
        last->state != triState_) {
        batches.push_back(
            {DrawBatch::Kind::Triangles, triState_, true, nullptr, triTexture_, uint32_t(vertices.size()), 0});
        ++pass.batchCount;
        last = &batches.back();
    }
    return last;
}

void FrameList::AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c) {
    DrawBatch* batch = TrianglesBatch();
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    batch->count += 3;
}

void FrameList::AddQuad(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const Vertex2D& d) {
    DrawBatch* batch = TrianglesBatch();
    // Split along the a-c diagonal, so the corners must go around the quad in order.
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
    batch->count += 6;
}

FrameStats FrameList::Stats() const {
    FrameStats s;
    s.passes = int(passes.size());
    for (const auto& b : batches) {
        if (b.count == 0) continue;
        ++s.drawCalls;
        if (b.kind == DrawBatch::Kind::Meshes) {
            s.instances += int(b.count);
            // Ten instances of a mesh with 36 indices count as 120 triangles.
            s.triangles += int(b.count * (b.mesh->triangles.size() / 3));
        } else {
            s.triangles += int(b.count / 3);
        }
    }
    return s;
}

}  // namespace engine
