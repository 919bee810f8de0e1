/*
 * Turns a float into whole-percent text; the returning overload delegates to the one that fills a
 * string, so both round alike, and NaN or infinity gives "0%".
 */
#include "game/utils/NumberFormat.h"

#include <cmath>
#include <cstdio>

std::string NumberFormat::WholePercent(float value) {
    std::string out;
    WholePercent(value, out);
    return out;
}

void NumberFormat::WholePercent(float value, std::string& out) {
    // The longest finite float has 39 digits; with a minus, the percent sign and the terminator it
    // takes 42 characters.
    char buffer[48];
    // std::round takes halves away from zero; adding 0.0 turns -0 into 0.
    const double whole = std::isfinite(value) ? std::round(static_cast<double>(value)) + 0.0 : 0.0;
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f%%", whole);
    out.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}
