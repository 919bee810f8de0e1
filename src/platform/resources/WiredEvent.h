#pragma once
// An event a designer wires in a template: a list of calls fired in order,
// each naming a component in the same template, one of its registered
// methods (ComponentTypeBuilder::Method) and the method's argument.
//
//   "movedTrigger": [
//     {"target": "@Pins/Pin2#GetTheGirlPin", "method": "CanMove", "argument": true},
//     {"target": "@Girl#Emoji", "method": "Show"},
//     {"target": "@Arrow", "method": "SetActive", "argument": false}
//   ]
//
// Without "#Type" the first component of the object with that method is
// called; "SetActive" on an object with no such method switches the object.
// An unknown method or a wrong argument is a template error at load, like an
// unknown field. Code may add listeners of its own, fired after the calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/resources/ComponentRegistry.h"

namespace engine {

class WiredEvent {
public:
    struct Call {
        Ref<Object> target;  // a Component, or the GameObject for SetActive
        std::function<void(Object&)> invoke;
    };

    WiredEvent() = default;
    // A copy has calls and listeners of its own, as copied callables.
    WiredEvent(const WiredEvent& other);
    WiredEvent& operator=(const WiredEvent& other);
    WiredEvent(WiredEvent&&) noexcept = default;
    WiredEvent& operator=(WiredEvent&&) noexcept = default;

    // Fires every wired call whose target is still alive, then the listeners.
    // It allocates nothing. A call or listener may rewire or clear this event
    // while it fires: what it removed is not called any more, and the one
    // running lives until it returns.
    void Invoke() const;
    void AddListener(std::function<void()> listener) {
        listeners_.push_back(std::make_shared<const std::function<void()>>(std::move(listener)));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    void AddCall(Call call) { calls_.push_back(std::make_shared<const Call>(std::move(call))); }
    size_t callCount() const { return calls_.size(); }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

private:
    // Shared so that Invoke can hold the one it runs by a count, not by a copy.
    std::vector<std::shared_ptr<const Call>> calls_;
    std::vector<std::shared_ptr<const std::function<void()>>> listeners_;
};

template <>
struct FieldCodec<WiredEvent> {
    static std::string Name() { return "list of calls {target, method, argument}"; }
    static std::optional<fields::Assign<WiredEvent>> Read(const Json& value, FieldContext& ctx);
};

}  // namespace engine
