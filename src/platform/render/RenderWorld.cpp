/*
 * Turns the registered cameras, lights and renderers into a FrameList and has the backend execute
 * it. BuildFrame makes one pass per active camera in depth order, then an overlay pass; Render
 * executes the result and afterwards runs the OnPostRender callbacks. Within a camera pass, opaque
 * meshes are sorted to bring equal state together, while everything else is sorted by queue, order
 * and distance. The registries hold plain pointers, so an object has to unregister before it is
 * destroyed. ReadScreen, Screenshot and WritePng form the way back, from backend pixels to a file.
 */
#include "platform/render/RenderWorld.h"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Immediate.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SmallSort.h"

namespace engine {

namespace {
// The dust shader without a mask yet draws the whole layer.
const Texture* MaskOf(const Material& m) {
    return m.shader == MaterialShader::Dust ? m.maskTexture.get() : nullptr;
}
}  // namespace

// Starts on a NullBackend so that Render works before SetBackend is called.
RenderWorld::RenderWorld() : backend_(std::make_unique<NullBackend>()) {
    Runtime::Current().SetRenderer(this);
    cameras_.reserve(8);
    renderers_.reserve(1024);
    opaque_.reserve(1024);
    transparent_.reserve(1024);
}

RenderWorld::~RenderWorld() {
    // The runtime may already be gone at this point, hence TryCurrent instead of Current.
    if (Runtime* rt = Runtime::TryCurrent()) rt->SetRenderer(nullptr);
}

RenderWorld& RenderWorld::Get() { return Runtime::Current().Service<RenderWorld>(); }
RenderWorld* RenderWorld::Find() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindService<RenderWorld>() : nullptr;
}

void RenderWorld::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Null falls back to NullBackend, because Render and Screenshot use backend_ without checking
    // it.
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
}

