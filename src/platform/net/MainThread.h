#pragma once
// Hands work from any thread to the main thread of the loop that was running
// when the poster was made. Once that loop is gone, posts are dropped instead
// of reaching a destroyed Runtime (or a newer one that never asked for them).
#include <functional>
#include <memory>

namespace engine {

class MainThreadPoster {
public:
    MainThreadPoster() = default;
    // Captures the current Runtime. Call on the main thread. With no Runtime
    // running the poster is empty and drops everything.
    static MainThreadPoster ForCurrent();

    // Any thread. Returns false (and drops fn) when the Runtime is gone.
    bool Post(std::function<void()> fn) const;
    bool empty() const { return !box_; }

    struct Mailbox;

private:
    std::shared_ptr<Mailbox> box_;
};

}  // namespace engine
