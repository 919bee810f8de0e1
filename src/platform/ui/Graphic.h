#pragma once
// Base of what a canvas draws (Image, Text). Geometry is produced in the
// element's local space and pushed through its world matrix by UiMesh.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/FrameList.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// Emits one element's triangles in its local space.
struct UiMesh {
    FrameList& frame;
    Matrix4 model;
    DrawState state;
    float alpha;  // from canvas groups
    void SetTexture(const Texture* texture) { frame.BeginTriangles(texture, state); }
    void Quad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& c);
    // A convex polygon given as a fan around points[0].
    void Fan(const Vector2* points, const Vector2* uvs, int count, const Color& c);
    uint32_t Pack(const Color& c) const;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // Multiplies the drawn colour; set by selectables for their pressed and
    // disabled looks, so `color` stays what the game set.
    Color stateTint = Color::White();
    Color drawnColor() const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
    }

    virtual void Populate(UiMesh& mesh, const Rect& rect) = 0;

private:
    mutable Ref<RectTransform> rect_;
};

}  // namespace engine
