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
    const auto at = [&](float x, float y) { return Vector3(model * Vector4(x, y, 0, 1)); };
    frame.AddQuad({at(min.x, min.y), {uvMin.x, uvMin.y}, rgba}, {at(min.x, max.y), {uvMin.x, uvMax.y}, rgba},
                  {at(max.x, max.y), {uvMax.x, uvMax.y}, rgba}, {at(max.x, min.y), {uvMax.x, uvMin.y}, rgba});
}

void UiMesh::Fan(const Vector2* points, const Vector2* uvs, int count, const Color& c) {
    const uint32_t rgba = Pack(c);
    const auto v = [&](int i) { return Vertex2D{Vector3(model * Vector4(points[i], 0, 1)), uvs[i], rgba}; };
    for (int i = 1; i + 1 < count; ++i) frame.AddTriangle(v(0), v(i), v(i + 1));
}

}  // namespace engine
