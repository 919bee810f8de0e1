/*
 * Counts wiped dust on a grid of cells, keeping one flag array for dust and one for wiped cells.
 * SetDustShape fills the first and Stamp the second. The running totals are updated along with the
 * flags, so reading the coverage needs no pass over the grid.
 */
#include "levels/masking/MaskCoverage.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"

// Until a shape is set every cell is dust, so the total starts at the full grid.
MaskCoverage::MaskCoverage()
    : dust_(size_t(COLUMNS * ROWS), 1), wiped_(size_t(COLUMNS * ROWS), 0), dustCells_(COLUMNS * ROWS) {}

void MaskCoverage::SetDustShape(const engine::Texture* shape) {
    dustCells_ = 0;
    wipedDust_ = 0;
    // The texel under each cell's centre (a shape's edge is a hard one): a
    // level's load reads its shape once, 120,000 cells, without filtering.
    const int w = shape ? shape->width() : 0, h = shape ? shape->height() : 0;
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const size_t i = size_t(r * COLUMNS + c);
            if (shape) {
                // Example for a shape 160 wide: column 0 reads texel 0 (0.2) and column 399 reads
                // texel 159 (159.8). The min guards the last texel against rounding.
                const int x = std::min(w - 1, int((c + 0.5f) * float(w) / COLUMNS));
                const int y = std::min(h - 1, int((r + 0.5f) * float(h) / ROWS));
                // Four bytes per pixel, alpha last; 128 and up counts as dust.
                dust_[i] = shape->pixels()[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] >= 128;
            } else {
                dust_[i] = 1;
            }
            dustCells_ += dust_[i];
            // Recounted against the existing wiped flags, so a shape set after some stamps still
            // gives the right coverage.
            wipedDust_ += dust_[i] & wiped_[i];
        }
}

void MaskCoverage::Clear() {
    std::fill(wiped_.begin(), wiped_.end(), uint8_t(0));
    wipedDust_ = 0;
    wipedAll_ = 0;
}

void MaskCoverage::Stamp(const StampRect& s, const engine::Texture* brush) {
    if (s.width <= 0 || s.height <= 0) return;
    // Cells whose centre lies inside the stamp: centre (c + 0.5) / COLUMNS.
    const int c0 = std::max(0, int(std::ceil(s.x * COLUMNS - 0.5f)));
    // For x 0.46 and width 0.08 the columns run from 184 to 215: 32 cells, the 64 canvas units of
    // the brush. The min and max cut off what lies past the grid.
    const int c1 = std::min(COLUMNS - 1, int(std::floor((s.x + s.width) * COLUMNS - 0.5f)));
    const int r0 = std::max(0, int(std::ceil(s.y * ROWS - 0.5f)));
    const int r1 = std::min(ROWS - 1, int(std::floor((s.y + s.height) * ROWS - 0.5f)));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t i = size_t(r * COLUMNS + c);
            // A cell counts once, however often the finger passes over it.
            if (wiped_[i]) continue;
            if (brush) {
                const engine::Vector2 uv(((c + 0.5f) / COLUMNS - s.x) / s.width, ((r + 0.5f) / ROWS - s.y) / s.height);
                // The cell stays unwiped here, so a later stamp can still take it.
                if (brush->Sample(uv).a < 0.5f) continue;
            }
            wiped_[i] = 1;
            ++wipedAll_;
            wipedDust_ += dust_[i];
        }
}

float MaskCoverage::WipedArea(float width, float height) const {
    // Uses wipedAll_, which includes wiped cells outside the dust's shape; coverage does not.
    return float(wipedAll_) * (width / COLUMNS) * (height / ROWS);
}
