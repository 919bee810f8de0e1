/*
 * Runs events wired in template JSON and compiles that wiring. While a template compiles, each
 * JSON entry is checked and becomes a BindCall that holds indices. When an instance is built, the
 * BindCall looks up that instance's objects and gives a Call. Invoke later runs the calls, then
 * the listeners. A wrong target or method therefore fails the template, not the moment the event
 * fires.
 */
#include "platform/resources/WiredEvent.h"

namespace engine {

WiredEvent::WiredEvent(const WiredEvent& other) { *this = other; }

// Copies each entry instead of sharing it. The new lists are complete before the members change,
// so an exception while copying leaves this event as it was.
WiredEvent& WiredEvent::operator=(const WiredEvent& other) {
    if (this == &other) return *this;
    std::vector<std::shared_ptr<const Call>> calls;
    calls.reserve(other.calls_.size());
    for (const auto& call : other.calls_) calls.push_back(std::make_shared<const Call>(*call));
    std::vector<std::shared_ptr<const std::function<void()>>> listeners;
    listeners.reserve(other.listeners_.size());
    for (const auto& listener : other.listeners_)
        listeners.push_back(std::make_shared<const std::function<void()>>(*listener));
    calls_ = std::move(calls);
    listeners_ = std::move(listeners);
    return *this;
}

void WiredEvent::Invoke() const {
    // By index, each held while it runs: a call may rewire this very event
    // (dropping the entry that runs) or destroy targets.
    for (size_t i = 0; i < calls_.size(); ++i) {
        const std::shared_ptr<const Call> call = calls_[i];
        // A null target means there is nothing left to act on; the call is skipped and the rest
        // still run.
        if (Object* target = call->target.get()) call->invoke(*target);
    }
    for (size_t i = 0; i < listeners_.size(); ++i) {
        const std::shared_ptr<const std::function<void()>> listener = listeners_[i];
        (*listener)();
    }
}

namespace {

using BindCall = std::function<WiredEvent::Call(const BuildContext&)>;

// The nullopt converts to whichever optional the caller returns, so failing takes one statement.
std::nullopt_t Fail(FieldContext& ctx, std::string message) {
    fields::Fail(ctx, std::move(message));
    return std::nullopt;
}

// SetActive acts on the GameObject itself, so no component method describes it. The cast is valid
// because the bound target is that GameObject.
std::optional<BindCall> ReadSetActive(int object, const Json* argument, FieldContext& ctx) {
    if (!argument || !argument->is_boolean())
        return Fail(ctx, "method 'SetActive' needs a bool argument, got " +
                             (argument ? fields::Describe(*argument) : std::string("none")));
    const bool active = argument->get<bool>();
    return BindCall([object, active](const BuildContext& build) {
        return WiredEvent::Call{Ref<Object>(&build.Object(object)),
                                [active](Object& o) { static_cast<GameObject&>(o).SetActive(active); }};
    });
}

std::optional<BindCall> ReadCall(const Json& entry, FieldContext& ctx) {
    if (!entry.is_object())
        return Fail(ctx, "expected a call {target, method, argument}, got " + fields::Describe(entry));
    for (const auto& [key, _] : entry.items())
        if (key != "target" && key != "method" && key != "argument")
            return Fail(ctx, "unknown key '" + key + "' in a call (target, method, argument)");
    const auto target = entry.find("target");
    const auto method = entry.find("method");
    if (target == entry.end()) return Fail(ctx, "a call without a target");
    if (method == entry.end() || !method->is_string() || method->get_ref<const std::string&>().empty())
        return Fail(ctx, "a call without a method name");
    const std::string& methodName = method->get_ref<const std::string&>();
    const auto argumentIt = entry.find("argument");
    // Null means the key is absent; an explicit JSON null still gives a pointer.
    const Json* argument = argumentIt == entry.end() ? nullptr : &*argumentIt;

    std::string_view path, type;
    if (!fields::SplitReference(*target, path, type, ctx)) return std::nullopt;
    const int object = ctx.FindObject(path);
    if (object < 0) return Fail(ctx, "unresolved reference '" + target->get<std::string>() + "': no such object");

    // Without a type in the reference, the first component that has the method is taken; with one,
    // components of other types are skipped. Once the method is found, a rejected argument ends
    // the search and no later component is tried.
    const auto& types = ctx.ComponentsOf(object);
    bool typeFound = false;
    for (size_t i = 0; i < types.size(); ++i) {
        if (!type.empty() && ctx.TypeName(*types[i]) != type) continue;
        typeFound = true;
        const MethodInfo* info = types[i]->FindMethod(methodName);
        if (!info) continue;
        auto bind = info->compile(argument, ctx);
        if (!bind) return std::nullopt;
        const int component = static_cast<int>(i);
        return BindCall([object, component, bind = std::move(*bind)](const BuildContext& build) {
            BoundCall call = bind(build);
            return WiredEvent::Call{Ref<Object>(build.ComponentAt(object, component)),
                                    [call = std::move(call)](Object& o) { call(static_cast<Component&>(o)); }};
        });
    }
    // Reached only when no component has the method, so a component's own SetActive comes first.
    if (type.empty() && methodName == "SetActive") return ReadSetActive(object, argument, ctx);
    // `typeFound` tells a missing component from one that lacks the method.
    if (!type.empty() && !typeFound)
        return Fail(ctx, "unresolved reference '" + target->get<std::string>() + "': the object has no " +
                             std::string(type) + " component");
    return Fail(ctx, "no method '" + methodName + "' on '" + target->get<std::string>() + "'");
}

}  // namespace

std::optional<fields::Assign<WiredEvent>> FieldCodec<WiredEvent>::Read(const Json& value, FieldContext& ctx) {
    if (value.is_null()) return fields::Constant(WiredEvent{});
    if (!value.is_array()) return Fail(ctx, "expected " + Name() + ", got " + fields::Describe(value));
    std::vector<BindCall> calls;
    for (size_t i = 0; i < value.size(); ++i) {
        auto call = ReadCall(value[i], ctx);
        if (!call) {
            // The index counts from zero: a fault in the third entry reads "call 2: ...".
            ctx.error = "call " + std::to_string(i) + ": " + ctx.error;
            return std::nullopt;
        }
        calls.push_back(std::move(*call));
    }
    // Binds anew each time the setter runs, so every instance is wired to its own objects.
    // Resetting `out` first drops what it held before, and the calls keep their JSON order.
    return fields::Assign<WiredEvent>([calls = std::move(calls)](WiredEvent& out, const BuildContext& build) {
        out = WiredEvent{};
        for (const auto& bind : calls) out.AddCall(bind(build));
    });
}

}  // namespace engine
