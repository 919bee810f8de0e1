#pragma once
// A coloured rectangle, rounded rectangle, code-drawn shape or texture, with
// optional fill (horizontal, vertical or radial) for bars and timers.
#include <memory>

#include "platform/render/Shapes.h"
#include "platform/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    Shape shape = Shape::Rectangle;
    float cornerRadius = 24;              // RoundedRectangle, canvas units
    std::shared_ptr<Texture> texture;     // overrides `shape`
    Vector4 uvRect{0, 0, 1, 1};           // part of `texture` shown
    bool preserveAspect = false;          // fit the picture inside the rect
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;

    void Populate(UiMesh& mesh, const Rect& rect) override;

private:
    void PopulateSliced(UiMesh& mesh, const Rect& rect, float clipMaxX, float clipMinX, float clipMaxY,
                        float clipMinY);
    void PopulateRadial(UiMesh& mesh, const Rect& rect, Vector2 uvMin, Vector2 uvMax);
};

}  // namespace engine
