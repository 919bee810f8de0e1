#pragma once
// Base of everything that lives in a scene, and the weak handle the rest of the
// code keeps to it. Ownership stays with the scene (objects own children and
// components); a Ref reads as empty once its target is gone, so nothing dangles.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Object {
public:
    struct Handle {
        Object* target = nullptr;
    };

    Object() : handle_(std::make_shared<Handle>(Handle{this})) { ++lifetimeEvents_; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        handle_->target = nullptr;
        ++lifetimeEvents_;
    }

    // Objects and components made or gone so far (scene thread only): a frame
    // over which it stays put spawned and destroyed nothing.
    static std::uint64_t LifetimeEvents() { return lifetimeEvents_; }

    const std::shared_ptr<Handle>& handle() const { return handle_; }

private:
    std::shared_ptr<Handle> handle_;
    inline static std::uint64_t lifetimeEvents_ = 0;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, like assigning a pointer
        if (target) {
            handle_ = static_cast<const Object*>(target)->handle();
            raw_ = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return handle_ && handle_->target ? raw_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        handle_.reset();
        raw_ = nullptr;
    }

private:
    std::shared_ptr<Object::Handle> handle_;
    T* raw_ = nullptr;
};

}  // namespace engine
