#pragma once
// A flat picture in the world (local x-y plane): a texture, or one of the
// code-drawn shapes, tinted by `color`.
#include <memory>

#include "platform/render/Renderer.h"
#include "platform/render/Shapes.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Texture> sprite;  // null: `shape` from the shape atlas
    Shape shape = Shape::Rectangle;
    Vector4 uvRect{0, 0, 1, 1};  // part of `sprite` to show (x, y, w, h)
    Vector2 size{1, 1};          // world units before the object's scale
    Vector2 pivot{0.5f, 0.5f};
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    void Emit(RenderContext& ctx) override;
};

}  // namespace engine
