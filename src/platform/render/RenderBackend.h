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
};

class NullBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void Execute(const FrameList& frame) override {
        lastStats = frame.Stats();
        ++framesExecuted;
    }
    bool ReadPixels(RenderTexture*, int, int, int, int, std::vector<uint8_t>&) override { return false; }

    FrameStats lastStats;
    int framesExecuted = 0;
};

}  // namespace engine
