#pragma once
// Drawing straight into the target of a camera that has just rendered, from
// its object's OnPostRender: the render world opens that window for each
// camera in turn. Outside it every call is ignored (and reports false where
// it can), so a stray call never draws into someone else's target.
//
//   GL::PushMatrix();
//   GL::LoadOrtho();                    // x and y from 0 to 1 across the target
//   brush.SetPass(0);                   // its main texture, alpha-blended
//   GL::Quad(corners, uvs, Color::White());
//   GL::PopMatrix();
#include "platform/math/Math.h"

namespace engine {

class Material;
class RenderBackend;
class RenderTexture;
class Texture;

class GL {
public:
    static void PushMatrix();
    static void PopMatrix();
    static void LoadOrtho();
    static void LoadProjectionMatrix(const Matrix4& matrix);
    static const Matrix4& matrix();
    // Clears the current target's colour and/or depth (its whole viewport).
    static bool Clear(bool clearDepth, bool clearColor, const Color& color);
    // One quad, corners in order around it with their texture coordinates,
    // one vertex colour, drawn with the pass last set.
    static bool Quad(const Vector3 corners[4], const Vector2 uvs[4], const Color& color);
    static bool SetPass(const Material& material, int pass);
    // True inside a camera's after-render step.
    static bool active();

    // The render world's side: around one camera's OnPostRender calls.
    static void BeginCamera(RenderBackend& backend, RenderTexture* target, const int viewport[4],
                            const Matrix4& viewProjection);
    static void EndCamera();
};

}  // namespace engine
