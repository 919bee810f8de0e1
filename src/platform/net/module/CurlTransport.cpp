// liblc_http.so: the libcurl side of Http, opened on the first request so
// that a start-up that makes none never loads libcurl and its TLS stack.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/net/AsciiCase.h"
#include "platform/net/HttpTransport.h"

namespace engine {
namespace {

bool IsLoopbackHost(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool loopback = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            const std::string h = Lower(host);
            loopback = h == "127.0.0.1" || h == "localhost" || h == "[::1]" || h == "::1";
            // The host string was allocated by libcurl, so it goes back through curl_free; h
            // already holds a copy.
            curl_free(host);
        }
    }
    curl_url_cleanup(parsed);
    return loopback;
}

// What the callbacks of one Perform share. It lives on Perform's stack, and its two flags record
// why OnBody refused data, which curl's result code alone cannot tell.
struct Transfer {
    const HttpTransfer* job = nullptr;
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    std::FILE* file = nullptr;
    std::size_t received = 0;
    bool tooLarge = false;
    bool fileFailed = false;
};

// Returning anything but n makes curl end the transfer with a write error. The limit is checked
// before storing: with maxBodyBytes 100 and 90 received, a chunk of 10 is kept, while one of 11 is
// refused whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.received + n > t.request->maxBodyBytes) {
        t.tooLarge = true;
        return 0;
    }
    t.received += n;
    if (t.file) {
        if (std::fwrite(data, 1, n, t.file) != n) {
            t.fileFailed = true;
            return 0;
        }
    } else {
        t.response->body.append(data, n);
    }
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    // Each answer of a redirect chain starts with a status line; keep the last.
    if (StartsWithNoCase(line, "http/")) {
        t.response->headers.clear();
        return n;
    }
    const auto colon = line.find(':');
    // The blank line that ends the headers has no colon. It still returns n, since a smaller count
    // would abort the transfer.
    if (colon == std::string_view::npos) return n;
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    // "Content-Type: text/html\r\n" is stored as "content-type" and "text/html". Splitting at the
    // first colon keeps later ones in the value, and a repeated header gets an entry each time.
    t.response->headers.emplace_back(Lower(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    return n;
}

// A nonzero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Perform reports as
// Cancelled. Either flag pointer may be null, meaning that nobody can stop the transfer that way.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<const Transfer*>(user);
    const bool cancelled = t.request->cancel && t.request->cancel->load();
    const bool closing = t.job->shuttingDown && t.job->shuttingDown->load();
    return closing || cancelled ? 1 : 0;
}

void EnsureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs one transfer to its end on the calling thread. On success response.kind is left as the
// caller set it.
void Perform(const HttpTransfer& job, HttpResponse& response) {
    const HttpRequest& request = *job.request;
    EnsureCurlReady();
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.kind = HttpErrorKind::Network;
        response.error = "could not create an HTTP transfer";
        return;
    }
    Transfer transfer{&job, &request, &response, job.file};
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers) {
        // curl copies the string, so the temporary may die here, but the list itself must outlive
        // curl_easy_perform.
        headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Without this limit of its own, a redirect would follow curl's default protocol list instead.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, job.userAgent);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // curl calls the progress function only when NOPROGRESS is off, so cancelling depends on this
    // line.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (job.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    // "*" bypasses any proxy, including one set in the environment, which could not reach this
    // machine's own loopback address.
    if (IsLoopbackHost(request.url)) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // curl keeps only the pointer, so request.body must stay unchanged until the transfer
        // ends. The explicit size lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);

    // The flags come before the curl code: a refusal by OnBody also arrives as a plain write error
    // and would otherwise be reported as Network.
    if (transfer.tooLarge) {
        response.kind = HttpErrorKind::TooLarge;
        response.error = "response body larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (transfer.fileFailed) {
        response.kind = HttpErrorKind::File;
        response.error = "cannot write " + request.outputFile.string();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.kind = HttpErrorKind::Timeout;
        response.error = std::string("timed out: ") + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        response.kind = HttpErrorKind::Cancelled;
        response.error = "cancelled";
    } else if (code != CURLE_OK) {
        response.kind = HttpErrorKind::Network;
        response.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (status >= 400) {
        response.kind = HttpErrorKind::Status;
        response.error = "HTTP status " + std::to_string(status);
    }
}

const HttpModule kModule{kHttpModuleVersion, &Perform};

}  // namespace
}  // namespace engine

// C linkage keeps the symbol name unmangled, so it can be looked up by name. The returned table is
// static and stays valid while the library is loaded.
extern "C" __attribute__((visibility("default"))) const engine::HttpModule* lc_http_module() {
    engine::EnsureCurlReady();  // here, so the engine knows when the library's exit handlers are in place
    return &engine::kModule;
}
