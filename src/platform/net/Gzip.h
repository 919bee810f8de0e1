#pragma once
// gzip bodies for requests to servers that accept them (the analytics
// collector), with zlib.
#include <optional>
#include <string>
#include <string_view>

namespace engine::Gzip {

// Nothing when zlib fails (out of memory).
std::optional<std::string> Compress(std::string_view data);
// Nothing for data zlib cannot inflate.
std::optional<std::string> Decompress(std::string_view data);

}  // namespace engine::Gzip
