/*
 * Holds the process-wide screen state that the other code reads, and the default material shared
 * by renderers that have none.
 */
#include "platform/render/Screen.h"

#include <algorithm>

#include "platform/render/Material.h"

namespace engine {

namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
float screenDpi = 160;
bool screenFull = false;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int width, int height) {
    // At least one pixel, so aspect() never divides by zero: SetSize(0, 500) stores 1x500.
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
}
float Screen::dpi() { return screenDpi; }
void Screen::SetDpi(float dpi) { screenDpi = dpi; }
bool Screen::fullScreen() { return screenFull; }
void Screen::SetFullScreenFlag(bool fullScreen) { screenFull = fullScreen; }

const std::shared_ptr<Material>& Material::Default() {
    // Built on first use and the same object for everyone, which is why Renderer::material()
    // clones it before a change.
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

}  // namespace engine
