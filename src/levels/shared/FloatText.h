#pragma once
// A float as its default decimal text: up to 7 significant digits, no
// trailing zeros (30 -> "30", 2.5 -> "2.5"). The sorting levels compare
// positions this way, so values that differ only beyond the 7th digit (a
// transform round trip, a tween's last step) read as the same place. Kept in
// a small fixed buffer: comparing positions allocates nothing.
#include <array>
#include <string_view>

struct FloatText {
    std::array<char, 24> chars{};
    int length = 0;

    std::string_view view() const { return {chars.data(), static_cast<size_t>(length)}; }
    bool operator==(const FloatText& other) const { return view() == other.view(); }
};

FloatText ToFloatText(float value);

// True when both values read the same as default text.
inline bool SameAsText(float a, float b) { return ToFloatText(a) == ToFloatText(b); }
