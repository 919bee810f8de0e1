#pragma once
// A move-only std::function for callbacks made on the frame path (tween
// callbacks and values, delayed calls, routine waits). A callable up to
// kInlineSize bytes lives inside the object, so capturing a Ref or two plus a
// few values costs no heap allocation; a larger one (or one that cannot be
// moved without throwing) goes to the heap as std::function would put it.
//
//   engine::InlineFunction<void()> done = [self = Ref<Foo>(this), id] { ... };
//   if (done) done();
//
// Calling an empty one does nothing and returns R{} (void for void()): tween
// and routine code calls them without checking, as a missing hook is normal.
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature, std::size_t kInlineSize = 48>
class InlineFunction;

template <typename R, typename... Args, std::size_t kInlineSize>
class InlineFunction<R(Args...), kInlineSize> {
public:
    static constexpr std::size_t kCapacity = kInlineSize;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, InlineFunction> && !std::is_same_v<D, std::nullptr_t> &&
                                          std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {  // NOLINT(google-explicit-constructor): stands in for std::function
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
            if (!f) return;  // a null function pointer or an empty std::function stays empty
        }
        if constexpr (FitsInline<D>()) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &HeapOps<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    template <typename F, typename = std::enable_if_t<std::is_constructible_v<InlineFunction, F&&> &&
                                                      !std::is_same_v<std::decay_t<F>, InlineFunction>>>
    InlineFunction& operator=(F&& f) {
        InlineFunction fresh(std::forward<F>(f));
        Reset();
        MoveFrom(fresh);
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    // True while the callable sits in the object itself (no heap block).
    bool IsInline() const noexcept { return ops_ && ops_->isInline; }

    R operator()(Args... args) const {
        if (!ops_) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        return ops_->invoke(const_cast<std::byte*>(storage_), std::forward<Args>(args)...);
    }

    void Reset() noexcept {
        if (!ops_) return;
        const Ops* ops = ops_;
        ops_ = nullptr;  // a callable whose destructor reaches back here sees it empty
        ops->destroy(storage_);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* from, void* to) noexcept;  // leaves `from` destroyed
        void (*destroy)(void*) noexcept;
        bool isInline;
    };

    template <typename T>
    struct IsStdFunction : std::false_type {};
    template <typename S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    template <typename D>
    static constexpr bool FitsInline() {
        return sizeof(D) <= kInlineSize && alignof(D) <= alignof(void*) && std::is_nothrow_move_constructible_v<D>;
    }

    template <typename D>
    static constexpr Ops InlineOps = {
        [](void* p, Args&&... args) -> R { return std::invoke(*static_cast<D*>(p), std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept {
            D* source = static_cast<D*>(from);
            ::new (to) D(std::move(*source));
            source->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); },
        true,
    };

    template <typename D>
    static constexpr Ops HeapOps = {
        [](void* p, Args&&... args) -> R { return std::invoke(**static_cast<D**>(p), std::forward<Args>(args)...); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* p) noexcept { delete *static_cast<D**>(p); },
        false,
    };

    void MoveFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(other.storage_, storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    alignas(void*) std::byte storage_[kInlineSize];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
