#pragma once
// The size of the surface the game draws on, in pixels. The window module
// updates it on creation and resize; headless runs keep the portrait default
// so layout and gesture thresholds behave as on a phone.
namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static inline int width = kDefaultWidth;
    static inline int height = kDefaultHeight;

    static void SetSize(int w, int h) {
        width = w > 0 ? w : kDefaultWidth;
        height = h > 0 ? h : kDefaultHeight;
    }
    static void Reset() { SetSize(kDefaultWidth, kDefaultHeight); }
};

}  // namespace engine
