/*
 * Turns JSON values into typed assigners in two phases. The field's C++ type selects the codec;
 * Read then does the parsing, range checks, registry lookups and resource loads, and captures the
 * result in a closure that later just writes it. References capture positions instead:
 * FieldContext supplies an object index and component types during compilation, and BuildContext
 * turns the stored indexes into pointers for one set of objects. A rejected value gives nullopt,
 * with the reason passed through FieldContext, where the list codec adds the item's position.
 * Enums and custom value types are found in registries keyed by type_index, which must be filled
 * before Read runs.
 */
#pragma once
// How a template's JSON value becomes a component field. FieldCodec<T>::Read
// checks the value while the template is compiled and returns an assigner that
// writes it into a new component at instantiation (references are resolved
// then, against the objects just built).
//
// Built in: integers, float, double, bool, std::string, Vector2/3/4,
// Quaternion (Euler degrees), Color ([r,g,b(,a)] or "#RRGGBB(AA)"), enums
// (RegisterEnum), std::vector of any of these, Ref<GameObject>,
// Ref<Transform>, Ref<SomeComponent> ("@Path/To/Object" or "@Path#Type"),
// std::shared_ptr<T> of a resource type with a loader (a resource path), and
// types added with ComponentRegistry::RegisterValueType.
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/resources/Resources.h"

namespace engine {

using Json = nlohmann::json;
// ComponentType is used by reference alone in this header, so a declaration is enough. IsA has to
// be declared too, so that the Ref codec below can name it with an explicit template argument.
class ComponentType;
template <typename C>
bool IsA(const ComponentType& type);  // defined in ComponentRegistry.h

// The objects of one instantiation, seen from the template a field came from.
class BuildContext {
public:
    // Keeps a reference to the list, so the list must outlive the context. base is where this
    // template's objects start: with base 10, Object(2) is objects[12].
    BuildContext(const std::vector<GameObject*>& objects, size_t base) : objects_(objects), base_(base) {}
    // The index is not checked: it must be one that FieldContext::FindObject returned for the same
    // template, not its -1, and the slot must already hold an object.
    GameObject& Object(int index) const { return *objects_[base_ + static_cast<size_t>(index)]; }
    // Gives null when the object has fewer components than the index needs; the Ref codec then
    // stores a null reference. The check covers the upper end, so component must not be negative.
    Component* ComponentAt(int object, int component) const {
        const auto& list = Object(object).components();
        return static_cast<size_t>(component) < list.size() ? list[static_cast<size_t>(component)].get() : nullptr;
    }

private:
    // Not owned.
    const std::vector<GameObject*>& objects_;
    size_t base_;
};

// What a codec may ask while a template is compiled.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // Index of the object at `path` below the template root ("" is the root), or -1.
    virtual int FindObject(std::string_view path) const = 0;
    // The types of that object's components, in order.
    virtual const std::vector<const ComponentType*>& ComponentsOf(int object) const = 0;
    // The text that the "#Type" part of a reference is compared with, letter for letter.
    virtual const std::string& TypeName(const ComponentType& type) const = 0;

    std::string error;  // set by a codec that rejects its value
};

namespace fields {

std::string Describe(const Json& value);  // "string \"abc\"", "number 3", ...
bool Fail(FieldContext& ctx, std::string message);

// The names and numbers accepted for one enum. They are searched in order, so the first entry wins
// if a name occurs twice; several names may share one number.
struct EnumInfo {
    std::string typeName;
    std::vector<std::pair<std::string, long long>> values;
};
// read receives the address of a default-constructed T as void*, so it must be registered under
// exactly the type it writes. It returns false to reject the value and may leave the string empty
// to get the generic "expected ..., got ..." message.
struct ValueTypeInfo {
    std::string typeName;
    std::function<bool(const Json&, void*, std::string&)> read;
};
// Has to happen before a template with a field of this enum is compiled: the names are looked up
// then, not at instantiation.
void RegisterEnum(std::type_index type, EnumInfo info);
// Null means unregistered: Name falls back to a generic word and ReadEnum rejects the value.
const EnumInfo* FindEnum(std::type_index type);
void RegisterValueType(std::type_index type, ValueTypeInfo info);
const ValueTypeInfo* FindValueType(std::type_index type);

// Receives the field to fill and the objects of the current instantiation. One assigner can run
// for many instantiations, so it must not use up what it has captured.
template <typename T>
using Assign = std::function<void(T&, const BuildContext&)>;

// Copies the captured value into the field at each call. For a shared_ptr that copy shares the
// resource, and the assigner itself holds it too, so the resource counts as used for as long as
// the assigner lives.
template <typename T>
Assign<T> Constant(T value) {
    return [value = std::move(value)](T& out, const BuildContext&) { out = value; };
}

// out must have room for n consecutive floats.
bool ReadFloats(const Json& value, float* out, size_t n, FieldContext& ctx, const char* what);
std::optional<Color> ReadColor(const Json& value, FieldContext& ctx);

// "@A/B#Type" split into the object path and the type name; false when not a reference.
bool SplitReference(const Json& value, std::string_view& path, std::string_view& type, FieldContext& ctx);

}  // namespace fields

