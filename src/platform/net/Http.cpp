#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/net/MainThread.h"

namespace engine {

namespace {

constexpr int kWorkers = 4;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

bool IsHttpUrl(std::string_view url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

// A header that could split into two lines would let a value inject headers.
bool IsSafeHeader(const std::pair<std::string, std::string>& header) {
    const auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    if (header.first.empty()) return false;
    if (std::any_of(header.first.begin(), header.first.end(), [&](char c) { return bad(c) || c == ':' || c == ' '; }))
        return false;
    return std::none_of(header.second.begin(), header.second.end(), bad);
}

bool IsLoopbackHost(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool loopback = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            const std::string h = Lower(host);
            loopback = h == "127.0.0.1" || h == "localhost" || h == "[::1]" || h == "::1";
            curl_free(host);
        }
    }
    curl_url_cleanup(parsed);
    return loopback;
}

std::atomic<bool> shuttingDown{false};

struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    std::FILE* file = nullptr;
    std::size_t received = 0;
    bool tooLarge = false;
    bool fileFailed = false;
};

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
    if (colon == std::string_view::npos) return n;
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    t.response->headers.emplace_back(Lower(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<const Transfer*>(user);
    const bool cancelled = t.request->cancel && t.request->cancel->load();
    return shuttingDown.load() || cancelled ? 1 : 0;
}

void EnsureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse Fail(HttpErrorKind kind, std::string error) {
    HttpResponse r;
    r.kind = kind;
    r.error = std::move(error);
    return r;
}

struct Job {
    HttpRequest request;
    HttpCallback callback;
    MainThreadPoster poster;
};

class Workers {
public:
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        shuttingDown = true;
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    void Submit(Job job) {
        std::lock_guard lock(mutex_);
        if (threads_.empty()) {
            for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { Loop(); });
        }
        queue_.push_back(std::move(job));
        ++inFlight_;
        wake_.notify_one();
    }

    int InFlight() const { return inFlight_.load(); }

private:
    void Loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            HttpResponse response = Http::Perform(job.request);
            if (job.callback) {
                job.poster.Post(
                    [cb = std::move(job.callback), r = std::move(response)]() mutable { cb(std::move(r)); });
            }
            --inFlight_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
    std::atomic<int> inFlight_{0};
    bool stopping_ = false;
};

Workers& Pool() {
    static Workers workers;
    return workers;
}

}  // namespace

const char* HttpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None:
            return "none";
        case HttpErrorKind::InvalidRequest:
            return "invalid request";
        case HttpErrorKind::Network:
            return "network error";
        case HttpErrorKind::Timeout:
            return "timeout";
        case HttpErrorKind::Status:
            return "error status";
        case HttpErrorKind::TooLarge:
            return "body too large";
        case HttpErrorKind::File:
            return "file error";
        case HttpErrorKind::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

std::string_view HttpResponse::Header(std::string_view name) const {
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : headers) {
        if (key == wanted) return value;
    }
    return {};
}

namespace {
std::atomic<double>& TimeoutLimit() {
    static std::atomic<double> limit{0};
    return limit;
}
}  // namespace

HttpResponse Http::Perform(const HttpRequest& request) {
    if (!IsHttpUrl(request.url))
        return Fail(HttpErrorKind::InvalidRequest, "only http and https addresses are allowed");
    if (!std::all_of(request.headers.begin(), request.headers.end(), IsSafeHeader))
        return Fail(HttpErrorKind::InvalidRequest, "malformed request header");
    EnsureCurlReady();

    CURL* curl = curl_easy_init();
    if (!curl) return Fail(HttpErrorKind::Network, "could not create an HTTP transfer");

    HttpResponse response;
    Transfer transfer{&request, &response};
    std::filesystem::path partial;
    if (!request.outputFile.empty()) {
        std::error_code ec;
        if (request.outputFile.has_parent_path())
            std::filesystem::create_directories(request.outputFile.parent_path(), ec);
        partial = request.outputFile;
        partial += ".part";
        transfer.file = std::fopen(partial.c_str(), "wb");
        if (!transfer.file) {
            curl_easy_cleanup(curl);
            return Fail(HttpErrorKind::File, "cannot write " + request.outputFile.string());
        }
    }

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers) {
        headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::string userAgent = "LittleChores/" + Application::version();

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    double timeout = request.timeoutSeconds;
    if (const double limit = TimeoutLimit().load(); limit > 0) timeout = timeout > 0 ? std::min(timeout, limit) : limit;
    if (timeout > 0) {
        const long ms = static_cast<long>(std::min(timeout, 86400.0) * 1000.0);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(ms, 1L));
    }
    if (IsLoopbackHost(request.url)) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    curl_slist_free_all(headerList);
    curl_easy_cleanup(curl);

    bool fileClosed = true;
    if (transfer.file) fileClosed = std::fclose(transfer.file) == 0;

    if (transfer.tooLarge) {
        response.kind = HttpErrorKind::TooLarge;
        response.error = "response body larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    } else if (transfer.fileFailed || !fileClosed) {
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

    if (!partial.empty()) {
        std::error_code ec;
        if (response.ok()) {
            std::filesystem::rename(partial, request.outputFile, ec);
            if (ec) {
                response.kind = HttpErrorKind::File;
                response.error = "cannot write " + request.outputFile.string() + ": " + ec.message();
            }
        }
        if (!response.ok()) std::filesystem::remove(partial, ec);
    }
    if (!response.ok()) response.body.clear();
    return response;
}

void Http::Send(HttpRequest request, HttpCallback callback) {
    Job job{std::move(request), std::move(callback), {}};
    if (job.callback) {
        job.poster = MainThreadPoster::ForCurrent();
        if (job.poster.empty()) Log::Warning("HTTP request made with no loop running: its answer will be dropped");
    }
    Pool().Submit(std::move(job));
}

void Http::Get(const std::string& url, const HttpHeaders& headers, double timeoutSeconds, HttpCallback callback) {
    HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.timeoutSeconds = timeoutSeconds;
    Send(std::move(request), std::move(callback));
}

void Http::Download(const std::string& url, double timeoutSeconds, HttpCallback callback) {
    Get(url, {}, timeoutSeconds, std::move(callback));
}

void Http::DownloadToFile(const std::string& url, const std::filesystem::path& file, double timeoutSeconds,
                          HttpCallback callback) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.outputFile = file;
    Send(std::move(request), std::move(callback));
}

void Http::Fire(const std::string& url, const HttpHeaders& headers, double timeoutSeconds) {
    HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.timeoutSeconds = timeoutSeconds;
    Send(std::move(request), nullptr);
}

int Http::InFlight() { return Pool().InFlight(); }

void Http::SetTimeoutLimit(double seconds) { TimeoutLimit() = seconds; }

}  // namespace engine
