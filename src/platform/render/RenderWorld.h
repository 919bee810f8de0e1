#pragma once
// The render phase of the loop: gathers cameras, the light and renderers,
// builds the frame's FrameList (sorted, batched) and hands it to the backend,
// then calls OnPostRender on the cameras' objects. One per Runtime, as a
// service; it installs itself as the runtime's RenderSystem.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/render/FrameList.h"
#include "platform/render/RenderBackend.h"

namespace engine {

class Camera;
class Light;
class Renderer;
struct RenderContext;

// What the UI plugs in: world-space canvases drawn in each camera's pass,
// screen-space canvases in the overlay pass on top of everything.
class UiDrawer {
public:
    virtual ~UiDrawer() = default;
    virtual void DrawWorld(RenderContext& ctx) = 0;
    virtual void DrawOverlay(FrameList& frame, int screenWidth, int screenHeight) = 0;
};

class RenderWorld final : public RenderSystem {
public:
    RenderWorld();
    ~RenderWorld() override;

    static RenderWorld& Get();    // of the current runtime, created on first use
    static RenderWorld* Find();   // null when none exists yet

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    void SetUiDrawer(UiDrawer* drawer) { ui_ = drawer; }

    void Register(Camera* c);
    void Unregister(Camera* c);
    void Register(Light* l);
    void Unregister(Light* l);
    void Register(Renderer* r);
    void Unregister(Renderer* r);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

    void Render() override;
    // Builds the frame without executing it (benchmarks, tests).
    void BuildFrame();
    const FrameList& frame() const { return frame_; }
    FrameStats lastStats() const { return frame_.Stats(); }

    // Writes the last rendered screen as PNG. False (and logged) when the
    // backend has no pixels or the file cannot be written.
    bool Screenshot(const std::filesystem::path& file);
    bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct SortEntry {
        uint64_t key;
        float distance;
        Renderer* renderer;
    };
    void BuildCameraPass(Camera& camera);
    void BuildOverlayPass(bool screenCleared);

    std::unique_ptr<RenderBackend> backend_;
    UiDrawer* ui_ = nullptr;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> frameCameras_;
    std::vector<SortEntry> opaque_;
    std::vector<SortEntry> transparent_;
    FrameList frame_;
};

// Writes RGBA8 pixels (rows bottom first) as a PNG.
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