// Resource types: a JSON string naming a resource; null leaves the field empty.
template <typename T>
struct IsSharedPtr : std::false_type {};
// Strips const from the element, so a std::shared_ptr<const X> field asks for the loader
// registered under X.
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = std::remove_const_t<T>;
};

// Serves the types without a specialization of their own, tried in this order: enum, shared_ptr
// resource, registered value type. A type that fits none still compiles; it is Read that rejects
// it at run time.
template <typename T>
struct FieldCodec {
    // Names the type for messages, so a missing registration gives a placeholder here and not a
    // failure.
    static std::string Name() {
        if constexpr (std::is_enum_v<T>) {
            const auto* info = fields::FindEnum(typeid(T));
            return info ? info->typeName : "enum";
        } else if constexpr (IsSharedPtr<T>::value) {
            return "resource path";
        } else {
            const auto* info = fields::FindValueType(typeid(T));
            return info ? info->typeName : "unregistered type";
        }
    }

    static std::optional<fields::Assign<T>> Read(const Json& value, FieldContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            return ReadEnum(value, ctx);
        } else if constexpr (IsSharedPtr<T>::value) {
            using Element = typename IsSharedPtr<T>::Element;
            // An explicit null still produces an assigner, which overwrites whatever pointer the
            // component's constructor had put there.
            if (value.is_null()) return fields::Constant(T{});
            if (!value.is_string()) return Fail(ctx, "expected a resource path, got " + fields::Describe(value));
            LoadStatus status;
            // Loading happens now, so a bad path rejects the value before anything is
            // instantiated. When the result is null, status separates a file that was found but
            // failed to load from a path that led to no file.
            auto loaded = Resources::Load<Element>(value.get_ref<const std::string&>(), status);
            if (!loaded) {
                return Fail(ctx, status == LoadStatus::Failed
                                     ? "resource '" + value.get<std::string>() + "' could not be loaded"
                                     : "resource '" + value.get<std::string>() + "' not found");
            }
            return fields::Constant(T(std::move(loaded)));
        } else {
            const auto* info = fields::FindValueType(typeid(T));
            if (!info) return Fail(ctx, "the field's type has no registered reader");
            // The reader fills a local first, so a rejected value touches no component. T
            // therefore needs a default constructor, and a copy constructor for the assigner to
            // hold it.
            T out{};
            std::string error;
            if (!info->read(value, &out, error))
                return Fail(ctx, error.empty() ? "expected " + info->typeName + ", got " + fields::Describe(value)
                                               : error);
            return fields::Constant(std::move(out));
        }
    }

private:
    // nullopt_t converts to whichever optional the caller returns, so reporting and leaving fit in
    // one return statement.
    static std::nullopt_t Fail(FieldContext& ctx, std::string message) {
        fields::Fail(ctx, std::move(message));
        return std::nullopt;
    }
    // Accepts a registered name, matched exactly, or an integer that is among the registered
    // numbers. With Off = 0 and On = 1, both "On" and 1 give the value 1, while "on" and 2 are
    // rejected.
    static std::optional<fields::Assign<T>> ReadEnum(const Json& value, FieldContext& ctx) {
        const auto* info = fields::FindEnum(typeid(T));
        if (!info) return Fail(ctx, "the enum type has no registered names");
        if (value.is_string()) {
            for (const auto& [name, v] : info->values)
                if (name == value.get_ref<const std::string&>()) return fields::Constant(static_cast<T>(v));
            return Fail(ctx, "'" + value.get<std::string>() + "' is not a " + info->typeName);
        }
        if (value.is_number_integer()) {
            const auto number = value.get<long long>();
            for (const auto& entry : info->values)
                if (entry.second == number) return fields::Constant(static_cast<T>(number));
            return Fail(ctx, std::to_string(number) + " is not a " + info->typeName);
        }
        return Fail(ctx, "expected a " + info->typeName + " name, got " + fields::Describe(value));
    }
};