void RenderWorld::Register(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderWorld::Unregister(Camera* c) { std::erase(cameras_, c); }
void RenderWorld::Register(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void RenderWorld::Unregister(Light* l) { std::erase(lights_, l); }

void RenderWorld::Register(Renderer* r) {
    // The stored index makes a second Register a no-op without searching the list, which can be
    // long.
    if (r->registryIndex >= 0) return;
    r->registryIndex = int(renderers_.size());
    renderers_.push_back(r);
}

void RenderWorld::Unregister(Renderer* r) {
    const int i = r->registryIndex;
    // Covers a renderer that was never registered as well as an index that belongs to another
    // list.
    if (i < 0 || i >= int(renderers_.size()) || renderers_[i] != r) return;
    // Removal in constant time: the last renderer moves into the gap. With five registered,
    // removing slot 1 puts slot 4's renderer there, so list order is not registration order.
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex = i;
    renderers_.pop_back();
    // Has to come last: when r is itself the last entry, the line that updates the moved renderer
    // has just written i back into it.
    r->registryIndex = -1;
}

void RenderWorld::BuildFrame() {
    frame_.Reset();
    frameCameras_.clear();
    if (ui_) ui_->PrepareFrame();
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) frameCameras_.push_back(c);
    // Passes run in list order, so a camera of higher depth draws over one of lower depth on the
    // same target.
    StableSortSmall(frameCameras_.begin(), frameCameras_.end(),
                    [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    bool screenCleared = false;
    for (Camera* c : frameCameras_) {
        BuildCameraPass(*c);
        // Only cameras drawing to the screen count; one that clears its own texture leaves the
        // screen as it was.
        if (!c->targetTexture && c->clearFlags == CameraClearFlags::SolidColor) screenCleared = true;
    }
    BuildOverlayPass(screenCleared);
}

void RenderWorld::Render() {
    BuildFrame();
    // Must precede the callbacks, so that what OnPostRender draws lands on top of the finished
    // frame.
    backend_->Execute(frame_);
    for (Camera* c : frameCameras_) {
        // Checked again because a callback of an earlier camera may have disabled this one since
        // BuildFrame.
        if (!c->isActiveAndEnabled()) continue;
        const Vector4 r = c->pixelRect();
        // Same rounding as in BuildCameraPass, so immediate drawing covers the same pixels: a
        // width of 539.6 becomes 540.
        const int viewport[4] = {int(r.x), int(r.y), int(r.z + 0.5f), int(r.w + 0.5f)};
        GL::BeginCamera(*backend_, c->targetTexture.get(), viewport, c->viewProjectionMatrix());
        for (const auto& comp : c->gameObject().components()) {
            Component* raw = comp.get();
            if (!raw->isActiveAndEnabled()) continue;
            Runtime::SafeCall(*raw, "OnPostRender", [raw] { raw->OnPostRender(); });
        }
        GL::EndCamera();
    }
}

void RenderWorld::BuildCameraPass(Camera& camera) {
    RenderPass& pass = frame_.BeginPass();
    pass.target = camera.targetTexture.get();
    const Vector4 r = camera.pixelRect();
    pass.viewport[0] = int(r.x);
    pass.viewport[1] = int(r.y);
    pass.viewport[2] = int(r.z + 0.5f);
    pass.viewport[3] = int(r.w + 0.5f);
    pass.clearColor = camera.clearFlags == CameraClearFlags::SolidColor;
    // Any mode but Nothing clears depth, so a camera can keep the colours beneath it and still
    // draw its own objects in front.
    pass.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    pass.clear = camera.backgroundColor;
    pass.viewProjection = camera.viewProjectionMatrix();
    pass.ambient = RenderSettings::ambientLight;
    // One directional light per pass: the first active one in registration order wins and the rest
    // are ignored. Intensity is folded into the colour, so 0.5 at intensity 2 arrives as 1.
    for (Light* l : lights_) {
        if (!l->isActiveAndEnabled()) continue;
        pass.lightDirection = l->transform().forward();
        pass.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
        break;
    }

    const Transform& ct = camera.transform();
    RenderContext ctx{frame_, camera, ct.position(), ct.forward(), ct.right(), ct.up()};
    // Both lists are reused from camera to camera; clear() keeps their capacity, so a steady scene
    // does not allocate here.
    opaque_.clear();
    transparent_.clear();
    for (Renderer* rd : renderers_) {
        if (!rd->isActiveAndEnabled()) continue;
        // One mask bit per layer: layer 3 is drawn when bit value 8 is set.
        if (!(camera.cullingMask & (1u << unsigned(rd->gameObject().layer())))) continue;
        const Material& m = rd->activeMaterial();
        if (rd->IsMeshRenderer() && !m.transparent) {
            const Mesh* mesh = static_cast<MeshRenderer*>(rd)->DrawnMesh();
            if (!mesh) continue;
            // Used for the key alone, so meshes without a texture sort together with those that
            // use the white one. AddInstance still receives the null.
            const Texture* tex = m.mainTexture ? m.mainTexture.get() : Texture::White().get();
            // Groups equal mesh, texture, lighting mode and mask next to each other for batching.
            // Two different states that happen to share a key only cost grouping, since
            // AddInstance is given the real values.
            const uint64_t key = (mesh->uid() << 24) ^ (tex->uid() << 1) ^ uint64_t(m.unlit) ^
                                 (m.maskTexture ? m.maskTexture->uid() << 40 : 0);
            opaque_.push_back({key, 0, rd});
        } else {
            // Depth along the view direction, not straight-line distance, so objects on a plane
            // facing the camera compare as equal.
            const float d = glm::dot(rd->transform().position() - ctx.cameraPosition, ctx.cameraForward);
            // Queue fills the high half and sortingOrder the low half, so order matters only
            // within a queue. The offsets keep negative values below positive ones once unsigned:
            // order -1 becomes 1073741823 and order 0 becomes 1073741824.
            const uint64_t key =
                uint64_t(uint32_t(m.renderQueue + (1 << 20))) << 32 | uint32_t(rd->sortingOrder + (1 << 30));
            transparent_.push_back({key, d, rd});
        }
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
    for (const SortEntry& e : opaque_) {
        auto* mr = static_cast<MeshRenderer*>(e.renderer);
        const Material& m = mr->activeMaterial();
        frame_.AddInstance(*mr->DrawnMesh(), m.mainTexture.get(), DrawState::Opaque, m.unlit,
                           mr->transform().localToWorldMatrix(), m.color, MaskOf(m));
    }
    std::sort(transparent_.begin(), transparent_.end(), [](const SortEntry& a, const SortEntry& b) {
        // Far to near within equal keys, as blending needs: distance 10 is drawn before distance
        // 4.
        return a.key != b.key ? a.key < b.key : a.distance > b.distance;
    });
    for (const SortEntry& e : transparent_) {
        Renderer* rd = e.renderer;
        if (rd->IsMeshRenderer()) {
            const Mesh* mesh = static_cast<MeshRenderer*>(rd)->DrawnMesh();
            // The opaque branch drops meshless renderers while collecting; transparent ones get
            // that check here.
            if (!mesh) continue;
            const Material& m = rd->activeMaterial();
            frame_.AddInstance(*mesh, m.mainTexture.get(), DrawState::Transparent, m.unlit,
                               rd->transform().localToWorldMatrix(), m.color, MaskOf(m));
        } else {
            // Non-mesh renderers add their geometry at their place in the sorted order, so they
            // interleave correctly with transparent meshes.
            rd->Emit(ctx);
        }
    }
    if (ui_) ui_->DrawWorld(ctx);
}

void RenderWorld::BuildOverlayPass(bool screenCleared) {
    RenderPass& pass = frame_.BeginPass();
    const int w = Screen::width(), h = Screen::height();
    pass.viewport[2] = w;
    pass.viewport[3] = h;
    // Clears to black only if no camera cleared the screen with a solid colour; otherwise the
    // overlay would wipe what those cameras drew.
    pass.clearColor = !screenCleared;
    pass.clear = Color::Black();
    pass.clearDepth = true;
    // One unit is one pixel with the origin at the bottom left, and z from -1000 to 1000 stays
    // visible.
    pass.viewProjection = glm::orthoLH_NO(0.0f, float(w), 0.0f, float(h), -1000.0f, 1000.0f);
    if (ui_) ui_->DrawOverlay(frame_, w, h);
}

bool RenderWorld::ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = Screen::width();
    height = Screen::height();
    return backend_->ReadPixels(nullptr, 0, 0, width, height, rgba);
}

bool RenderWorld::Screenshot(const std::filesystem::path& file) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadScreen(rgba, w, h)) {
        Log::Error("Screenshot: the " + std::string(backend_->name()) + " renderer has no pixels to save");
        return false;
    }
    return WritePng(file, rgba, w, h);
}

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height) {
    // A larger buffer is accepted and its tail ignored; a 2x2 picture needs at least 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
        Log::Error("WritePng: no picture to write to " + file.string());
        return false;
    }
    std::vector<uint8_t> flipped(rgba.size());
    const size_t row = size_t(width) * 4;
    // PNG rows run top to bottom while the input starts at the bottom: with height 3, output row 0
    // is input row 2.
    for (int y = 0; y < height; ++y) std::copy_n(&rgba[size_t(height - 1 - y) * row], row, &flipped[size_t(y) * row]);
    std::error_code ec;
    // The error code stops this from throwing; a folder that could not be made shows up as a
    // failed write below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), width, height, 4, flipped.data(), int(row))) {
        Log::Error("WritePng: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace engine
