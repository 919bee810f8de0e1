#pragma once
// Marks an object of a Pull the pin template as a boom. It has no behaviour
// of its own: the template's physics does whatever the boom is there for.
#include "platform/core/Component.h"

class PullThePinBoom : public engine::Component {};
