#include "levels/shared/FloatText.h"

#include <algorithm>
#include <cstdio>

FloatText ToFloatText(float value) {
    FloatText out;
    // Minus zero is where zero is: a slot at 0 and an item at -0 share a place.
    if (value == 0.0f) value = 0.0f;
    const int n = std::snprintf(out.chars.data(), out.chars.size(), "%.7g", static_cast<double>(value));
    out.length = n < 0 ? 0 : std::min(n, static_cast<int>(out.chars.size()) - 1);
    return out;
}
