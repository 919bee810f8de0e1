#pragma once
// Textures drawn by code for lines and brushes, so no picture file is needed:
// a line body (opaque core, soft edges across, plain along so it tiles), a
// round end cap (half a disc whose flat side meets the body) and a soft round
// brush for erasing masks. Each is built once and shared.
#include <memory>

#include "platform/render/Texture.h"

namespace engine::lines {

// Across the line is v (0 at one edge, 1 at the other); along it is u.
std::shared_ptr<Texture> LineBodyTexture();
// u = 0 on the flat side (where the body ends), u = 1 at the round tip; as
// wide in u as half its height, so a cap one line-width tall is half a width long.
std::shared_ptr<Texture> RoundCapTexture();
// A white disc fading to clear over its outer quarter; alpha carries the strength.
std::shared_ptr<Texture> EraserBrushTexture();

// The generators behind the shared ones, for other sizes.
std::shared_ptr<Texture> MakeLineBodyTexture(int width, int height);
std::shared_ptr<Texture> MakeRoundCapTexture(int height);
std::shared_ptr<Texture> MakeEraserBrushTexture(int size);

}  // namespace engine::lines
