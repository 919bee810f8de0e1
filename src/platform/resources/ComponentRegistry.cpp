/*
 * Keeps the process-wide tables that map names and C++ types to component descriptions, enums and
 * value types, and holds the basic JSON readers that field codecs build on. Registration goes
 * through Claim(), which gives the builder a description to fill; templates later look types up
 * with Find() and create components from them. Readers report trouble by putting a message in the
 * FieldContext and returning false or nothing. The tables have no lock, so registration must not
 * overlap with lookups on another thread.
 */
#include "platform/resources/ComponentRegistry.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Log.h"

namespace engine {

namespace {

struct Registry {
    // Types are never freed: compiled templates keep pointers to them.
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    // Points into objects owned by byName, so an entry there must not be erased while this one
    // remains.
    std::unordered_map<std::type_index, ComponentType*> byType;
    std::unordered_map<std::type_index, fields::EnumInfo> enums;
    std::unordered_map<std::type_index, fields::ValueTypeInfo> valueTypes;
    std::vector<std::unique_ptr<ComponentType>> rejected;  // targets of refused registrations
};

// Built on first use, so it is ready even for a registration made during static initialisation.
Registry& R() {
    static Registry registry;
    return registry;
}

}  // namespace

const FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view name) const {
    for (const auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

// Returns the description a registration writes to. A name taken by another C++ type yields a
// detached one kept in `rejected`: the caller's chained Field() calls still have a live target,
// but Find() does not see it.
ComponentType& ComponentRegistry::Claim(std::string name, std::type_index type) {
    auto& r = R();
    if (const auto it = r.byName.find(name); it != r.byName.end()) {
        // The same object is emptied and reused, not replaced, so pointers to this type stay valid
        // across a second registration.
        ComponentType& existing = *it->second;
        if (existing.cppType() != type) {
            Log::Error("ComponentRegistry: '" + name + "' is already registered for another type; ignored");
            r.rejected.push_back(std::make_unique<ComponentType>(name, type));
            return *r.rejected.back();
        }
        // Registering again (a second start-up in tests) starts the fields over.
        existing.fields_.clear();
        existing.methods_.clear();
        existing.afterLoaded_.clear();
        return existing;
    }
    auto owned = std::make_unique<ComponentType>(name, type);
    // The reference is taken before the move; moving the unique_ptr leaves the object at its
    // address.
    ComponentType& added = *owned;
    r.byName.emplace(std::move(name), std::move(owned));
    // The first name of a C++ type is the one NameOf reports.
    r.byType.emplace(type, &added);
    return added;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    const auto& r = R();
    const auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    const auto& r = R();
    const auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    const ComponentType* type = Find(name);
    return type ? type->Create() : nullptr;
}

std::string_view ComponentRegistry::NameOf(const Component& component) {
    // typeid gives the object's dynamic type and the lookup is exact, so an unregistered subclass
    // of a registered type has no name here.
    const ComponentType* type = Find(typeid(component));
    return type ? std::string_view(type->name()) : std::string_view();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, type] : R().byName) out.push_back(name);
    return out;
}

// --- field readers ---------------------------------------------------------

namespace fields {

std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "bool " + value.dump();
        case Json::value_t::string: {
            auto text = value.dump();
            // Keeps error lines short: a dump of 50 bytes is cut to 37 plus the dots, 40 in all.
            // The count includes the quotes and escapes that dump() adds.
            if (text.size() > 40) text = text.substr(0, 37) + "...";
            return "string " + text;
        }
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            return "nothing";
        default:
            return "number " + value.dump();
    }
}

// The constant false lets a reader set the error and leave in one statement.
bool Fail(FieldContext& ctx, std::string message) {
    ctx.error = std::move(message);
    return false;
}

// Registering a type again replaces the earlier entry, so a repeated start-up does no harm.
void RegisterEnum(std::type_index type, EnumInfo info) { R().enums.insert_or_assign(type, std::move(info)); }

const EnumInfo* FindEnum(std::type_index type) {
    const auto& e = R().enums;
    const auto it = e.find(type);
    return it == e.end() ? nullptr : &it->second;
}

void RegisterValueType(std::type_index type, ValueTypeInfo info) {
    R().valueTypes.insert_or_assign(type, std::move(info));
}

const ValueTypeInfo* FindValueType(std::type_index type) {
    const auto& v = R().valueTypes;
    const auto it = v.find(type);
    return it == v.end() ? nullptr : &it->second;
}

// On failure, `out` may already hold the items before the bad one, so callers should use it only
// when this returns true.
bool ReadFloats(const Json& value, float* out, size_t n, FieldContext& ctx, const char* what) {
    if (!value.is_array() || value.size() != n)
        return Fail(ctx,
                    std::string("expected ") + what + " (" + std::to_string(n) + " numbers), got " + Describe(value));
    for (size_t i = 0; i < n; ++i) {
        if (!value[i].is_number())
            return Fail(ctx,
                        std::string("expected ") + what + ", item " + std::to_string(i) + " is " + Describe(value[i]));
        const double d = value[i].get<double>();
        // Checked after narrowing, because 1e39 is finite as a double but too large for a float.
        if (!std::isfinite(static_cast<float>(d)))
            return Fail(ctx, std::string("expected ") + what + ", item " + std::to_string(i) + " is not finite");
        out[i] = static_cast<float>(d);
    }
    return true;
}

std::optional<Color> ReadColor(const Json& value, FieldContext& ctx) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        unsigned rgba = 0;
        if (shapeOk) {
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data() + 1, end, rgba, 16);
            // from_chars stops at the first character that is not a hex digit, so without ptr ==
            // end "#12345G" would pass as 12345.
            if (ec == std::errc() && ptr == end) {
                // Six digits get an opaque alpha in the low byte: "#FF8000" becomes 0xFF8000FF.
                if (text.size() == 7) rgba = (rgba << 8) | 0xffu;
                return Color::FromRgba8(rgba);
            }
        }
        Fail(ctx, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(value));
        return std::nullopt;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1 and a list of three leaves it alone, so [1, 0, 0] is opaque red.
        float c[4] = {0, 0, 0, 1};
        if (!ReadFloats(value, c, value.size(), ctx, "a colour [r, g, b, a]")) return std::nullopt;
        return Color(c[0], c[1], c[2], c[3]);
    }
    Fail(ctx, "expected a colour [r, g, b, a] or \"#RRGGBBAA\", got " + Describe(value));
    return std::nullopt;
}

// Splits "@Table/Cup#Bottle" into path "Table/Cup" and type "Bottle". Both views point into the
// string inside `value`, so they must not outlive it. An empty path is accepted, as in "@#Bottle",
// but an empty type after '#' is an error.
bool SplitReference(const Json& value, std::string_view& path, std::string_view& type, FieldContext& ctx) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty() ||
        value.get_ref<const std::string&>()[0] != '@')
        return Fail(ctx, "expected a reference \"@Path/To/Object\" or \"@Path#Type\", got " + Describe(value));
    std::string_view text = value.get_ref<const std::string&>();
    text.remove_prefix(1);
    const auto hash = text.find('#');
    // Without a '#', find() returns npos and substr() then takes the whole text as the path.
    path = text.substr(0, hash);
    type = hash == std::string_view::npos ? std::string_view() : text.substr(hash + 1);
    if (hash != std::string_view::npos && type.empty())
        return Fail(ctx, "reference '" + std::string(value.get<std::string>()) + "' has an empty type after '#'");
    return true;
}

}  // namespace fields
}  // namespace engine
