#pragma once
// A PNG read back for pixel checks, addressed like the screen: x right, y up
// from the bottom row.
#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/math/Math.h"

namespace render_test {

struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first, as stored

    static PngImage Load(const std::filesystem::path& file) {
        PngImage img;
        int channels = 0;
        stbi_uc* data = stbi_load(file.c_str(), &img.width, &img.height, &channels, 4);
        if (!data) return img;
        img.rgba.assign(data, data + size_t(img.width) * img.height * 4);
        stbi_image_free(data);
        return img;
    }
    bool empty() const { return rgba.empty(); }

    engine::Color At(int x, int yUp) const {
        const size_t i = (size_t(height - 1 - yUp) * width + x) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
    }
    engine::Color At(engine::Vector2 p) const { return At(int(p.x), int(p.y)); }

    // Pixels in [min, max) within `tolerance` of `c` on every channel.
    int CountNear(engine::Vector2 min, engine::Vector2 max, const engine::Color& c, float tolerance) const {
        int n = 0;
        for (int y = int(min.y); y < int(max.y); ++y)
            for (int x = int(min.x); x < int(max.x); ++x)
                if (Near(At(x, y), c, tolerance)) ++n;
        return n;
    }
    int DistinctColours() const {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
        return int(seen.size());
    }
    static bool Near(const engine::Color& a, const engine::Color& b, float tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
};

}  // namespace render_test
