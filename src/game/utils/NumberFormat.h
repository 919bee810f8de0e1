#pragma once
// Number texts the levels show.
#include <string>

class NumberFormat {
public:
    // "{0:0}%": the nearest whole number (halves away from zero) and a percent
    // sign, as the mug of a Pull the pin level shows its fill: 96.67 -> "97%".
    static std::string WholePercent(float value);
    // The same into a caller's string, which keeps its capacity (no allocation
    // once it has held a few characters).
    static void WholePercent(float value, std::string& out);
};
