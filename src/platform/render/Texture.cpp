/*
 * Holds pictures as CPU bytes in one of three layouts and tells a backend, through a version
 * number, when they have changed. Textures drawn by code fill themselves in Prepare(), which both
 * locked entry points run first. PrepareAhead() also builds the smaller mip levels and stamps them
 * with the version they came from, so a later change makes them count as absent. A destroyed
 * texture leaves its uid in a process-wide list, which TakeReleased() empties.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <mutex>

namespace engine {

namespace {
// Uids count up and are not handed out again, so a released id cannot be confused with a newer
// texture.
std::atomic<uint64_t> nextTextureUid{1};
// Textures kept by static caches (fonts, the shape atlas) die while the
// process exits, after this file's statics may already be gone: the list is
// made on first use and deliberately never destroyed.
struct ReleasedList {
    std::mutex mutex;
    std::vector<uint64_t> uids;
};
ReleasedList& Released() {
    static ReleasedList* const list = new ReleasedList;  // NOLINT: intentionally leaked
    return *list;
}

// Adding 0.5 rounds to nearest instead of down: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

uint32_t PackColor(const Color& c) {
    return uint32_t(ToByte(c.r)) | uint32_t(ToByte(c.g)) << 8 | uint32_t(ToByte(c.b)) << 16 |
           uint32_t(ToByte(c.a)) << 24;
}

Color UnpackColor(uint32_t v) {
    return {float(v & 0xff) / 255.0f, float((v >> 8) & 0xff) / 255.0f, float((v >> 16) & 0xff) / 255.0f,
            float(v >> 24) / 255.0f};
}

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), uid_(nextTextureUid++) {
    pixels_.resize(size_t(width_) * height_ * 4);
    Fill(fill);
}

int BytesPerTexel(TexelLayout layout) {
    switch (layout) {
        case TexelLayout::WhiteAlpha:
            return 1;
        case TexelLayout::GreyAlpha:
            return 2;
        case TexelLayout::Rgba:
            break;
    }
    return 4;
}

Texture::Texture(int width, int height, Unfilled, TexelLayout layout)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), uid_(nextTextureUid++), layout_(layout) {}

void Texture::AllocatePixels() { pixels_.assign(size_t(width_) * size_t(height_) * size_t(BytesPerTexel(layout_)), 0); }

// The lock keeps this from running in the middle of a Prepare(). clear() alone would keep the
// capacity, hence shrink_to_fit(). The version stays as it was, so dropping the copy does not look
// like a change to upload.
void Texture::ReleasePixels() {
    std::lock_guard lock(preparing_);
    pixels_.clear();
    pixels_.shrink_to_fit();
    mipChain_.clear();
    mipChain_.shrink_to_fit();
}

void HalveTexels(const uint8_t* src, int w, int h, int n, uint8_t* dst) {
    const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
    for (int y = 0; y < nh; ++y) {
        // For a side of 1 the clamp makes both samples the same texel, so a 4x1 level still halves
        // to 2x1.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const uint8_t* a = src + (size_t(y0) * w + x0) * n;
            const uint8_t* b = src + (size_t(y0) * w + x1) * n;
            const uint8_t* c = src + (size_t(y1) * w + x0) * n;
            const uint8_t* d = src + (size_t(y1) * w + x1) * n;
            uint8_t* o = dst + (size_t(y) * nw + x) * n;
            // The + 2 rounds to nearest: 0, 0, 1, 1 gives (2 + 2) / 4 = 1, where plain division
            // would give 0 and darken each level.
            for (int k = 0; k < n; ++k) o[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

// The mutex is not recursive, so a Prepare() override must not call this, PrepareAhead() or
// ReleasePixels() on its own texture.
void Texture::PrepareForBackend() {
    std::lock_guard lock(preparing_);
    Prepare();
}

void Texture::PrepareAhead() {
    std::lock_guard lock(preparing_);
    Prepare();
    if (!mipmaps || pixels_.empty() || (!mipChain_.empty() && mipChainVersion_ == version_)) return;
    const int n = BytesPerTexel(layout_);
    size_t total = 0;
    // Adds up the levels below the full-size one: a 4x2 RGBA texture has 2x1 and 1x1, 3 texels or
    // 12 bytes. A 1x1 texture has none, so its chain stays empty.
    for (int w = width_, h = height_; w > 1 || h > 1;) {
        w = std::max(w / 2, 1), h = std::max(h / 2, 1);
        total += size_t(w) * size_t(h) * size_t(n);
    }
    mipChain_.resize(total);
    const uint8_t* src = pixels_.data();
    uint8_t* dst = mipChain_.data();
    // Here w and h are the size of the level being read. After each halving, dst is stepped over
    // by the new level's size and that level becomes the next source. The buffer has its final
    // size already, so these pointers stay valid.
    for (int w = width_, h = height_; w > 1 || h > 1;) {
        HalveTexels(src, w, h, n, dst);
        w = std::max(w / 2, 1), h = std::max(h / 2, 1);
        src = dst;
        dst += size_t(w) * size_t(h) * size_t(n);
    }
    mipChainVersion_ = version_;
}

const std::vector<uint8_t>& Texture::mipmapChain() const {
    static const std::vector<uint8_t> none;
    return !mipChain_.empty() && mipChainVersion_ == version_ && !pixels_.empty() ? mipChain_ : none;
}

Texture::~Texture() {
    ReleasedList& list = Released();
    std::lock_guard lock(list.mutex);
    list.uids.push_back(uid_);
}

// Swapping under the lock hands over each id once and leaves an empty list for later destructors.
std::vector<uint64_t> Texture::TakeReleased() {
    ReleasedList& list = Released();
    std::lock_guard lock(list.mutex);
    std::vector<uint64_t> out;
    out.swap(list.uids);
    return out;
}

Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::Clear();
    // Clamping repeats the border texels, which Sample() relies on when its neighbours fall
    // outside the picture.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t n = size_t(BytesPerTexel(layout_));
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * n];
    if (layout_ == TexelLayout::WhiteAlpha) return {1, 1, 1, p[0] / 255.0f};
    if (layout_ == TexelLayout::GreyAlpha) return {p[0] / 255.0f, p[0] / 255.0f, p[0] / 255.0f, p[1] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Does not raise the version, so call Apply() after a batch of writes. WhiteAlpha keeps just the
// alpha, and GreyAlpha takes its grey from red.
void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    const size_t n = size_t(BytesPerTexel(layout_));
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * n];
    if (layout_ == TexelLayout::WhiteAlpha) {
        p[0] = ToByte(c.a);
        return;
    }
    if (layout_ == TexelLayout::GreyAlpha) {
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::Fill(const Color& c) {
    const uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    const uint8_t whiteAlpha[1] = {rgba[3]}, greyAlpha[2] = {rgba[0], rgba[3]};
    const uint8_t* px = layout_ == TexelLayout::WhiteAlpha  ? whiteAlpha
                        : layout_ == TexelLayout::GreyAlpha ? greyAlpha
                                                            : rgba;
    const size_t n = size_t(BytesPerTexel(layout_));
    for (size_t i = 0; i + n <= pixels_.size(); i += n) std::copy(px, px + n, &pixels_[i]);
    ++version_;
}

Color Texture::Sample(Vector2 uv) const {
    // Texel centres lie at half positions: at width 4, uv.x 0.5 gives 1.5, an even mix of texels 1
    // and 2. At uv.x 0 it gives -0.5, which floor turns into -1, and GetPixel() clamps that to 0.
    const float fx = std::clamp(uv.x, 0.0f, 1.0f) * width_ - 0.5f;
    const float fy = std::clamp(uv.y, 0.0f, 1.0f) * height_ - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    const Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, Color::White());
        t->name = "White";
        return t;
    }();
    return white;
}

}  // namespace engine
