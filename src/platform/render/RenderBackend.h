#pragma once
// Executes a FrameList. Two implementations: OpenGL 3.3 core (GlBackend) and
// the null backend for headless runs, which draws nothing but keeps what it
// was given so tests can look at the frame.
#include <cstdint>
#include <vector>

#include "platform/render/FrameList.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void Execute(const FrameList& frame) = 0;
    // Pixels of the last frame in `target` (null: the screen), RGBA8 rows
    // bottom first. False when this backend has no pixels.
    virtual bool ReadPixels(RenderTexture* target, int x, int y, int w, int h, std::vector<uint8_t>& out) = 0;

    // Immediate drawing after a camera has rendered (see Immediate.h): bind
    // `target` (null: the screen) with `viewport`, then clears and quads
    // alpha-blended without depth, then unbind.
    virtual void BeginImmediate(RenderTexture* target, const int viewport[4]) = 0;
    virtual void ImmediateClear(bool clearDepth, bool clearColor, const Color& color) = 0;
    virtual void ImmediateQuad(const Matrix4& matrix, const Texture& texture, const Vertex2D quad[4]) = 0;
    virtual void EndImmediate() = 0;
};

class NullBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void Execute(const FrameList& frame) override {
        lastStats = frame.Stats();
        ++framesExecuted;
    }
    bool ReadPixels(RenderTexture*, int, int, int, int, std::vector<uint8_t>&) override { return false; }

    // Nothing is drawn; what was asked is counted and the last quad kept.
    void BeginImmediate(RenderTexture* target, const int[4]) override {
        ++immediateTargets;
        lastImmediateTarget = target;
    }
    void ImmediateClear(bool, bool clearColor, const Color& color) override {
        ++immediateClears;
        if (clearColor) lastClearColor = color;
    }
    void ImmediateQuad(const Matrix4& matrix, const Texture& texture, const Vertex2D quad[4]) override {
        ++immediateQuads;
        lastQuadMatrix = matrix;
        lastQuadTexture = &texture;
        for (int i = 0; i < 4; ++i) lastQuad[i] = quad[i];
    }
    void EndImmediate() override {}

    FrameStats lastStats;
    int framesExecuted = 0;
    int immediateTargets = 0;
    int immediateClears = 0;
    int immediateQuads = 0;
    RenderTexture* lastImmediateTarget = nullptr;
    Color lastClearColor = Color::Clear();
    Matrix4 lastQuadMatrix{1.0f};
    const Texture* lastQuadTexture = nullptr;
    Vertex2D lastQuad[4]{};
};

}  // namespace engine
