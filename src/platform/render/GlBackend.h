#pragma once
// OpenGL 3.3 core backend (also GLSL ES 3.00: only the shaders' version line
// differs). Meshes are drawn instanced, everything flat from one streamed
// vertex buffer. Needs a current GL context for its whole life.
#include <memory>
#include <unordered_map>

#include "platform/render/RenderBackend.h"

namespace engine {

class GlBackend final : public RenderBackend {
public:
    // Null (logged) when the shaders do not compile on this context.
    static std::unique_ptr<GlBackend> Create(bool gles = false);
    ~GlBackend() override;

    const char* name() const override { return "opengl"; }
    void Execute(const FrameList& frame) override;
    bool ReadPixels(RenderTexture* target, int x, int y, int w, int h, std::vector<uint8_t>& out) override;
    void BeginImmediate(RenderTexture* target, const int viewport[4]) override;
    void ImmediateClear(bool clearDepth, bool clearColor, const Color& color) override;
    void ImmediateQuad(const Matrix4& matrix, const Texture& texture, const Vertex2D quad[4]) override;
    void EndImmediate() override;

    struct Impl;

private:
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    int immediateViewport_[4] = {0, 0, 1, 1};
    const RenderTexture* immediateTarget_ = nullptr;
};

}  // namespace engine
