/*
 * Turns a saved window rectangle into one that fits a display present now. Load() parses the
 * stored text, Place() picks a display and clamps to it, and Save() writes the four numbers in the
 * order Load() reads them.
 */
#include "platform/app/WindowPlacement.h"

#include <algorithm>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

namespace engine::window_placement {

namespace {

long long Overlap(const WindowRect& a, const WindowRect& b) {
    const long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    // Both sides must be positive first: two negative gaps would multiply to a positive area for
    // rectangles lying apart diagonally.
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

WindowRect DefaultOn(const WindowRect& display) {
    int h = std::min(960, display.h * 9 / 10);
    int w = h * 9 / 16;
    // A very narrow display: 400x1000 gives h 900 and w 506, so the width becomes 400 and the
    // height 711.
    if (w > display.w) {
        w = display.w;
        h = w * 16 / 9;
    }
    return {display.x + (display.w - w) / 2, display.y + (display.h - h) / 2, w, h};
}

WindowRect Place(const std::optional<WindowRect>& stored, const std::vector<WindowRect>& displays) {
    if (displays.empty()) return stored.value_or(WindowRect{0, 0, 540, 960});
    if (!stored) return DefaultOn(displays.front());
    const WindowRect* best = nullptr;
    long long bestOverlap = 0;
    for (const auto& d : displays)
        if (const long long o = Overlap(*stored, d); o > bestOverlap) {
            bestOverlap = o;
            best = &d;
        }
    if (!best) return DefaultOn(displays.front());
    const WindowRect& d = *best;
    WindowRect r = *stored;
    // Size comes before position, whose upper bound depends on it. The inner min keeps clamp's low
    // bound from passing its high one on a display smaller than the minimum.
    r.w = std::clamp(r.w, std::min(kMinWidth, d.w), d.w);
    r.h = std::clamp(r.h, std::min(kMinHeight, d.h), d.h);
    r.x = std::clamp(r.x, d.x, d.x + d.w - r.w);
    r.y = std::clamp(r.y, d.y, d.y + d.h - r.h);
    return r;
}

std::optional<WindowRect> Load() {
    if (!SettingsStore::HasKey(kStoreKey)) return std::nullopt;
    std::istringstream in(SettingsStore::GetString(kStoreKey));
    WindowRect r;
    std::string rest;
    // Reading into rest must fail; success means extra text after the fourth number.
    if (!(in >> r.x >> r.y >> r.w >> r.h) || (in >> rest) || r.w <= 0 || r.h <= 0) {
        Log::Warning(std::string("WindowPlacement: stored '") + kStoreKey + "' is not \"x y w h\"; using the default");
        return std::nullopt;
    }
    return r;
}

void Save(const WindowRect& rect) {
    SettingsStore::SetString(kStoreKey, std::to_string(rect.x) + " " + std::to_string(rect.y) + " " +
                                            std::to_string(rect.w) + " " + std::to_string(rect.h));
}

}  // namespace engine::window_placement
