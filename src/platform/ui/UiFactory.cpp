/*
 * Builds ready-made UI objects in code, each helper adding to what a simpler one returns: a rect
 * gains an image, and an image gains a button or slider with its child parts. The caller gets the
 * most specific component and reaches the object through it. Sizes of corners, labels and handles
 * follow from the requested size.
 */
#include "platform/ui/UiFactory.h"

#include "platform/core/Layers.h"

namespace engine::ui {

GameObject* CreateCanvas(std::string name, int sortingOrder) {
    GameObject* go = GameObject::Create(std::move(name));
    go->SetLayer(Layers::kUI);
    go->AddComponent<RectTransform>();
    go->AddComponent<CanvasScaler>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

GameObject* CreateRect(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(std::move(name), &parent);
    // Children take the parent's layer, so a tree under a canvas stays on the UI layer.
    go->SetLayer(parent.gameObject().layer());
    go->AddComponent<RectTransform>()->SetAnchored(anchor, position, size);
    return go;
}

Image* CreateImage(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size, Color color,
                   Shape shape) {
    auto* image = CreateRect(parent, std::move(name), anchor, position, size)->AddComponent<Image>();
    image->color = color;
    image->shape = shape;
    return image;
}

Text* CreateText(Transform& parent, std::string name, std::string text, Vector2 anchor, Vector2 position,
                 Vector2 size, float fontSize, Color color) {
    auto* t = CreateRect(parent, std::move(name), anchor, position, size)->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* CreateButton(Transform& parent, std::string name, std::string label, Vector2 anchor, Vector2 position,
                     Vector2 size, Color color) {
    Image* bg = CreateImage(parent, std::move(name), anchor, position, size, color, Shape::RoundedRectangle);
    // A 400 by 150 button gets a corner radius of 45 and a label size of 63.
    bg->cornerRadius = std::min(size.x, size.y) * 0.3f;
    auto* button = bg->gameObject().AddComponent<Button>();
    Text* text = CreateText(bg->transform(), "Text", std::move(label), {0.5f, 0.5f}, {0, 0}, size, size.y * 0.42f);
    // Replaces the fixed box with one that follows the button when it is resized later.
    text->GetComponent<RectTransform>()->SetStretch();
    text->outlineWidth = 2;
    text->outlineColor = {0, 0, 0, 0.25f};
    return button;
}

Slider* CreateSlider(Transform& parent, std::string name, Vector2 anchor, Vector2 position, Vector2 size,
                     Color background, Color fill) {
    Image* bg = CreateImage(parent, std::move(name), anchor, position, size, background, Shape::RoundedRectangle);
    bg->cornerRadius = size.y * 0.5f;
    auto* slider = bg->gameObject().AddComponent<Slider>();
    GameObject* area = CreateRect(bg->transform(), "Fill Area", {0.5f, 0.5f}, {0, 0}, size);
    area->GetComponent<RectTransform>()->SetStretch();
    Image* fillImage = CreateImage(area->transform(), "Fill", {0, 0}, {0, 0}, {0, 0}, fill, Shape::RoundedRectangle);
    fillImage->cornerRadius = size.y * 0.5f;
    fillImage->raycastTarget = false;
    // Clears sizeDelta, so the anchors alone set the fill's length: at half value in a 300-unit
    // slider it is 150 wide.
    fillImage->GetComponent<RectTransform>()->SetStretch();
    // The vertical anchor stays at the middle, because a left-to-right slider moves only the x
    // anchors. A height of 20 gives a handle 28 across.
    Image* handle = CreateImage(bg->transform(), "Handle", {0, 0.5f}, {0, 0}, {size.y * 1.4f, size.y * 1.4f},
                                Color::White(), Shape::Circle);
    // Handle and fill leave the pointer to the background, whose object carries the Slider.
    handle->raycastTarget = false;
    slider->fillRect = fillImage->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    // Otherwise the tint would go to the background image, which shares the slider's object.
    slider->targetGraphic = handle;
    return slider;
}

}  // namespace engine::ui
