#include "platform/app/CappedFile.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

namespace engine::CappedFile {

namespace fs = std::filesystem;

bool Trim(const fs::path& file, std::uintmax_t maxBytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size <= maxBytes) return true;
    const std::uintmax_t keep = maxBytes / 2;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // One byte before the kept part tells whether it starts a line.
    const std::uintmax_t from = size - keep;
    in.seekg(static_cast<std::streamoff>(from - 1));
    std::string tail(static_cast<size_t>(keep + 1), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<size_t>(in.gcount()));
    in.close();
    size_t start = 1;
    if (!tail.empty() && tail[0] != '\n') {
        const size_t newline = tail.find('\n', 1);
        start = newline == std::string::npos ? tail.size() : newline + 1;
    }
    const fs::path temp = file.string() + ".trim";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(tail.data() + start, static_cast<std::streamsize>(tail.size() - std::min(start, tail.size())));
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

bool Append(const fs::path& file, std::string_view text, std::uintmax_t maxBytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size + text.size() > maxBytes) Trim(file, maxBytes > text.size() ? maxBytes - text.size() : 0);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace engine::CappedFile
