/*
 * Runs a level that is won by wiping enough dust. Awake prepares the dust's texture, gives its
 * shape to the coverage count and hooks into the masking camera's stamps. Start then checks the
 * setup, and a broken level neither starts nor counts. While the level is open, Update keeps the
 * mask camera aligned with the game camera, and each stamp updates the count, the progress bar and
 * finally the win.
 */
#include "levels/masking/MaskingLevelController.h"

#include <algorithm>
#include <cmath>

#include "levels/masking/CameraMasking.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "screens/CameraController.h"
#include "screens/GameScene.h"

namespace {

// Inside the unit square's shape, with (u, v) from 0 to 1.
bool InShape(DustShape shape, float u, float v) {
    // Recentred to run from -1 to 1, so the shapes below are written around the origin.
    const float x = u * 2 - 1, y = v * 2 - 1;
    switch (shape) {
        case DustShape::Rectangle:
            return true;
        case DustShape::Oval:
            return x * x + y * y <= 1;
        case DustShape::Rounded: {
            const float r = 0.35f;
            // How far the point lies beyond the inner box of half size 0.65, zero inside it. At
            // (0.9, 0.9) both are 0.25 and 0.125 > 0.1225 is outside; at (0.9, 0.5) only dx counts
            // and the point is inside.
            const float dx = std::max(std::abs(x) - (1 - r), 0.0f), dy = std::max(std::abs(y) - (1 - r), 0.0f);
            return dx * dx + dy * dy <= r * r;
        }
        case DustShape::Cloud: {
            // Three overlapping puffs over a flat bottom.
            auto puff = [&](float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
            // The band below the puffs fills the gaps between them: (0.8, -0.7) lies in none of
            // the three circles but is still cloud.
            return puff(-0.5f, -0.2f, 0.5f) || puff(0.1f, 0.15f, 0.75f) || puff(0.6f, -0.25f, 0.42f) ||
                   (y < -0.25f && y > -0.8f && std::abs(x) < 0.9f);
        }
    }
    // Reached only for a value outside the enum, which then counts as a full rectangle.
    return true;
}

}  // namespace

std::shared_ptr<engine::Texture> MaskingLevelController::MakeDustTexture(DustShape shape, engine::Color color,
                                                                         int seed) {
    // The same 4 to 3 proportions as the coverage grid: one texel spans 2.5 cells both ways.
    constexpr int W = 160, H = 120;
    auto tex = std::make_shared<engine::Texture>(W, H);
    tex->name = "Dust";
    // No outside randomness: the same seed gives the same speckle on every run. Unsigned
    // arithmetic wraps, so the overflow in the loop is well defined.
    uint32_t state = 2166136261u ^ uint32_t(seed);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            state = state * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat in short cycles.
            const float grain = float((state >> 24) & 0xFF) / 255.0f;  // speckle
            // From 0.85 to 1.10, so a bright channel can pass 1 and is capped below: 0.95 * 1.1 =
            // 1.045 becomes 1.
            const float shade = 0.85f + 0.25f * grain;
            // Tested at the texel's centre. Alpha is either 0 or 1, which gives the coverage count
            // a clear edge.
            const bool in = InShape(shape, (x + 0.5f) / W, (y + 0.5f) / H);
            tex->SetPixel(x, y,
                          {std::min(1.0f, color.r * shade), std::min(1.0f, color.g * shade),
                           std::min(1.0f, color.b * shade), in ? 1.0f : 0.0f});
        }
    tex->Apply();
    return tex;
}

void MaskingLevelController::Awake() {
    if (!masking) return;
    engine::Renderer* dust = masking->dustRenderer();
    // Only a Dust material without a texture gets the generated one; a texture from the template
    // is kept and sets the shape itself.
    if (dust && dust->activeMaterial().shader == engine::MaterialShader::Dust && !dust->activeMaterial().mainTexture) {
        dust->material().mainTexture = MakeDustTexture(dustShape, dustColor, int(dustShape) * 7 + 3);
        // dustColor is already in the pixels, so the tint is set to white.
        dust->material().color = engine::Color::White();
    }
    // Must follow the texture's creation, or the generated shape would be missed and the whole
    // rectangle counted as dust.
    if (dust) coverage_.SetDustShape(dust->activeMaterial().mainTexture.get());
    engine::Ref<MaskingLevelController> self(this);
    // onStamp holds a single function, so this replaces any other listener. OnDestroy empties it
    // again.
    masking->onStamp = [self](const StampRect& s) {
        if (self) self->OnStamp(s);
    };
}

