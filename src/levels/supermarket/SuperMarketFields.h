#pragma once
// Field readers that refuse till data no player could get through: the
// template loader reports them at load (file, object, component, field) and
// builds nothing, so a broken till never reaches the screen.
#include <string>
#include <vector>

#include "platform/resources/FieldCodec.h"

namespace supermarket {

// A key's value: one digit "1" to "9", or "enter".
struct KeyValue {
    std::string value;
};
// A good's code: exactly three digits, each 1 to 9 (the keypad has no 0).
struct ItemCode {
    std::string value;
};
// Goods per batch: 1 to 14, as many as there are item templates.
struct ItemCount {
    int value = 1;
};
// A list that needs at least `Min` entries.
template <typename E, size_t Min>
struct AtLeast {
    std::vector<E> items;
};
// A list of exactly `N` entries.
template <typename E, size_t N>
struct Exactly {
    std::vector<E> items;
};

constexpr int kItemTemplates = 14;

bool IsKeyValue(const std::string& value);
bool IsItemCode(const std::string& value);

}  // namespace supermarket

namespace engine {

template <>
struct FieldCodec<supermarket::KeyValue> {
    static std::string Name() { return "key value"; }
    static std::optional<fields::Assign<supermarket::KeyValue>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_string() || !supermarket::IsKeyValue(value.get<std::string>())) {
            fields::Fail(ctx, "expected \"1\" to \"9\" or \"enter\", got " + fields::Describe(value));
            return std::nullopt;
        }
        return fields::Constant(supermarket::KeyValue{value.get<std::string>()});
    }
};

template <>
struct FieldCodec<supermarket::ItemCode> {
    static std::string Name() { return "item code"; }
    static std::optional<fields::Assign<supermarket::ItemCode>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_string() || !supermarket::IsItemCode(value.get<std::string>())) {
            fields::Fail(ctx, "expected a code of three digits 1 to 9, got " + fields::Describe(value));
            return std::nullopt;
        }
        return fields::Constant(supermarket::ItemCode{value.get<std::string>()});
    }
};

template <>
struct FieldCodec<supermarket::ItemCount> {
    static std::string Name() { return "goods per batch"; }
    static std::optional<fields::Assign<supermarket::ItemCount>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_number_integer() || value.get<long long>() < 1 ||
            value.get<long long>() > supermarket::kItemTemplates) {
            fields::Fail(ctx, "expected an integer from 1 to " + std::to_string(supermarket::kItemTemplates) +
                                  ", got " + fields::Describe(value));
            return std::nullopt;
        }
        return fields::Constant(supermarket::ItemCount{value.get<int>()});
    }
};

template <typename E, size_t Min>
struct FieldCodec<supermarket::AtLeast<E, Min>> {
    static std::string Name() { return FieldCodec<std::vector<E>>::Name(); }
    static std::optional<fields::Assign<supermarket::AtLeast<E, Min>>> Read(const Json& value, FieldContext& ctx) {
        if (value.is_array() && value.size() < Min) {
            fields::Fail(ctx,
                         "needs at least " + std::to_string(Min) + " entries, got " + std::to_string(value.size()));
            return std::nullopt;
        }
        auto list = FieldCodec<std::vector<E>>::Read(value, ctx);
        if (!list) return std::nullopt;
        return fields::Assign<supermarket::AtLeast<E, Min>>(
            [list = std::move(*list)](supermarket::AtLeast<E, Min>& out, const BuildContext& build) {
                list(out.items, build);
            });
    }
};

template <typename E, size_t N>
struct FieldCodec<supermarket::Exactly<E, N>> {
    static std::string Name() { return FieldCodec<std::vector<E>>::Name(); }
    static std::optional<fields::Assign<supermarket::Exactly<E, N>>> Read(const Json& value, FieldContext& ctx) {
        if (value.is_array() && value.size() != N) {
            fields::Fail(ctx, "needs exactly " + std::to_string(N) + " entries, got " + std::to_string(value.size()));
            return std::nullopt;
        }
        auto list = FieldCodec<std::vector<E>>::Read(value, ctx);
        if (!list) return std::nullopt;
        return fields::Assign<supermarket::Exactly<E, N>>(
            [list = std::move(*list)](supermarket::Exactly<E, N>& out, const BuildContext& build) {
                list(out.items, build);
            });
    }
};

}  // namespace engine
