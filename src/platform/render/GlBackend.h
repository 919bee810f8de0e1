#pragma once
// OpenGL 3.3 core backend (also GLSL ES 3.00: only the shaders' version line
// differs). Meshes are drawn instanced, everything flat from one streamed
// vertex buffer. Needs a current GL context for its whole life.
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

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

    // Lends the context to a worker at start-up, so the thread that owns it
    // can go on with work that needs no GL. The caller has released the
    // context; `work` runs on the worker, makes it current there and releases
    // it when done. Every call that draws or reads (and the destructor) first
    // waits for the worker and runs `reclaim`, which makes the context current
    // on the calling thread again. Without a thread to be had, `reclaim` runs
    // at once and false is returned.
    bool Lend(std::function<void(GlBackend&)> work, std::function<void()> reclaim);
    // On the thread the context is current on: uploads `textures` and draws
    // empty triangles with each in the 2D states a frame uses, so the driver
    // has made those shader variants (a software GL compiles one per texture
    // format and state) before the first frame needs them.
    void Prewarm(const std::vector<const Texture*>& textures);
    // Waits for a lent context and makes it current here; nothing when it is not lent.
    void Reclaim();

    struct Impl;

private:
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::thread borrower_;
    std::function<void()> reclaim_;
    std::unique_ptr<Impl> impl_;
    int immediateViewport_[4] = {0, 0, 1, 1};
    const RenderTexture* immediateTarget_ = nullptr;
};

}  // namespace engine
