#pragma once
// Lets the player wipe a layer of dust away with the finger: this camera
// (orthographic, looking along z, rendering nothing of its own and never
// clearing its target) paints brush stamps into a screen-sized mask texture
// that the dust's material reads as "_MaskTex". The mask canvas is a virtual
// 800 x 600 grid over the dust's rectangle, y up.
#include <functional>
#include <memory>
#include <optional>

#include "levels/masking/MaskCoverage.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"

namespace engine {
class Camera;
class GameObject;
class Material;
class RenderTexture;
class Renderer;
class Texture;
}  // namespace engine

struct ScreenRectValue {
    float x = 0, y = 0, width = 0, height = 0;  // world units
};

class CameraMasking : public engine::Component {
public:
    static constexpr float CANVAS_WIDTH = 800;
    static constexpr float CANVAS_HEIGHT = 600;

    engine::Ref<engine::GameObject> Dust;
    std::shared_ptr<engine::Material> EraserMaterial;
    // The generated round brush's size in pixels, used when EraserMaterial
    // has no texture of its own.
    int brushSize = 64;

    ScreenRectValue ScreenRect;
    std::shared_ptr<engine::RenderTexture> rt;
    bool firstFrame = true;
    std::optional<engine::Vector2> newHolePosition;

    // Called with each stamp as it is drawn (the level counts coverage).
    std::function<void(const StampRect&)> onStamp;

    // One stamp into the current render target, centred on p (canvas units).
    void EraseBrush(engine::Vector2 imageSize, engine::Vector2 imageLocalPosition);
    // The stamp's rectangle in the 0-to-1 projection for a brush of
    // `brushPixels` at p.
    static StampRect StampAt(engine::Vector2 brushPixels, engine::Vector2 imageSize, engine::Vector2 p);
    engine::Vector2 brushPixels() const;
    const engine::Texture* brushTexture() const;
    // True once the mask is the camera's target and the dust reads it.
    bool ready() const { return ready_; }
    engine::Renderer* dustRenderer() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPostRender() override;

private:
    engine::Routine FirstFrame();
    bool ready_ = false;
};

// A white round brush, opaque inside, with a one-pixel soft rim.
std::shared_ptr<engine::Texture> MakeRoundBrush(int size);
