// What templates may say about canvases and UI elements.
//
//   {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "CanvasScaler"}],
//    "children": [
//      {"name": "BtnPlay", "components": [
//        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
//         "anchoredPosition": [0, 160], "sizeDelta": [400, 150]},
//        {"type": "Image", "shape": "RoundedRectangle", "color": "#2EC4B6"},
//        {"type": "Button"}]}]}
#include "platform/app/EngineComponents.h"
#include "platform/render/RenderComponentTypes.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// Ties the names used in templates to enumerators. The compiler does not check these tables
// against the enums, so a new enumerator needs its own row here before a template can name it.
void RegisterUiEnums() {
    using R = ComponentRegistry;
    R::RegisterEnum<RenderMode>(
        "RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"WorldSpace", RenderMode::WorldSpace}});
    R::RegisterEnum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                             {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    R::RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"Expand", ScreenMatchMode::Expand},
                                                         {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                         {"Shrink", ScreenMatchMode::Shrink}});
    R::RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    R::RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                               {"Vertical", FillMethod::Vertical},
                                               {"Radial360", FillMethod::Radial360}});
    // Text wraps words only for Wrap; Overflow lets a line run past the rect.
    R::RegisterEnum<HorizontalWrapMode>(
        "HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    // The first two directions run along x and the other two along y. RightToLeft and TopToBottom
    // flip the fraction, so the minimum sits at the right or the top.
    R::RegisterEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                         {"RightToLeft", SliderDirection::RightToLeft},
                                                         {"BottomToTop", SliderDirection::BottomToTop},
                                                         {"TopToBottom", SliderDirection::TopToBottom}});
    R::RegisterEnum<GridCorner>("GridCorner", {{"UpperLeft", GridCorner::UpperLeft},
                                               {"UpperRight", GridCorner::UpperRight},
                                               {"LowerLeft", GridCorner::LowerLeft},
                                               {"LowerRight", GridCorner::LowerRight}});
    R::RegisterEnum<GridAxis>("GridAxis", {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}});
    R::RegisterEnum<GridConstraint>("GridConstraint", {{"Flexible", GridConstraint::Flexible},
                                                       {"FixedColumnCount", GridConstraint::FixedColumnCount},
                                                       {"FixedRowCount", GridConstraint::FixedRowCount}});
    // Selects the character filter for typed input. Standard and Password accept the same
    // characters and differ only in how the text is displayed.
    R::RegisterEnum<ContentType>("ContentType", {{"Standard", ContentType::Standard},
                                                 {"IntegerNumber", ContentType::IntegerNumber},
                                                 {"DecimalNumber", ContentType::DecimalNumber},
                                                 {"Alphanumeric", ContentType::Alphanumeric},
                                                 {"Name", ContentType::Name},
                                                 {"EmailAddress", ContentType::EmailAddress},
                                                 {"Password", ContentType::Password}});
}

}  // namespace

// Lists the component types a template can name and the keys each one takes. A key is a string
// paired with a member pointer, so renaming a C++ member leaves existing templates valid as long
// as the string stays the same. The enum names are registered ahead of the components whose fields
// use them.
void RegisterUiComponents() {
    using R = ComponentRegistry;
    RegisterRenderEnums();  // TextAnchor, Shape, textures
    RegisterUiEnums();

    R::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera);
    R::Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
    // A group with interactable off disables the selectables on its object and below it. The walk
    // goes upward from the element, so a nearer group with ignoreParentGroups set shields its own
    // subtree from that.
    R::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    // There is no key for margins, so a stretched element has to spell out what SetStretch would
    // compute. For margins of 30 left and 10 right with a centered pivot, the x parts are anchors
    // 0 and 1, sizeDelta 30 + 10 negated, that is -40, and anchoredPosition (30 - 10) / 2 = 10.
    // Left out, sizeDelta stays at 100 and makes a stretched element 100 units larger than its
    // parent.
    R::Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);

    // Image and Text build on this entry for the two shared keys. The state tint has no key,
    // because Selectable overwrites it at run time from its own three colors.
    R::Register<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    R::Register<Image>("Image")
        .Base<Graphic>()
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("texture", &Image::texture)
        .Field("uvRect", &Image::uvRect)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("imageType", &Image::type)  // "type" names the component
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise);
    // A Text starts with raycastTarget off, set in its constructor, unlike what a template author
    // may expect from the shared key. An outlineColor alone draws nothing, since outlineWidth
    // starts at 0, and resizeTextMinSize matters only with resizeTextForBestFit on.
    R::Register<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor);

    // Without a targetGraphic the tint goes to the Graphic on the same object, so a button with
    // its own Image needs no reference.
    R::Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
    // Adds no keys of its own; onClick has none, so listeners are attached from code.
    R::Register<Button>("Button").Base<Selectable>();
    // The first layout clamps the value and sends no event: 5 in the default range of 0 to 1
    // silently becomes 1. The slider writes only the anchors of fillRect, so the template should
    // give the fill a sizeDelta of 0 along that axis. With the default of 100, a half-full fill in
    // a 300-unit parent would be 150 + 100 = 250 wide.
    R::Register<Slider>("Slider")
        .Base<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("value", &Slider::value)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
    // The initial text is cut to characterLimit at the first layout, so hello with a limit of 3
    // becomes hel, but it does not pass the contentType filter, which covers typed input only.
    // Layout also overwrites the text and richText of the linked textComponent, so values given
    // there do not last.
    R::Register<InputField>("InputField")
        .Base<Selectable>()
        .Field("text", &InputField::text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("readOnly", &InputField::readOnly)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder);
    R::Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("padding", &GridLayoutGroup::padding)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine
