#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/render/Texture.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    if (!rect_) rect_ = GetComponent<RectTransform>();
    return rect_.get();
}

uint32_t UiMesh::Pack(const Color& c) const { return PackColor({c.r, c.g, c.b, c.a * alpha}); }

void UiMesh::Quad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& c) {
    const uint32_t rgba = Pack(c);
    // model * (x, y, 0, 1) without the full product per corner: the same sums
    // in the same order, (col0 x + col1 y) + col3, so the same floats.
    const Vector3 c0(model[0]), c1(model[1]), c3(model[3]);
    const Vector3 x0 = c0 * min.x, x1 = c0 * max.x, y0 = c1 * min.y, y1 = c1 * max.y;
    frame.AddQuad({(x0 + y0) + c3, {uvMin.x, uvMin.y}, rgba}, {(x0 + y1) + c3, {uvMin.x, uvMax.y}, rgba},
                  {(x1 + y1) + c3, {uvMax.x, uvMax.y}, rgba}, {(x1 + y0) + c3, {uvMax.x, uvMin.y}, rgba});
}

void UiMesh::Fan(const Vector2* points, const Vector2* uvs, int count, const Color& c) {
    const uint32_t rgba = Pack(c);
    const auto v = [&](int i) { return Vertex2D{Vector3(model * Vector4(points[i], 0, 1)), uvs[i], rgba}; };
    for (int i = 1; i + 1 < count; ++i) frame.AddTriangle(v(0), v(i), v(i + 1));
}

}  // namespace engine
