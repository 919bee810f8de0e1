#pragma once
// Surface settings shared by renderers: colour, texture, transparency, lighting.
// Renderers share a material until one asks for its own copy (Renderer::material()).
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace engine {

// Standard: lit or unlit colour and texture. Dust: a layer that is hidden
// where its mask texture ("_MaskTex", in the layer's own 0-to-1 coordinates)
// is white, so wiping paints white into the mask.
enum class MaterialShader { Standard, Dust };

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
    MaterialShader shader = MaterialShader::Standard;
    std::shared_ptr<Texture> maskTexture;  // "_MaskTex": read by the dust shader

    // Named slots: "_MainTex" and "_MaskTex". False (nothing set) for any other name.
    bool SetTexture(std::string_view slot, std::shared_ptr<Texture> texture) {
        if (slot == "_MainTex")
            mainTexture = std::move(texture);
        else if (slot == "_MaskTex")
            maskTexture = std::move(texture);
        else
            return false;
        return true;
    }
    const std::shared_ptr<Texture>* GetTexture(std::string_view slot) const {
        if (slot == "_MainTex") return &mainTexture;
        if (slot == "_MaskTex") return &maskTexture;
        return nullptr;
    }
    // Every shader here draws in one pass.
    int passCount() const { return 1; }
    // Makes pass `pass` of this material the one immediate drawing uses (see
    // Immediate.h). False outside a camera's after-render step or for a pass
    // it does not have.
    bool SetPass(int pass) const;

    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
    static const std::shared_ptr<Material>& Default();
};

}  // namespace engine
