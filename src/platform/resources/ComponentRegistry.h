#pragma once
// Component types by name, and the fields a template may set on them. Every
// module registers its components once at start-up:
//
//   ComponentRegistry::Register<Bottle>("Bottle")
//       .Field("margin", &Bottle::margin)
//       .Field("target", &Bottle::target);
//
// Field types are read by FieldCodec<T> (FieldCodec.h); a module adds its own
// value types by specialising FieldCodec or with RegisterValueType, and enums
// with RegisterEnum. See README.md in this folder.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/resources/FieldCodec.h"

namespace engine {

// Applies one compiled field value to a freshly created component.
using ComponentSetter = std::function<void(Component&, const BuildContext&)>;

// A call a template may wire to an event: "method" with at most one argument.
// `compile` checks the template's argument and returns what binds it once
// the objects are built.
using BoundCall = std::function<void(Component&)>;
struct MethodInfo {
    std::string name;
    std::string argumentTypeName;  // "" for a method without an argument
    std::function<std::optional<std::function<BoundCall(const BuildContext&)>>(const Json* argument, FieldContext&)>
        compile;
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // for error lines: "float", "list of Vector3", "Ref<Bottle>"
    // Reads the JSON value; on failure sets ctx.error and returns nothing.
    std::function<std::optional<ComponentSetter>(const Json&, FieldContext&)> compile;
};

class ComponentType {
public:
    ComponentType(std::string name, std::type_index cppType) : name_(std::move(name)), cppType_(cppType) {}

    const std::string& name() const { return name_; }
    std::type_index cppType() const { return cppType_; }
    bool creatable() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> Create() const { return factory_ ? factory_() : nullptr; }
    const FieldInfo* FindField(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const MethodInfo* FindMethod(std::string_view name) const;
    const std::vector<MethodInfo>& methods() const { return methods_; }
    void RunAfterFieldsLoaded(Component& c) const {
        for (const auto& hook : afterLoaded_) hook(c);
    }
    // True when this type's objects are a `Base` (any public base class).
    template <typename Base>
    bool Is() const {
        // A thrown Derived* is caught as Base*: the language's own derivation
        // test, usable without an instance.
        try {
            throwSelf_();
        } catch (Base*) {
            return true;
        } catch (...) {
        }
        return false;
    }

private:
    template <typename T>
    friend class ComponentTypeBuilder;
    friend class ComponentRegistry;

    std::string name_;
    std::type_index cppType_;
    std::function<std::unique_ptr<Component>()> factory_;
    void (*throwSelf_)() = nullptr;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<std::function<void(Component&)>> afterLoaded_;
};

template <typename T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(type) {}

