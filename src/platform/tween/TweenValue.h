#pragma once
// What a tween moves. The manager owns the timing (delay, ease, loops); a
// TweenValue only reads its start, fixes its end and writes the value for an
// eased fraction. New kinds of tween (colour, alpha, anchored position, size,
// fill...) need no new class: give Tween::Value<T> a getter and a setter, and,
// for a T without + - * float, a TweenTraits<T> specialisation. See README.md.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/InlineFunction.h"
#include "platform/math/Math.h"

namespace engine {

class TweenValue {
public:
    virtual ~TweenValue() = default;
    // Called once, when the tween starts (after its delay).
    virtual void Capture(bool relative) = 0;
    // `eased` may leave [0, 1] (Back, Elastic). `increments` counts the loops
    // already done by an Incremental tween: each one shifts the whole range.
    virtual void Apply(float eased, int increments) = 0;
};

// Arithmetic a typed tween needs: unclamped interpolation and the offsets of
// relative and incremental tweens.
template <typename T>
struct TweenTraits {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float k) { return a * k; }
};

template <>
struct TweenTraits<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Scale(const Color& a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
};

// A value reached through a getter and a setter. The manager checks the
// tween's target before every call, so the functions may capture the target
// by reference.
template <typename T>
class TypedTweenValue final : public TweenValue {
public:
    TypedTweenValue(InlineFunction<T()> getter, InlineFunction<void(T)> setter, T to)
        : getter_(std::move(getter)), setter_(std::move(setter)), to_(std::move(to)) {}

    void Capture(bool relative) override {
        from_ = getter_();
        end_ = relative ? TweenTraits<T>::Add(from_, to_) : to_;
    }
    void Apply(float eased, int increments) override {
        T value = TweenTraits<T>::Lerp(from_, end_, eased);
        if (increments != 0)
            value =
                TweenTraits<T>::Add(value, TweenTraits<T>::Scale(TweenTraits<T>::Sub(end_, from_), float(increments)));
        setter_(value);
    }

private:
    InlineFunction<T()> getter_;
    InlineFunction<void(T)> setter_;
    T to_;
    T from_{};
    T end_{};
};

// Storage for one TweenValue inside a pooled record: values that fit live in
// the record itself, so starting a tween from a warm pool allocates nothing.
class TweenValueSlot {
public:
    static constexpr size_t kInlineSize = 176;

    TweenValueSlot() = default;
    TweenValueSlot(const TweenValueSlot&) = delete;
    TweenValueSlot& operator=(const TweenValueSlot&) = delete;
    ~TweenValueSlot() { Reset(); }

    template <typename V, typename... Args>
    V& Emplace(Args&&... args) {
        static_assert(std::is_base_of_v<TweenValue, V>);
        Reset();
        if constexpr (sizeof(V) <= kInlineSize && alignof(V) <= alignof(std::max_align_t)) {
            V* v = std::construct_at(reinterpret_cast<V*>(buffer_), std::forward<Args>(args)...);
            value_ = v;
            return *v;
        } else {
            auto owned = std::make_unique<V>(std::forward<Args>(args)...);
            V& ref = *owned;
            heap_ = std::move(owned);
            value_ = heap_.get();
            return ref;
        }
    }
    void Reset() {
        if (value_ && !heap_) std::destroy_at(value_);
        heap_.reset();
        value_ = nullptr;
    }
    TweenValue* get() const { return value_; }

private:
    alignas(std::max_align_t) std::byte buffer_[kInlineSize];
    TweenValue* value_ = nullptr;
    std::unique_ptr<TweenValue> heap_;
};

}  // namespace engine
