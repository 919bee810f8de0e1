#pragma once
// The multicast callbacks the ad objects hold: added callbacks run in the
// order they were added. One that throws is logged and the rest still run,
// because each of them is some caller's only way to hear back.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/CatchAndLog.h"
#include "platform/core/Log.h"

template <typename... Args>
class AdCallback {
public:
    using Fn = std::function<void(Args...)>;

    void Add(Fn fn) {
        if (fn) fns_.push_back(std::move(fn));
    }
    AdCallback& operator+=(Fn fn) {
        Add(std::move(fn));
        return *this;
    }

    void Invoke(Args... args) const {
        const auto snapshot = fns_;  // a callback may add more
        for (const auto& fn : snapshot) Call(fn, args...);
    }

    // Invoke, then clear, with the list taken out first: a callback that
    // adds a new one (a caller asking for the next ad from its completion)
    // keeps it for next time instead of losing it or running it twice.
    void InvokeAndClear(Args... args) {
        auto taken = std::move(fns_);
        fns_.clear();
        for (const auto& fn : taken) Call(fn, args...);
    }

    void Clear() { fns_.clear(); }
    bool empty() const { return fns_.empty(); }
    size_t size() const { return fns_.size(); }

private:
    static void Call(const Fn& fn, Args... args) {
        engine::CallLogged([&] { fn(args...); }, "Exception in an ad callback");
    }

    std::vector<Fn> fns_;
};
