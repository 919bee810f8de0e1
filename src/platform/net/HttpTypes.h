#pragma once
// What a transfer is asked and what it answers: the client (Http.h) and the
// HTTP module that moves the bytes (HttpTransport.h) both speak these.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpErrorKind {
    None,            // a final status below 400
    InvalidRequest,  // refused before sending: bad scheme, malformed header
    Network,         // no answer: refused, unreachable, DNS, TLS, reset
    Timeout,         // no complete answer within the time-out
    Status,          // the server answered with 400 or more
    TooLarge,        // the body exceeded the request's limit
    File,            // the output file could not be written
    Cancelled,       // the client shut down during the transfer
};
const char* HttpErrorKindName(HttpErrorKind kind);

struct HttpResponse {
    int status = 0;     // 0 when no answer arrived
    std::string body;   // bytes as received (empty for file downloads)
    std::string error;  // human-readable; empty on success
    HttpErrorKind kind = HttpErrorKind::None;
    HttpHeaders headers;  // names lower-cased, of the final answer

    bool ok() const { return kind == HttpErrorKind::None; }
    // True when no answer from the server arrived at all.
    bool isNetworkError() const { return kind == HttpErrorKind::Network || kind == HttpErrorKind::Timeout; }
    // Empty when absent; `name` is matched case-insensitively.
    std::string_view Header(std::string_view name) const;
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;            // sent for methods other than GET
    double timeoutSeconds = 10;  // whole transfer; <= 0 means none
    std::size_t maxBodyBytes = 256u << 20;
    std::filesystem::path outputFile;  // when set, the body goes to this file
    // When set, the transfer stops (kind Cancelled) soon after it turns true:
    // lets an owner of a long request shut down without waiting out its time-out.
    const std::atomic<bool>* cancel = nullptr;
};

}  // namespace engine
