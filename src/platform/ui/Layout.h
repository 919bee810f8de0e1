#pragma once
// Components that arrange their own or their children's rectangles; the UI
// layout pass calls PreLayout after placing the object and before its children.
#include "platform/math/Math.h"

namespace engine {

class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void PreLayout() = 0;
};

}  // namespace engine
