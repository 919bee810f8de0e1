#pragma once
// The root of a UI tree. Screen-space canvases cover the screen, scaled from
// the 1080x1920 portrait reference so the reference layout always fits;
// world-space canvases sit in the scene, sized by their RectTransform.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { Expand, MatchWidthOrHeight, Shrink };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;  // higher draws on top (and is hit first)
    Ref<Camera> worldCamera;  // world-space hit tests; empty: the main camera

    // Canvas units to pixels, from the CanvasScaler (or the reference defaults).
    float scaleFactor() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Without one, a canvas scales as the defaults here say.
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    // Expand: the whole reference area stays on screen (the smaller of the
    // width and height ratios). Shrink: the larger. MatchWidthOrHeight: blend
    // in log space by `matchWidthOrHeight` (0 width, 1 height).
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize

    float ComputeScale(float screenWidth, float screenHeight) const;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace engine
