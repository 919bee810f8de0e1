#pragma once
// The size of the drawable surface in pixels: the window's, or a chosen size
// for headless runs and tests (default 1080x1920, the portrait reference).
namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // Sizes below one pixel are clamped to one.
    static void SetSize(int width, int height);
    static void Reset() { SetSize(kDefaultWidth, kDefaultHeight); }
    static float aspect() { return float(width()) / float(height()); }
    static float dpi();
    static void SetDpi(float dpi);
    static bool fullScreen();
    static void SetFullScreenFlag(bool fullScreen);  // the window reports; it does not switch
};

}  // namespace engine
