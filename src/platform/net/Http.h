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

#include "platform/net/HttpTypes.h"

namespace engine {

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
