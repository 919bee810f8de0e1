#pragma once
// An RGBA8 picture kept on the CPU; the GL backend uploads it whenever its
// version changes. Textures are shared (std::shared_ptr) between materials,
// images and sprites.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };

// How the pixels are stored. Most textures are RGBA8; the glyph atlas is only
// coverage (white, one byte a pixel) and the shape atlas grey with coverage
// (two bytes): a quarter and a half of the memory and upload of RGBA, and a
// GPU backend keeps them that way (swizzled back to RGBA when sampled).
enum class TexelLayout { Rgba, WhiteAlpha, GreyAlpha };
int BytesPerTexel(TexelLayout layout);
// One mipmap level down from a w x h level of `bytesPerTexel` channels: each
// texel of `dst` (max(w/2,1) x max(h/2,1)) the rounded average of the 2x2
// above it, the last row or column repeated for an odd size.
void HalveTexels(const uint8_t* src, int w, int h, int bytesPerTexel, uint8_t* dst);

class Texture {
public:
    Texture(int width, int height, Color fill = Color::Clear());
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t uid() const { return uid_; }
    uint64_t version() const { return version_; }

    TexelLayout layout() const { return layout_; }
    // Pixels are stored bottom row first, matching screen coordinates.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void Fill(const Color& c);
    // Bilinear sample, uv in [0, 1], clamped.
    Color Sample(Vector2 uv) const;
    // Marks CPU-side changes for upload.
    void Apply() { ++version_; }
    // Called by a backend before it reads the pixels: textures drawn lazily by
    // code (the shape atlas, glyph atlases) fill themselves here, so headless
    // runs skip it.
    virtual void Prepare() {}
    // Prepare() under the texture's lock: what a backend calls before it reads
    // the pixels.
    void PrepareForBackend();
    // A warm-up worker's Prepare(), and for a texture with mipmaps its smaller
    // levels (see mipmapChain()): the window does it for the atlases while the
    // GL context is made (every window: a new context uploads them again), so
    // the first frame's upload only copies them. The levels go with the pixels
    // (ReleasePixels), so it is for textures that drop them after the upload.
    void PrepareAhead();
    // Levels 1 to the last (1x1) back to back, each the 2x2 average of the one
    // above (HalveTexels); empty unless PrepareAhead() made them for the
    // pixels as they are now.
    const std::vector<uint8_t>& mipmapChain() const;
    // Frees the CPU copy (GetPixel reads clear, SetPixel does nothing) until
    // Prepare() refills it; see releasePixelsAfterUpload.
    void ReleasePixels();

    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    FilterMode filterMode = FilterMode::Bilinear;
    bool mipmaps = false;
    // The GPU backend drops the CPU copy once it is uploaded: only for
    // textures whose Prepare() can draw it again (a software GL keeps its
    // own copy of every texture, so the CPU one would be held twice).
    bool releasePixelsAfterUpload = false;
    std::string name;

    // A 1x1 white texture; what untextured draws sample.
    static const std::shared_ptr<Texture>& White();
    // Ids of textures destroyed since the last call (the GL backend frees them).
    static std::vector<uint64_t> TakeReleased();

protected:
    // Sized but without pixels, for textures that draw them in Prepare().
    struct Unfilled {};
    Texture(int width, int height, Unfilled, TexelLayout layout = TexelLayout::Rgba);
    // Allocates the pixels of the layout, all clear.
    void AllocatePixels();

    int width_;
    int height_;
    uint64_t uid_;
    uint64_t version_ = 1;
    TexelLayout layout_ = TexelLayout::Rgba;
    std::vector<uint8_t> pixels_;

private:
    std::mutex preparing_;
    std::vector<uint8_t> mipChain_;
    uint64_t mipChainVersion_ = 0;
};

uint32_t PackColor(const Color& c);  // RGBA8, r in the low byte
Color UnpackColor(uint32_t rgba);

}  // namespace engine
