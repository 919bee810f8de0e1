#include "platform/net/MainThread.h"

#include <mutex>

#include "platform/core/Runtime.h"

namespace engine {

struct MainThreadPoster::Mailbox {
    std::mutex mutex;
    Runtime* runtime = nullptr;
};

namespace {

// Lives as a service of one Runtime: its destructor runs inside ~Runtime while
// the Runtime can still take posts, and closes the mailbox under its lock, so
// a worker is either done posting or sees the mailbox closed.
struct MailboxService {
    std::shared_ptr<MainThreadPoster::Mailbox> box = std::make_shared<MainThreadPoster::Mailbox>();
    ~MailboxService() {
        std::lock_guard lock(box->mutex);
        box->runtime = nullptr;
    }
};

}  // namespace

MainThreadPoster MainThreadPoster::ForCurrent() {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return {};
    auto* service = runtime->FindService<MailboxService>();
    if (!service) {
        auto created = std::make_shared<MailboxService>();
        created->box->runtime = runtime;
        service = &runtime->AddService(created);
    }
    MainThreadPoster poster;
    poster.box_ = service->box;
    return poster;
}

bool MainThreadPoster::Post(std::function<void()> fn) const {
    if (!box_) return false;
    std::lock_guard lock(box_->mutex);
    if (!box_->runtime) return false;
    box_->runtime->Post(std::move(fn));
    return true;
}

}  // namespace engine