template <>
struct FieldCodec<bool> {
    static std::string Name() { return "bool"; }
    // Strict on purpose of type: 0, 1 and "true" are not converted.
    static std::optional<fields::Assign<bool>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_boolean()) {
            fields::Fail(ctx, "expected bool, got " + fields::Describe(value));
            return std::nullopt;
        }
        return fields::Constant(value.get<bool>());
    }
};

template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> {
    static std::string Name() { return "integer"; }
    // Rejects a value that does not fit instead of wrapping it. For an 8-bit unsigned field 255 is
    // taken, while 300 fails the comparison and falls through to the "out of range" message.
    static std::optional<fields::Assign<T>> Read(const Json& value, FieldContext& ctx) {
        double d = 0;
        if (value.is_number_integer()) {
            // Compare in the JSON's own integer type to keep large values exact.
            if (value.is_number_unsigned()) {
                // max() is not negative, so casting it to unsigned long long keeps its value and
                // both sides compare as unsigned.
                const auto u = value.get<unsigned long long>();
                if (u <= static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                    return fields::Constant(static_cast<T>(u));
            } else {
                // in_range compares by value whatever the signedness, so -1 is refused for an
                // unsigned T where a plain cast would turn it into a large number.
                const auto i = value.get<long long>();
                if (std::in_range<T>(i)) return fields::Constant(static_cast<T>(i));
            }
            fields::Fail(ctx, "integer " + value.dump() + " is out of range");
            return std::nullopt;
        }
        // JSON numbers written with a fraction or exponent arrive as floats. Whole ones pass, so
        // 3.0 and 1e3 become 3 and 1000; 3.5 differs from its floor and is rejected.
        if (value.is_number_float()) {
            d = value.get<double>();
            if (std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max()))
                return fields::Constant(static_cast<T>(d));
        }
        fields::Fail(ctx, "expected integer, got " + fields::Describe(value));
        return std::nullopt;
    }
};

template <typename T>
    requires std::is_floating_point_v<T>
struct FieldCodec<T> {
    static std::string Name() { return "float"; }
    static std::optional<fields::Assign<T>> Read(const Json& value, FieldContext& ctx) {
        // is_number also covers integers, so 3 is a valid value for a float field and becomes 3.0.
        if (!value.is_number()) {
            fields::Fail(ctx, "expected float, got " + fields::Describe(value));
            return std::nullopt;
        }
        return fields::Constant(value.get<T>());
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string Name() { return "string"; }
    static std::optional<fields::Assign<std::string>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_string()) {
            fields::Fail(ctx, "expected string, got " + fields::Describe(value));
            return std::nullopt;
        }
        return fields::Constant(value.get<std::string>());
    }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Name() { return "Vector" + std::to_string(N); }
    static std::optional<fields::Assign<V>> Read(const Json& value, FieldContext& ctx) {
        V v{};
        const std::string what = Name();
        // glm stores the components next to each other, so &v[0] can be filled as an array of N
        // floats.
        if (!fields::ReadFloats(value, &v[0], N, ctx, what.c_str())) return std::nullopt;
        return fields::Constant(v);
    }
};

template <>
struct FieldCodec<Quaternion> {
    static std::string Name() { return "rotation"; }
    static std::optional<fields::Assign<Quaternion>> Read(const Json& value, FieldContext& ctx) {
        Vector3 euler{};
        if (!fields::ReadFloats(value, &euler[0], 3, ctx, "Euler angles [x, y, z]")) return std::nullopt;
        // The conversion from Euler angles is done once here; each instantiation copies the
        // finished quaternion.
        return fields::Constant(math::Euler(euler));
    }
};

