#pragma once
// Surface settings shared by renderers: colour, texture, transparency, lighting.
// Renderers share a material until one asks for its own copy (Renderer::material()).
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace engine {

class Material {
public:
    Material() = default;
    explicit Material(Color c, bool unlit_ = false) : color(c), unlit(unlit_) {}

    std::string name = "Default";
    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;  // null: plain colour
    bool transparent = false;              // alpha-blended, drawn after opaque objects, back to front
    bool unlit = false;                    // ignores the light: flat colour
    int renderQueue = 0;                   // later queues draw later among transparent objects

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
    static const std::shared_ptr<Material>& Default();
};

}  // namespace engine
