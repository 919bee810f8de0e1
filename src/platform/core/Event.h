#pragma once
// Multicast callback. Connect() returns a Connection that disconnects when
// dropped, so a listener that dies cannot be called afterwards.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::move(other.disconnect_)) { other.disconnect_ = nullptr; }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect_ = std::move(other.disconnect_);
            other.disconnect_ = nullptr;
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) {
            auto fn = std::move(disconnect_);
            disconnect_ = nullptr;
            fn();
        }
    }
    bool Connected() const { return static_cast<bool>(disconnect_); }
    // Keeps the listener for the life of the event.
    void Release() { disconnect_ = nullptr; }

private:
    std::function<void()> disconnect_;
};

// Invoking allocates nothing: listeners are called in place. A listener may
// connect, disconnect (itself included), clear, invoke again or destroy the
// event while it is being called: listeners connected during a call are first
// called by the next one, disconnected ones are not called again, and the
// removed entries are dropped once the outermost call returns.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : slots_(std::make_shared<Slots>()) {}
    // A listener destroying the event mid-call stops the calls there.
    ~Event() { slots_->RemoveAll(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Connect(Listener listener) {
        const int id = ++slots_->nextId;
        slots_->entries.push_back({id, std::make_unique<Listener>(std::move(listener))});
        std::weak_ptr<Slots> weak = slots_;
        return Connection([weak, id] {
            if (auto slots = weak.lock()) slots->Remove(id);
        });
    }

    // For listeners that live as long as the event itself.
    void Add(Listener listener) { Connect(std::move(listener)).Release(); }

    void Invoke(Args... args) const {
        // Held so that a listener destroying the event does not pull the list from under this loop.
        const std::shared_ptr<Slots> slots = slots_;
        typename Slots::Calling calling(*slots);
        // Each listener lives on the heap, so it stays put while a connect during the call grows the list.
        for (size_t i = 0, n = slots->entries.size(); i < n; ++i) {
            const Entry& entry = slots->entries[i];
            if (entry.id != kRemoved) (*entry.fn)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() { slots_->RemoveAll(); }
    size_t ListenerCount() const {
        return size_t(std::count_if(slots_->entries.begin(), slots_->entries.end(),
                                    [](const Entry& e) { return e.id != kRemoved; }));
    }

private:
    static constexpr int kRemoved = 0;
    struct Entry {
        int id;
        std::unique_ptr<Listener> fn;
    };
    struct Slots {
        std::vector<Entry> entries;
        int nextId = 0;
        int calls = 0;  // invokes under way
        bool removed = false;

        // While calls are under way entries are only marked, so indices and listeners stay valid.
        void Remove(int id) {
            for (Entry& e : entries)
                if (e.id == id) e.id = kRemoved;
            removed = true;
            if (calls == 0) Sweep();
        }
        void RemoveAll() {
            for (Entry& e : entries) e.id = kRemoved;
            removed = true;
            if (calls == 0) Sweep();
        }
        void Sweep() {
            if (!removed) return;
            removed = false;
            entries.erase(
                std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.id == kRemoved; }),
                entries.end());
        }
        struct Calling {
            explicit Calling(Slots& s) : slots(s) { ++slots.calls; }
            ~Calling() {
                if (--slots.calls == 0) slots.Sweep();
            }
            Calling(const Calling&) = delete;
            Calling& operator=(const Calling&) = delete;
            Slots& slots;
        };
    };
    std::shared_ptr<Slots> slots_;
};

}  // namespace engine
