#pragma once
// The game's HTTP client. Transfers run on a small pool of worker threads;
// every completion is delivered on the main thread of the loop that was
// running when the request was made (dropped if that loop has ended).
// Request from the main thread.
//
// Only http and https are accepted, also across redirects. Header values are
// never logged: they may carry service tokens. Proxies from the environment
// are honoured except for loopback hosts (127.0.0.1, localhost, ::1), which
// are always reached directly so local servers and tests cannot be routed
// through a proxy.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

using HttpCallback = std::function<void(HttpResponse)>;

class Http {
public:
    // GET `url` with `headers`; callback on the main thread.
    static void Get(const std::string& url, const HttpHeaders& headers, double timeoutSeconds, HttpCallback callback);
    // GET into memory; the bytes are in response.body / response.bytes().
    static void Download(const std::string& url, double timeoutSeconds, HttpCallback callback);
    // GET into `file`. The body is written beside it and moved into place only
    // when the whole transfer succeeded, so a failed download leaves no file.
    // Missing parent folders are created.
    static void DownloadToFile(const std::string& url, const std::filesystem::path& file, double timeoutSeconds,
                               HttpCallback callback);
    // GET whose answer nobody waits for (tracking pixels).
    static void Fire(const std::string& url, const HttpHeaders& headers = {}, double timeoutSeconds = 10);
    // Any request; a null callback makes it fire-and-forget.
    static void Send(HttpRequest request, HttpCallback callback);

    // Runs a request on the calling thread (tools, worker code).
    static HttpResponse Perform(const HttpRequest& request);

    // Requests queued or running right now.
    static int InFlight();
    // Caps every request's time-out (<= 0: each keeps its own). Lets a test
    // of a dead or crawling server run in seconds with the shipped time-outs.
    static void SetTimeoutLimit(double seconds);
};

}  // namespace engine
