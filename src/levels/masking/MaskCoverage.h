#pragma once
// How much of a dust layer has been wiped, counted on the CPU: a grid of
// cells over the mask canvas (0 to 1 across the dust both ways). A cell is
// dust when the dust's shape covers its centre, wiped when a stamp's brush
// covers its centre (brush and shape read at half alpha). The GPU mask is
// never read back: the same stamps, the same geometry, counted here.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace engine {
class Texture;
}

struct StampRect {
    float x = 0, y = 0, width = 0, height = 0;  // 0-to-1 canvas units
};

class MaskCoverage {
public:
    static constexpr int COLUMNS = 400;  // 2 canvas units of 800 each
    static constexpr int ROWS = 300;     // 2 of 600

    MaskCoverage();
    // `shape` null: the whole rectangle is dust.
    void SetDustShape(const engine::Texture* shape);
    void Clear();
    void Stamp(const StampRect& stamp, const engine::Texture* brush);

    int dustCells() const { return dustCells_; }
    int wipedCells() const { return wipedDust_; }
    // Wiped dust over all dust, 0 to 1 (0 when there is no dust).
    float coverage() const { return dustCells_ ? float(wipedDust_) / float(dustCells_) : 0.0f; }
    bool Wiped(int column, int row) const { return wiped_[size_t(row * COLUMNS + column)] != 0; }
    // The wiped part of a dust `width` x `height` world units, in square units.
    float WipedArea(float width, float height) const;

private:
    std::vector<uint8_t> dust_;
    std::vector<uint8_t> wiped_;
    int dustCells_ = 0;
    int wipedDust_ = 0;
    int wipedAll_ = 0;
};