void MaskingLevelController::Start() {
    if (!masking) {
        broken_ = true;
        engine::Log::Error("MaskingLevelController on " + gameObject().Path() +
                           ": field masking names no CameraMasking");
    } else if (!masking->dustRenderer()) {
        broken_ = true;  // CameraMasking says which field
    } else if (masking->dustRenderer()->activeMaterial().shader != engine::MaterialShader::Dust) {
        broken_ = true;
        engine::Log::Error("MaskingLevelController on " + gameObject().Path() +
                           ": the dust's material has no \"shader\": \"Dust\"; wiping would show nothing");
    } else if (coverage_.dustCells() == 0) {
        broken_ = true;
        engine::Log::Error("MaskingLevelController on " + gameObject().Path() + ": the dust's shape is empty");
    } else if (!(winCoverage > 0 && winCoverage <= 1)) {
        // Not fatal, unlike the cases above: the level goes on with the default. Because the range
        // test is negated, NaN ends up here too.
        engine::Log::Error("MaskingLevelController on " + gameObject().Path() + ": winCoverage " +
                           std::to_string(winCoverage) + " is not in (0, 1]; using 0.9");
        winCoverage = WIN_COVERAGE;
    }
    if (broken_) return;
    PlaceCameras();
    if (auto* hud = GameScene::SharedInstance.get()) {
        hud->ShowLevelProgress(true);
        hud->SetLevelProgress(0, 1);
    }
}

void MaskingLevelController::OnDestroy() {
    if (masking) masking->onStamp = nullptr;
}

void MaskingLevelController::PlaceCameras() {
    auto* maskCamera = masking->GetComponent<engine::Camera>();
    engine::Camera* game = engine::Camera::main();
    if (!maskCamera || !game || game == maskCamera) return;  // no game camera: the template's mask camera as it is
    auto* controller = CameraController::SharedInstance.get();
    // Comparing the addresses of the transforms tells whether the controller sits on the main
    // camera's own object; otherwise that camera is left where it is.
    if (controller && &controller->transform() == &game->transform()) {
        const engine::Vector3 euler = game->transform().eulerAngles();
        // The small tolerances keep this per-frame call from moving a camera that is already in
        // place.
        if (glm::distance(game->transform().position(), cameraPosition) > 1e-4f || glm::length(euler) > 1e-3f)
            controller->SetCamera(cameraPosition, {0, 0, 0}, 0);
    }
    // On the dust's plane a perspective camera looking along z maps the
    // screen linearly: an orthographic camera of the matching size agrees.
    const engine::Vector3 eye = game->transform().position();
    // Distance along z from the eye to the dust; the dust has to lie on the +z side for a positive
    // size below.
    const float depth = masking->dustRenderer()->bounds().center.z - eye.z;
    maskCamera->transform().SetPosition(eye);
    maskCamera->transform().SetEulerAngles({0, 0, 0});
    maskCamera->orthographic = true;
    // Half the height seen at the dust. A perspective camera with a field of view of 60 degrees at
    // depth 10 gives 10 * tan(30°), about 5.77.
    maskCamera->orthographicSize =
        game->orthographic ? game->orthographicSize : depth * std::tan(glm::radians(game->fieldOfView * 0.5f));
}

void MaskingLevelController::Update() {
    if (broken_ || isCalledFinishLevel) return;
    // The game puts its camera home on every new level; keep it square to the dust.
    PlaceCameras();
    if (!started_ && engine::Input::GetMouseButtonDown(0)) {
        // Only the first press starts the level; later ones just wipe.
        started_ = true;
        StartLevel();
    }
}

void MaskingLevelController::OnStamp(const StampRect& stamp) {
    // The finger can go on stamping after the win, and those stamps must not count or finish the
    // level again.
    if (broken_ || isCalledFinishLevel || !isActiveAndEnabled()) return;
    // Uses the brush the mask was drawn with, so transparent corners of the stamp do not count as
    // wiped.
    coverage_.Stamp(stamp, masking ? masking->brushTexture() : nullptr);
    const float c = coverage_.coverage();
    auto* hud = GameScene::SharedInstance.get();
    // The bar moves in whole percents: one tween each, not one per stamp.
    const int percent = int(std::min(c / winCoverage, 1.0f) * 100);
    // The bar shows progress towards the goal, not raw coverage: with winCoverage 0.9, a coverage
    // of 0.3 shows 33 percent, and the bar is full at 0.9.
    if (hud && percent != shown_) hud->SetLevelProgress(float(percent) / 100.0f, 1);
    shown_ = percent;
    if (c >= winCoverage) {
        // Set before FinishLevel, so that Update and OnStamp already see the level as closed.
        isCalledFinishLevel = true;
        if (hud) hud->ShowLevelProgress(false);
        FinishLevel(true);
    }
}
