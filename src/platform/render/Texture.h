#pragma once
// An RGBA8 picture kept on the CPU; the GL backend uploads it whenever its
// version changes. Textures are shared (std::shared_ptr) between materials,
// images and sprites.
#include <cstdint>
#include <memory>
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
};

uint32_t PackColor(const Color& c);  // RGBA8, r in the low byte
Color UnpackColor(uint32_t rgba);

}  // namespace engine
