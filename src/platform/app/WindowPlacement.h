#pragma once
// Where the game's window opens: where the player left it last time, kept in
// the settings store, as long as it still lands on a display that is present;
// otherwise a portrait 9:16 window centred on the first display.
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

namespace window_placement {

inline constexpr const char* kStoreKey = "WINDOW_PLACEMENT";  // "x y w h"
inline constexpr int kMinWidth = 270;
inline constexpr int kMinHeight = 480;

// The default portrait window (540x960, or smaller to fit) centred on `display`.
WindowRect DefaultOn(const WindowRect& display);
// `stored` moved and shrunk onto the display it overlaps most; the default
// on the first display when it overlaps none (or there is nothing stored).
WindowRect Place(const std::optional<WindowRect>& stored, const std::vector<WindowRect>& displays);

// The stored placement; nothing (with one warning) when the value is malformed.
std::optional<WindowRect> Load();
void Save(const WindowRect& rect);

}  // namespace window_placement
}  // namespace engine