    // A field `name` bound to `member` (of T or of a base class of T).
    template <typename M, typename C>
    ComponentTypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the component or one of its bases");
        FieldInfo info;
        info.name = std::move(name);
        info.typeName = FieldCodec<M>::Name();
        info.compile = [member](const Json& value, FieldContext& ctx) -> std::optional<ComponentSetter> {
            auto assign = FieldCodec<M>::Read(value, ctx);
            if (!assign) return std::nullopt;
            return ComponentSetter([member, assign = std::move(*assign)](Component& c, const BuildContext& build) {
                assign(static_cast<C&>(static_cast<T&>(c)).*member, build);
            });
        };
        Replace(std::move(info));
        return *this;
    }
    // A field set through a function (a property with side effects, or a
    // value the component keeps in another form).
    template <typename V>
    ComponentTypeBuilder& Property(std::string name, std::function<void(T&, V)> set) {
        FieldInfo info;
        info.name = std::move(name);
        info.typeName = FieldCodec<V>::Name();
        info.compile = [set = std::move(set)](const Json& value, FieldContext& ctx) -> std::optional<ComponentSetter> {
            auto assign = FieldCodec<V>::Read(value, ctx);
            if (!assign) return std::nullopt;
            return ComponentSetter([set, assign = std::move(*assign)](Component& c, const BuildContext& build) {
                V v{};
                assign(v, build);
                set(static_cast<T&>(c), std::move(v));
            });
        };
        Replace(std::move(info));
        return *this;
    }
    // A method a template may call from a wired event (WiredEvent.h):
    // `.Method("Show", &Emoji::Show)` or `.Method("CanMove", &Pin::CanMove)`.
    template <typename C>
    ComponentTypeBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo info;
        info.name = std::move(name);
        info.compile = [method, methodName = info.name](
                           const Json* argument,
                           FieldContext& ctx) -> std::optional<std::function<BoundCall(const BuildContext&)>> {
            if (argument && !argument->is_null()) {
                fields::Fail(ctx, "method '" + methodName + "' takes no argument, got " + fields::Describe(*argument));
                return std::nullopt;
            }
            return [method](const BuildContext&) {
                return BoundCall([method](Component& c) { (static_cast<C&>(static_cast<T&>(c)).*method)(); });
            };
        };
        ReplaceMethod(std::move(info));
        return *this;
    }
    template <typename A, typename C>
    ComponentTypeBuilder& Method(std::string name, void (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::remove_cvref_t<A>;
        MethodInfo info;
        info.name = std::move(name);
        info.argumentTypeName = FieldCodec<V>::Name();
        info.compile = [method, methodName = info.name](
                           const Json* argument,
                           FieldContext& ctx) -> std::optional<std::function<BoundCall(const BuildContext&)>> {
            if (!argument) {
                fields::Fail(ctx, "method '" + methodName + "' needs an argument (" + FieldCodec<V>::Name() + ")");
                return std::nullopt;
            }
            auto assign = FieldCodec<V>::Read(*argument, ctx);
            if (!assign) {
                ctx.error = "argument of '" + methodName + "': " + ctx.error;
                return std::nullopt;
            }
            return [method, assign = std::move(*assign)](const BuildContext& build) {
                V value{};
                assign(value, build);
                return BoundCall([method, value = std::move(value)](Component& c) {
                    (static_cast<C&>(static_cast<T&>(c)).*method)(value);
                });
            };
        };
        ReplaceMethod(std::move(info));
        return *this;
    }
    // Takes over the fields of a registered base (register the base first).
    template <typename B>
    ComponentTypeBuilder& Base();
    // Runs after every field of the template is set, before Awake (checks,
    // derived values). A member T::AfterFieldsLoaded() is picked up by itself.
    ComponentTypeBuilder& AfterFieldsLoaded(std::function<void(T&)> hook) {
        type_.afterLoaded_.push_back([hook = std::move(hook)](Component& c) { hook(static_cast<T&>(c)); });
        return *this;
    }

private:
    void ReplaceMethod(MethodInfo info) {
        for (auto& m : type_.methods_)
            if (m.name == info.name) {
                m = std::move(info);
                return;
            }
        type_.methods_.push_back(std::move(info));
    }
    void Replace(FieldInfo info) {
        for (auto& f : type_.fields_)
            if (f.name == info.name) {
                f = std::move(info);
                return;
            }
        type_.fields_.push_back(std::move(info));
    }
    ComponentType& type_;
};

class ComponentRegistry {
public:
    // Registers (or re-registers, replacing its fields) component type T under
    // `name`. Abstract types can be registered to share fields through Base<>.
    template <typename T>
    static ComponentTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType& type = Claim(std::move(name), typeid(T));
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            type.factory_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        type.throwSelf_ = [] { throw static_cast<T*>(nullptr); };
        if constexpr (requires(T & t) { t.AfterFieldsLoaded(); })
            type.afterLoaded_.push_back([](Component& c) { static_cast<T&>(c).AfterFieldsLoaded(); });
        return ComponentTypeBuilder<T>(type);
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    template <typename T>
    static const ComponentType* Find() {
        return Find(typeid(T));
    }
    // A new component of a registered, creatable type; nullptr otherwise.
    static std::unique_ptr<Component> Create(std::string_view name);
    // The registered name of a component's type ("" when not registered).
    static std::string_view NameOf(const Component& component);
    static std::vector<std::string> Names();

    // Enum values by name for fields of type E (numbers are accepted too).
    template <typename E>
    static void RegisterEnum(std::string typeName, std::vector<std::pair<std::string, E>> values) {
        static_assert(std::is_enum_v<E>);
        fields::EnumInfo info{std::move(typeName), {}};
        for (auto& [n, v] : values) info.values.emplace_back(std::move(n), static_cast<long long>(v));
        fields::RegisterEnum(typeid(E), std::move(info));
    }
    // A value type read by a function (a module's own type: materials, curves...).
    template <typename V>
    static void RegisterValueType(std::string typeName, std::function<bool(const Json&, V&, std::string& error)> read) {
        fields::RegisterValueType(
            typeid(V), fields::ValueTypeInfo{std::move(typeName),
                                             [read = std::move(read)](const Json& j, void* out, std::string& error) {
                                                 return read(j, *static_cast<V*>(out), error);
                                             }});
    }

private:
    static ComponentType& Claim(std::string name, std::type_index type);
};

template <typename T>
template <typename B>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    // Fields only: T's own AfterFieldsLoaded (inherited or overridden) is
    // already picked up by Register, so copying hooks would run them twice.
    if (const ComponentType* base = ComponentRegistry::Find<B>()) {
        for (const auto& f : base->fields()) Replace(f);
        for (const auto& m : base->methods()) ReplaceMethod(m);
    }
    return *this;
}

template <typename C>
bool IsA(const ComponentType& type) {
    return type.Is<C>();
}

}  // namespace engine
