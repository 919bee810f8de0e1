#pragma once
// What the HTTP module (module/CurlTransport.cpp, built as liblc_http.so and
// opened by the first request) gives the engine: one transfer run to its end
// on the calling thread. Http.cpp checks the request, picks the time-out and
// owns the output file; the module only moves the bytes.
#include <atomic>
#include <cstdio>

#include "platform/net/HttpTypes.h"

namespace engine {

struct HttpTransfer {
    const HttpRequest* request = nullptr;
    std::FILE* file = nullptr;  // the body goes here when set, else into the response
    long timeoutMs = 0;         // 0: none
    const char* userAgent = "";
    const std::atomic<bool>* shuttingDown = nullptr;  // ends the transfer as Cancelled
};

inline constexpr int kHttpModuleVersion = 1;

struct HttpModule {
    int version;
    // Fills status, headers, body and, on failure, kind and error. A file
    // that could not be written is kind File.
    void (*perform)(const HttpTransfer& transfer, HttpResponse& response);
};

}  // namespace engine

// The module's one entry.
extern "C" const engine::HttpModule* lc_http_module();
