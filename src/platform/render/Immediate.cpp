/*
 * Keeps one process-wide drawing session that is open while its backend pointer is set:
 * BeginCamera opens it and EndCamera resets it. Matrix and pass calls only record state, and Clear
 * and Quad hand it to the backend, going through Bind to attach the target first. There is no
 * lock, so the calls belong on one thread.
 */
#include "platform/render/Immediate.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"

namespace engine {

namespace {

struct ImmediateState {
    RenderBackend* backend = nullptr;
    RenderTexture* target = nullptr;
    int viewport[4] = {0, 0, 1, 1};
    bool begun = false;  // the backend bound the target (on the first draw only)
    Matrix4 matrix{1.0f};
    std::array<Matrix4, 8> stack{};
    int depth = 0;
    const Texture* texture = nullptr;
    bool passSet = false;
};

ImmediateState& State() {
    static ImmediateState state;
    return state;
}

// Binding waits for the first real draw, so a camera whose callbacks draw nothing never touches
// the backend.
bool Bind() {
    ImmediateState& s = State();
    if (!s.backend) return false;
    if (!s.begun) {
        s.backend->BeginImmediate(s.target, s.viewport);
        s.begun = true;
    }
    return true;
}

}  // namespace

void GL::PushMatrix() {
    ImmediateState& s = State();
    if (!s.backend) return;
    if (s.depth >= int(s.stack.size())) {
        Log::Error("GL::PushMatrix: more than 8 matrices saved; ignored");
        return;
    }
    s.stack[size_t(s.depth++)] = s.matrix;
}

void GL::PopMatrix() {
    ImmediateState& s = State();
    if (!s.backend || s.depth == 0) return;
    s.matrix = s.stack[size_t(--s.depth)];
}

// The depth range of -1 to 100 keeps corners at z = 0 just inside the near plane: they land at
// about -0.98 in clip depth.
void GL::LoadOrtho() { LoadProjectionMatrix(glm::orthoLH_NO(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f)); }

void GL::LoadProjectionMatrix(const Matrix4& matrix) {
    if (State().backend) State().matrix = matrix;
}

const Matrix4& GL::matrix() { return State().matrix; }

bool GL::active() { return State().backend != nullptr; }

bool GL::Clear(bool clearDepth, bool clearColor, const Color& color) {
    if (!Bind()) return false;
    State().backend->ImmediateClear(clearDepth, clearColor, color);
    return true;
}

bool GL::SetPass(const Material& material, int pass) {
    ImmediateState& s = State();
    if (!s.backend || pass < 0 || pass >= material.passCount()) return false;
    // Only a raw pointer is kept, so the texture has to outlive the quads drawn with it.
    s.texture = material.mainTexture ? material.mainTexture.get() : Texture::White().get();
    s.passSet = true;
    return true;
}

bool Material::SetPass(int pass) const { return GL::SetPass(*this, pass); }

bool GL::Quad(const Vector3 corners[4], const Vector2 uvs[4], const Color& color) {
    ImmediateState& s = State();
    // Bind comes last, so a quad without a pass does not bind the target.
    if (!s.backend || !s.passSet || !Bind()) return false;
    const uint32_t c = PackColor(color);
    const Vertex2D quad[4] = {
        {corners[0], uvs[0], c}, {corners[1], uvs[1], c}, {corners[2], uvs[2], c}, {corners[3], uvs[3], c}};
    s.backend->ImmediateQuad(s.matrix, *s.texture, quad);
    return true;
}

void GL::BeginCamera(RenderBackend& backend, RenderTexture* target, const int viewport[4],
                     const Matrix4& viewProjection) {
    ImmediateState& s = State();
    // Drops matrices left pushed and the pass of the previous camera, so each camera has to call
    // SetPass again.
    s = {};
    s.backend = &backend;
    s.target = target;
    for (int i = 0; i < 4; ++i) s.viewport[i] = viewport[i];
    s.matrix = viewProjection;
}

void GL::EndCamera() {
    ImmediateState& s = State();
    // Pairs EndImmediate with a BeginImmediate that really happened.
    if (s.begun && s.backend) s.backend->EndImmediate();
    s = {};
}

}  // namespace engine
