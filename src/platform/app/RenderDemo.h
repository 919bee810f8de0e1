#pragma once
// `littlechores --demo-render`: 3D primitives, particles, a ribbon, 3D text
// and a HUD with buttons in a real window, in the game's flat bright style.
// With `screenshot` set it renders offscreen-capable and writes a PNG instead.
#include <filesystem>

namespace engine {

struct RenderDemoOptions {
    std::filesystem::path screenshot;  // empty: interactive window
    float at = 1.0f;                   // game seconds before the screenshot
    int width = 540;
    int height = 960;
};

// Builds the demo scene into the current runtime (tests use it headless too).
void BuildRenderDemoScene();
// Returns the process exit code.
int RunRenderDemo(const RenderDemoOptions& options = {});

}  // namespace engine