template <>
struct FieldCodec<Color> {
    static std::string Name() { return "Color"; }
    static std::optional<fields::Assign<Color>> Read(const Json& value, FieldContext& ctx) {
        auto color = fields::ReadColor(value, ctx);
        if (!color) return std::nullopt;
        return fields::Constant(*color);
    }
};

template <typename E>
struct FieldCodec<std::vector<E>> {
    static std::string Name() { return "list of " + FieldCodec<E>::Name(); }
    // All or nothing: the first bad item rejects the whole list. An empty array is valid and gives
    // an empty list. Items keep their own assigners because they may be references, which need the
    // BuildContext.
    static std::optional<fields::Assign<std::vector<E>>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_array()) {
            fields::Fail(ctx, "expected " + Name() + ", got " + fields::Describe(value));
            return std::nullopt;
        }
        std::vector<fields::Assign<E>> items;
        items.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            auto item = FieldCodec<E>::Read(value[i], ctx);
            if (!item) {
                // The position is put in front of the inner message, so nested lists read from the
                // outside in: a string in [[1], ["x"]] for a list of integer lists is reported as
                // "item 1: item 0: ...".
                ctx.error = "item " + std::to_string(i) + ": " + ctx.error;
                return std::nullopt;
            }
            items.push_back(std::move(*item));
        }
        return fields::Assign<std::vector<E>>(
            [items = std::move(items)](std::vector<E>& out, const BuildContext& build) {
                // Replaces what the component's constructor put in the list; without this the
                // template's items would be appended to it.
                out.clear();
                out.reserve(items.size());
                for (const auto& item : items) {
                    E e{};  // through a temporary: std::vector<bool> has no E&
                    item(e, build);
                    out.push_back(std::move(e));
                }
            });
    }
};

// References to objects and components of the same template.
template <typename T>
struct FieldCodec<Ref<T>> {
    static std::string Name() {
        if constexpr (std::is_same_v<T, GameObject>) return "Ref<GameObject>";
        else if constexpr (std::is_same_v<T, Transform>) return "Ref<Transform>";
        else return "component reference";
    }

    // Captures indexes, not pointers, because the objects do not exist yet and the same assigner
    // serves later instantiations, each with its own objects.
    static std::optional<fields::Assign<Ref<T>>> Read(const Json& value, FieldContext& ctx) {
        if (value.is_null()) return fields::Constant(Ref<T>());
        std::string_view path, type;
        if (!fields::SplitReference(value, path, type, ctx)) return std::nullopt;
        const int object = ctx.FindObject(path);
        if (object < 0) return Fail(ctx, "unresolved reference '" + value.get<std::string>() + "': no such object");
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            // Objects and transforms are found by path alone, so a "#Type" part is reported
            // instead of being ignored.
            if (!type.empty())
                return Fail(ctx, "'" + value.get<std::string>() + "' names a component; the field wants an object");
            return fields::Assign<Ref<T>>([object](Ref<T>& out, const BuildContext& build) {
                if constexpr (std::is_same_v<T, GameObject>) out = &build.Object(object);
                else out = &build.Object(object).transform();
            });
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Ref fields point at objects, transforms or components");
            // The position found in this list is used again by ComponentAt, so built objects must
            // have their components in this same order.
            const auto& types = ctx.ComponentsOf(object);
            int found = -1;
            // Takes the first component that is of type T and, if a type was named, bears that
            // name. If components 1 and 2 both qualify as T, "@Path" gives 1, and naming the type
            // of component 2 gives 2.
            for (size_t i = 0; i < types.size() && found < 0; ++i) {
                const bool named = type.empty() || ctx.TypeName(*types[i]) == type;
                if (named && IsA<T>(*types[i])) found = static_cast<int>(i);
            }
            if (found < 0) {
                const std::string wanted = type.empty() ? "" : std::string(type) + " ";
                return Fail(ctx, "unresolved reference '" + value.get<std::string>() + "': the object has no " +
                                     wanted + "component of the field's type");
            }
            return fields::Assign<Ref<T>>([object, found](Ref<T>& out, const BuildContext& build) {
                // Null if there is no component at that position or if it is not a T.
                out = dynamic_cast<T*>(build.ComponentAt(object, found));
            });
        }
    }

private:
    static std::nullopt_t Fail(FieldContext& ctx, std::string message) {
        fields::Fail(ctx, std::move(message));
        return std::nullopt;
    }
};

}  // namespace engine
