#pragma once
// Shortcuts that build common UI objects in code (demos, tests, debug screens);
// the game builds its screens from templates instead.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine::ui {

// A screen-space canvas (with a CanvasScaler on the 1080x1920 reference) on the UI layer.
GameObject* CreateCanvas(std::string name = "Canvas", int sortingOrder = 0);
// A child with a RectTransform anchored at `anchor` (0..1 of the parent).
GameObject* CreateRect(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size);
Image* CreateImage(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size, Color color,
                   Shape shape = Shape::Rectangle);
Text* CreateText(Transform& parent, std::string name, std::string text, Vector2 anchor, Vector2 position,
                 Vector2 size, float fontSize = 48, Color color = Color::White());
// A rounded button with a centred label child named "Text".
Button* CreateButton(Transform& parent, std::string name, std::string label, Vector2 anchor, Vector2 position,
                     Vector2 size, Color color);
// Background, a "Fill Area/Fill" bar and a round handle.
Slider* CreateSlider(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                     Color background, Color fill);

}  // namespace engine::ui
