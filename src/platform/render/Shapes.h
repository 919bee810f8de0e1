#pragma once
// The game's pictures, drawn by code into one atlas: signed-distance shapes
// rasterised once, white with grey shading, so any colour tints them.
// UI images and sprites pick a cell by Shape.
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace engine {

enum class Shape {
    Rectangle,  // plain, uses the atlas' white cell
    RoundedRectangle,
    Circle,
    Ring,
    Star,
    Heart,
    Key,
    Coin,
    Chest,
    GiftBox,
    Hand,
    SmileFace,
    CryFace,
    SoftDisc,  // particles
    Count
};

// "Circle", "GiftBox"...; false for an unknown name.
bool ParseShape(std::string_view name, Shape& out);
const char* ShapeName(Shape shape);

class ShapeAtlas final : public Texture {
public:
    static constexpr int kCell = 256;
    static constexpr int kColumns = 4;
    static ShapeAtlas& Get();
    static const std::shared_ptr<ShapeAtlas>& Shared();

    // uv rectangle (min, max) of a shape's cell; the white cell's centre for Rectangle.
    void CellUv(Shape shape, Vector2& uvMin, Vector2& uvMax) const;
    // Coverage of a shape at p in [-1, 1]^2 (alpha, and the shading in rgb),
    // what the atlas holds; exposed for tests of hit shapes.
    static Color Evaluate(Shape shape, Vector2 p, float pixel);

    void Prepare() override;
    bool drawn() const { return drawn_; }

    ShapeAtlas();

private:
    std::mutex drawing_;  // a window draws it on a worker while its context is made
    bool drawn_ = false;
};

}  // namespace engine
