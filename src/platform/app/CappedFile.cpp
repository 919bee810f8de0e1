/*
 * Keeps a text file under a byte cap by rewriting it with only its newest lines. Append checks the
 * size first and calls Trim when the new text would not fit, then writes at the end. Trim copies
 * the tail into a temporary file and renames that over the original.
 */
#include "platform/app/CappedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    // With size 1000 and cap 600, keep is 300 and from is 700, so reading starts at byte 699. The
    // size is above the cap here, so from is at least 1 and the subtraction can't wrap.
    in.seekg(static_cast<std::streamoff>(from - 1));
    std::string tail(static_cast<size_t>(keep + 1), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<size_t>(in.gcount()));
    in.close();
    // Index 0 is the extra byte. If it is not a newline, the cut moves past the next one, or to
    // the end if there is none.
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
    // Room is left for the new text: cap 100 and 30 new bytes trim a 90-byte file to at most 35.
    if (!ec && size + text.size() > maxBytes) Trim(file, maxBytes > text.size() ? maxBytes - text.size() : 0);
    // Straight to the descriptor: a stream would make its object and buffer
    // for every line, and analytics append one per event during play.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    // A write may take only part of the text or be interrupted by a signal, so it resumes at done.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace engine::CappedFile
