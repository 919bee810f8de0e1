#pragma once
// Case-insensitive text for the protocol's own words (schemes, header names,
// host names). Header-only: the HTTP module uses it without linking the engine.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace engine {

inline std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// `prefix` is given in lower case.
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

}  // namespace engine
