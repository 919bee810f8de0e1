#pragma once
// Template value types shared by the render and UI registrations
// (RenderComponents.cpp, UiComponents.cpp).
#include "platform/resources/FieldCodec.h"

namespace engine {

// A camera's culling mask as a template writes it: a bit mask, "Everything",
// "Nothing", or a list of layer names and numbers.
struct LayerMaskValue {
    unsigned bits = 0;
};

// The enums and value types renderers and UI elements share (TextAnchor,
// Shape, materials, layer masks...). Safe to call more than once.
void RegisterRenderEnums();

// A colour as templates write it ([r, g, b(, a)] or "#RRGGBB(AA)"), for
// readers of compound values.
bool ReadColorValue(const Json& value, Color& out, std::string& error);

}  // namespace engine
