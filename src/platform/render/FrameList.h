#pragma once
// What one frame draws, independent of the graphics API: passes (one per
// camera, one for the screen overlay), each a list of instanced mesh batches
// and triangle batches. The renderer fills it; a backend executes it. All
// arrays are reused from frame to frame so a steady frame does not allocate.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace engine {

class RenderTexture;

struct InstanceData {
    Matrix4 model;
    Color color;
};

struct Vertex2D {
    Vector3 position;
    Vector2 uv;
    uint32_t color;  // RGBA8
};

enum class DrawState : uint8_t {
    Opaque,       // depth test and write, no blending
    Transparent,  // depth test, no write, alpha blending
    Overlay,      // no depth, alpha blending (screen-space UI)
};

struct DrawBatch {
    enum class Kind : uint8_t { Meshes, Triangles } kind;
    DrawState state;
    bool unlit;
    const Mesh* mesh;        // Meshes
    const Texture* texture;  // never null (white when untextured)
    uint32_t first;          // instance or vertex
    uint32_t count;
    const Texture* mask = nullptr;  // Meshes: the dust shader's mask (hidden where white); null: none
};

struct RenderPass {
    RenderTexture* target = nullptr;  // null: the screen
    int viewport[4] = {0, 0, 1, 1};   // x, y, w, h in pixels
    bool clearColor = true;
    bool clearDepth = true;
    Color clear = Color::Black();
    Matrix4 viewProjection{1.0f};
    Vector3 lightDirection{0, -1, 0};  // direction the light travels
    Color lightColor = Color::Black();
    Color ambient = Color::White();
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
};

struct FrameStats {
    int passes = 0;
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
};

class FrameList {
public:
    void Reset();
    RenderPass& BeginPass();
    // Instanced meshes: consecutive calls with the same mesh/texture/state merge.
    void AddInstance(const Mesh& mesh, const Texture* texture, DrawState state, bool unlit, const Matrix4& model,
                     const Color& color, const Texture* mask = nullptr);
    // Free triangles (text, sprites, particles, ribbons, UI), merged likewise.
    void BeginTriangles(const Texture* texture, DrawState state);
    void AddTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c);
    // a-b-c-d around the quad.
    void AddQuad(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const Vertex2D& d);

    std::vector<RenderPass> passes;
    std::vector<DrawBatch> batches;
    std::vector<InstanceData> instances;
    std::vector<Vertex2D> vertices;

    FrameStats Stats() const;

private:
    DrawBatch* TrianglesBatch();
    const Texture* triTexture_ = nullptr;
    DrawState triState_ = DrawState::Overlay;
};

}  // namespace engine
