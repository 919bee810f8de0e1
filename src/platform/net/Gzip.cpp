#include "platform/net/Gzip.h"

#include <httplib.h>

namespace engine::Gzip {

std::optional<std::string> Compress(std::string_view data) {
    httplib::detail::gzip_compressor compressor;
    std::string out;
    const bool ok = compressor.compress(data.data(), data.size(), /*last=*/true, [&](const char* bytes, size_t n) {
        out.append(bytes, n);
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::string> Decompress(std::string_view data) {
    httplib::detail::gzip_decompressor decompressor;
    if (!decompressor.is_valid()) return std::nullopt;
    std::string out;
    const bool ok = decompressor.decompress(data.data(), data.size(), [&](const char* bytes, size_t n) {
        out.append(bytes, n);
        return true;
    });
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace engine::Gzip
