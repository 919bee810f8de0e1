/*
 * Runs HTTP requests on four worker threads and hands each answer back to the loop that asked.
 * Get, Download, DownloadToFile and Fire only fill in a request for Send, which notes the caller's
 * loop and queues a job; a worker takes it, calls Perform and posts the result. Perform also works
 * alone on the calling thread: it checks the request, prepares the output file, lets the loaded
 * module move the bytes and then settles the file. At exit the pool has to be joined before the
 * module's TLS library cleans up.
 */
#include "platform/net/Http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Modules.h"
#include "platform/core/Log.h"
#include "platform/net/AsciiCase.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/MainThread.h"

namespace engine {

namespace {

constexpr int kWorkers = 4;

bool IsHttpUrl(std::string_view url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

// A header that could split into two lines would let a value inject headers.
bool IsSafeHeader(const std::pair<std::string, std::string>& header) {
    const auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    if (header.first.empty()) return false;
    // A name is held to more than a value: a colon would end it early in the header line, and a
    // space has no place in it.
    if (std::any_of(header.first.begin(), header.first.end(), [&](char c) { return bad(c) || c == ':' || c == ' '; }))
        return false;
    return std::none_of(header.second.begin(), header.second.end(), bad);
}

// Each transfer gets the address of this flag, and it is never lowered again once the pool has
// shut down.
std::atomic<bool> shuttingDown{false};

HttpResponse Fail(HttpErrorKind kind, std::string error) {
    HttpResponse r;
    r.kind = kind;
    r.error = std::move(error);
    return r;
}

// One queued request with the way back for its answer; the poster stays empty when there is no
// callback.
struct Job {
    HttpRequest request;
    HttpCallback callback;
    MainThreadPoster poster;
};

class Workers {
public:
    ~Workers() { Shutdown(); }

    // Ends the transfers and joins the threads; a second call does nothing.
    void Shutdown() {
        {
            // Setting the flag under the mutex keeps a worker that has just found the queue empty
            // from going to sleep and missing the wake-up. Jobs still queued are dropped without
            // their callbacks being called.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        // Raised before the joins, because a worker inside a transfer gets back to its loop only
        // when that transfer ends.
        shuttingDown = true;
        wake_.notify_all();
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }

    void Submit(Job job) {
        std::lock_guard lock(mutex_);
        // The threads start with the first job, so a run that sends nothing creates none.
        if (threads_.empty()) {
            for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { Loop(); });
        }
        queue_.push_back(std::move(job));
        // Counted while the lock is held: no worker can take the job, and count it down, before it
        // has been counted up.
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
                // Checked before the queue is touched, since the wait also ends on shutdown with
                // nothing queued.
                if (stopping_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // The mutex is released by now, so the workers transfer side by side and Submit does
            // not wait for them.
            HttpResponse response = Http::Perform(job.request);
            if (job.callback) {
                job.poster.Post(
                    [cb = std::move(job.callback), r = std::move(response)]() mutable { cb(std::move(r)); });
            }
            // Lowered after the post, so a finished request stops counting only once its answer is
            // on its way; the callback itself may still be waiting to run.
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

// Lets the exit handler see whether a pool exists without calling Pool(), which would build one
// just to shut it down.
std::atomic<bool> poolMade{false};

Workers& Pool() {
    static Workers workers;
    poolMade = true;
    return workers;
}

const HttpModule* Module() {
    // Looked up once; a missing module has been logged by Modules.
    static const HttpModule* module = []() -> const HttpModule* {
        // This runs inside the initialiser of a static, so workers arriving together wait for the
        // first to finish. A failure is kept as well: a null result is not tried again.
        auto entry = reinterpret_cast<decltype(&lc_http_module)>(Modules::Symbol("http", "lc_http_module"));
        if (!entry) return nullptr;
        const HttpModule* m = entry();  // starts libcurl, whose TLS library ends itself at exit
        if (!m || m->version != kHttpModuleVersion) {
            Log::Error("the HTTP module is from another build; running offline");
            return nullptr;
        }
        // Exit handlers run last-registered first: this one, registered after the
        // TLS library's, joins the workers while that library can still free
        // what it keeps for each of their threads.
        std::atexit([] {
            if (poolMade) Pool().Shutdown();
        });
        return m;
    }();
    return module;
}

}  // namespace

namespace {
// The cap set by SetTimeoutLimit, in seconds, read by workers while another thread may change it;
// 0 or less means no cap.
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
    const HttpModule* module = Module();
    if (!module) return Fail(HttpErrorKind::Network, "HTTP is not available (the HTTP module is missing)");
    // "<Product>/<version>", the product name without its spaces (a user-agent token has none).
    std::string userAgent = Application::productName();
    std::erase(userAgent, ' ');
    userAgent += "/" + Application::version();

    HttpResponse response;
    // The transfer only borrows these pointers; the request and userAgent both outlive the perform
    // call below.
    HttpTransfer transfer{.request = &request, .userAgent = userAgent.c_str(), .shuttingDown = &shuttingDown};
    std::filesystem::path partial;
    if (!request.outputFile.empty()) {
        std::error_code ec;
        // An error here is not examined, as a folder that could not be made shows up when fopen
        // fails.
        if (request.outputFile.has_parent_path())
            std::filesystem::create_directories(request.outputFile.parent_path(), ec);
        partial = request.outputFile;
        // The suffix is added to the whole name, a.zip becoming a.zip.part in the same folder, so
        // the later rename need not cross file systems.
        partial += ".part";
        transfer.file = std::fopen(partial.c_str(), "wb");
        if (!transfer.file) return Fail(HttpErrorKind::File, "cannot write " + request.outputFile.string());
    }
    double timeout = request.timeoutSeconds;
    // With a limit of 2, a request for 10 seconds gets 2, and so does one for 0, which would
    // otherwise have no time-out.
    if (const double limit = TimeoutLimit().load(); limit > 0) timeout = timeout > 0 ? std::min(timeout, limit) : limit;
    // The cap of one day keeps the milliseconds within a long, and the floor of 1 stops a tiny
    // time-out such as 0.0002 s from truncating to 0, which means none.
    if (timeout > 0) transfer.timeoutMs = std::max(static_cast<long>(std::min(timeout, 86400.0) * 1000.0), 1L);

    module->perform(transfer, response);

    // Closing flushes the last buffered bytes, so a full disk may show only here. TooLarge is kept
    // as the reason, since that file is discarded anyway.
    if (transfer.file && std::fclose(transfer.file) != 0 && response.kind != HttpErrorKind::TooLarge) {
        response.kind = HttpErrorKind::File;
        response.error = "cannot write " + request.outputFile.string();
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
        // Tested afresh, because a failed rename has just turned a good answer into a failure.
        if (!response.ok()) std::filesystem::remove(partial, ec);
    }
    // A failed answer carries no body, not even the page sent with an error status; its status and
    // headers stay.
    if (!response.ok()) response.body.clear();
    return response;
}

void Http::Send(HttpRequest request, HttpCallback callback) {
    Job job{std::move(request), std::move(callback), {}};
    if (job.callback) {
        // Taken here on the calling thread, because the answer belongs to the caller's loop and
        // the job will run on a worker.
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
