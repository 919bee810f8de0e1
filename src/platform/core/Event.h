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

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : slots_(std::make_shared<Slots>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Connect(Listener listener) {
        const int id = ++slots_->nextId;
        slots_->entries.push_back({id, std::move(listener)});
        std::weak_ptr<Slots> weak = slots_;
        return Connection([weak, id] {
            if (auto slots = weak.lock()) slots->Remove(id);
        });
    }

    // For listeners that live as long as the event itself.
    void Add(Listener listener) { Connect(std::move(listener)).Release(); }

    void Invoke(Args... args) const {
        // Copy so that listeners may connect or disconnect while being called.
        const auto snapshot = slots_->entries;
        for (const auto& entry : snapshot) {
            if (slots_->Contains(entry.id)) entry.fn(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    void Clear() { slots_->entries.clear(); }
    size_t ListenerCount() const { return slots_->entries.size(); }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    struct Slots {
        std::vector<Entry> entries;
        int nextId = 0;
        void Remove(int id) {
            entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }),
                          entries.end());
        }
        bool Contains(int id) const {
            return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
        }
    };
    std::shared_ptr<Slots> slots_;
};

}  // namespace engine
