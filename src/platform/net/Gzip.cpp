#include "platform/net/Gzip.h"

#include <zlib.h>

namespace engine::Gzip {
namespace {
// zlib's windowBits: 15 plus 16 writes a gzip wrapper; plus 32 reads either wrapper.
constexpr int kGzipWrite = 15 + 16;
constexpr int kAnyRead = 15 + 32;
constexpr std::size_t kChunk = 16384;
}  // namespace

std::optional<std::string> Compress(std::string_view data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWrite, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::string out;
    out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);  // the bound guarantees one call is enough
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::string> Decompress(std::string_view data) {
    z_stream zs{};
    if (inflateInit2(&zs, kAnyRead) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    int rc = Z_OK;
    while (rc == Z_OK) {
        const std::size_t had = out.size();
        out.resize(had + kChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        zs.avail_out = static_cast<uInt>(kChunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(had + kChunk - zs.avail_out);
        // No progress with input left over means the stream is cut off.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) break;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;  // damaged or cut off
    return out;
}

}  // namespace engine::Gzip
