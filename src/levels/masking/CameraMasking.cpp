/*
 * Turns a held finger into brush stamps on a mask texture. Start checks the setup and launches
 * FirstFrame, which creates the mask and a frame later connects it to the camera and the dust.
 * From then on Update turns the pointer into a canvas point and OnPostRender stamps it, at most
 * once per frame. Every stamp drawn is also reported through onStamp, so that a listener can keep
 * count without reading the texture.
 */
#include "levels/masking/CameraMasking.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Immediate.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

std::shared_ptr<engine::Texture> MakeRoundBrush(int size) {
    size = std::clamp(size, 2, 1024);
    auto brush = std::make_shared<engine::Texture>(size, size);
    brush->name = "EraserBrush" + std::to_string(size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre to the brush's centre. For size 64 the radius is
            // 32: alpha is 1 up to a distance of 31, 0.5 at 31.5 and 0 from 32 on.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            brush->SetPixel(x, y, {1, 1, 1, std::clamp(r - d, 0.0f, 1.0f)});
        }
    brush->Apply();
    return brush;
}

void CameraMasking::Awake() {
    if (!EraserMaterial) EraserMaterial = std::make_shared<engine::Material>();
    // A texture set on the material wins; brushSize matters only without one.
    if (!EraserMaterial->mainTexture) EraserMaterial->mainTexture = MakeRoundBrush(brushSize);
}

engine::Renderer* CameraMasking::dustRenderer() const {
    return Dust ? Dust->GetComponent<engine::Renderer>() : nullptr;
}

// Both early returns leave ready_ false, which keeps OnPostRender from drawing at all.
void CameraMasking::Start() {
    if (!GetComponent<engine::Camera>()) {
        engine::Log::Error("CameraMasking on " + gameObject().Path() + " is not on a camera; nothing is wiped");
        return;
    }
    if (!dustRenderer()) {
        engine::Log::Error("CameraMasking on " + gameObject().Path() + ": field Dust names no object with a renderer");
        return;
    }
    StartRoutine(FirstFrame());
}

engine::Routine CameraMasking::FirstFrame() {
    firstFrame = true;
    engine::Renderer* dust = dustRenderer();
    // The rectangle is taken once, so dust that moves or changes size later would no longer match
    // the finger.
    const engine::Bounds b = dust->bounds();
    ScreenRect = {b.min().x, b.min().y, b.size().x, b.size().y};
    rt = std::make_shared<engine::RenderTexture>(engine::Screen::width(), engine::Screen::height(),
                                                 engine::RenderTexture::GpuOnly{});
    rt->name = "Mask " + gameObject().Path();
    co_await engine::Wait::NextFrame();
    auto* camera = GetComponent<engine::Camera>();
    // Looked up again because the camera or the dust may have gone during the wait.
    dust = dustRenderer();
    if (!camera || !dust) co_return;
    camera->targetTexture = rt;
    dust->material().SetTexture("_MaskTex", rt);
    // Set last, when the target and the dust's texture are both in place.
    ready_ = true;
}

void CameraMasking::Update() {
    // Cleared each frame, so a lifted finger or one off the dust leaves no old point to stamp
    // again.
    newHolePosition.reset();
    auto* camera = GetComponent<engine::Camera>();
    if (!camera || !engine::Input::GetMouseButton(0)) return;
    // The rectangle is empty until FirstFrame has measured it, and the mapping below divides by
    // its size.
    if (ScreenRect.width <= 0 || ScreenRect.height <= 0) return;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    const engine::Vector3 world = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
    if (world.x < ScreenRect.x || world.x > ScreenRect.x + ScreenRect.width || world.y < ScreenRect.y ||
        world.y > ScreenRect.y + ScreenRect.height)
        return;
    // Example: dust 8 units wide from x -4 puts world x 0 at (0 + 4) * 800 / 8 = 400, the middle
    // of the canvas.
    newHolePosition = engine::Vector2((world.x - ScreenRect.x) * CANVAS_WIDTH / ScreenRect.width,
                                      (world.y - ScreenRect.y) * CANVAS_HEIGHT / ScreenRect.height);
}

void CameraMasking::OnPostRender() {
    // Until the mask is this camera's target, a clear or a stamp would land
    // on the screen.
    if (!ready_) return;
    if (firstFrame) {
        // The mask is cleared just once; clearing on later frames would wipe out the stamps it
        // gathers.
        firstFrame = false;
        engine::GL::Clear(false, true, engine::Color::Clear());
    }
    if (newHolePosition) EraseBrush({CANVAS_WIDTH, CANVAS_HEIGHT}, *newHolePosition);
}

engine::Vector2 CameraMasking::brushPixels() const {
    const engine::Texture* brush = brushTexture();
    return brush ? engine::Vector2(float(brush->width()), float(brush->height())) : engine::Vector2(0);
}

const engine::Texture* CameraMasking::brushTexture() const {
    return EraserMaterial ? EraserMaterial->mainTexture.get() : nullptr;
}

StampRect CameraMasking::StampAt(engine::Vector2 brush, engine::Vector2 imageSize, engine::Vector2 p) {
    // Moves from the centre to the lower left corner, then scales to 0 to 1. A 64 pixel brush at
    // (400, 300) on 800 x 600 gives x 0.46 and width 0.08, y about 0.447 and height about 0.107.
    // It may reach past 0 or 1 near an edge.
    return {(p.x - brush.x * 0.5f) / imageSize.x, (p.y - brush.y * 0.5f) / imageSize.y, brush.x / imageSize.x,
            brush.y / imageSize.y};
}

void CameraMasking::EraseBrush(engine::Vector2 imageSize, engine::Vector2 p) {
    if (!EraserMaterial || imageSize.x <= 0 || imageSize.y <= 0) return;
    const StampRect s = StampAt(brushPixels(), imageSize, p);
    const float left = s.x, right = s.x + s.width, bottom = s.y, top = s.y + s.height;
    const engine::Vector3 corners[4] = {{left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}};
    // In the same order as the corners, with v 1 at the top, so the brush is not flipped.
    const engine::Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    engine::GL::PushMatrix();
    engine::GL::LoadOrtho();
    for (int pass = 0; pass < EraserMaterial->passCount(); ++pass) {
        EraserMaterial->SetPass(pass);
        engine::GL::Quad(corners, uvs, engine::Color::White());
    }
    engine::GL::PopMatrix();
    // Passes on the very rectangle that was drawn, which keeps a count made from it in step with
    // the mask.
    if (onStamp) onStamp(s);
}
