/*
 * Builds and tears down the object tree and delivers the components' life-cycle hooks. An object
 * is owned by its parent's child list or by the scene's roots, and points back to its parent with
 * a raw pointer. Activation flows down the tree through RefreshActivation, while EnableComponent
 * and DisableComponent keep live_ in step with the runtime's registration. Destruction goes in a
 * fixed order: mark the whole subtree, run the hooks, then free the memory. Component's routines
 * and delayed calls are handed to the current runtime's scheduler.
 */
#include "platform/core/GameObject.h"

#include <cxxabi.h>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children first, then components, so a component's destructor may still
    // look at its (live) object.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    // A child joins its parent's scene; only a root object needs a current runtime here.
    Scene& scene = parent ? parent->gameObject().scene() : Runtime::Current().scene();
    auto object = std::make_unique<GameObject>(scene, std::move(name));
    GameObject* raw = object.get();
    raw->activeSelf_ = active;
    if (parent) {
        GameObject& p = parent->gameObject();
        raw->parent_ = &p;
        p.children_.push_back(std::move(object));
        // Set directly rather than through RefreshActivation: no component is attached yet, so
        // there are no hooks to run.
        raw->activeInHierarchy_ = active && p.activeInHierarchy_;
    } else {
        scene.roots_.push_back(std::move(object));
        raw->activeInHierarchy_ = active;
    }
    return raw;
}

// Layers run from 0 to 31: 40 becomes 31 and -3 becomes 0.
void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    // On an inactive object the component is only stored; RefreshActivation wakes it when the
    // object first becomes active.
    if (activeInHierarchy_ && !destroying_) {
        raw->awoken_ = true;
        Runtime::SafeCall(*raw, "Awake", [raw] { raw->Awake(); });
        if (raw->enabled_ && !raw->destroying_) EnableComponent(*raw);
    }
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent.
    RefreshActivation(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActivation(bool parentActive) {
    const bool nowActive = activeSelf_ && parentActive && !destroying_;
    // Children depend on us only through activeInHierarchy_, so when it does not change the
    // subtree needs no visit. Activating a child under an inactive parent ends here, and its hooks
    // run once the parent is activated.
    if (nowActive == activeInHierarchy_) return;
    // Set before the hooks, so that a SetActive made inside one compares against the new state.
    activeInHierarchy_ = nowActive;
    // Index loops: hooks may add components or children while we walk.
    if (nowActive) {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.destroying_) continue;
            // Awake runs at the first activation even for a disabled component; enabled_ only
            // decides about OnEnable. The flag is set before the call so that a nested activation
            // does not wake it twice.
            if (!c.awoken_) {
                c.awoken_ = true;
                Runtime::SafeCall(c, "Awake", [&c] { c.Awake(); });
            }
            if (!activeInHierarchy_) return;  // an Awake deactivated us
            if (c.enabled_) EnableComponent(c);
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) DisableComponent(*components_[i]);
    }
    // Passes the current field rather than nowActive, because a hook above may have switched us
    // again.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation(activeInHierarchy_);
}

void GameObject::EnableComponent(Component& c) {
    // Makes a repeated enable harmless, and keeps a component under destruction from coming back.
    if (c.live_ || c.destroying_) return;
    c.live_ = true;
    Runtime& rt = Runtime::Current();
    rt.RegisterLive(c);
    if (!c.started_) rt.QueueStart(c);
    // The hook comes last, so a component that disables itself in OnEnable undoes a registration
    // that is already complete.
    Runtime::SafeCall(c, "OnEnable", [&c] { c.OnEnable(); });
}

void GameObject::DisableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    // Without a runtime there is nothing to unregister from, but OnDisable is still delivered.
    Runtime* rt = Runtime::TryCurrent();
    if (rt) {
        rt->UnregisterLive(c);
        rt->routines().StopRoutines(c);  // delayed calls survive deactivation
    }
    Runtime::SafeCall(c, "OnDisable", [&c] { c.OnDisable(); });
}

void GameObject::MarkDestroying() {
    // The whole subtree is marked before any hook runs. From then on RefreshActivation cannot
    // activate these objects, and a component attached by a hook is not woken.
    destroying_ = true;
    for (auto& child : children_) child->MarkDestroying();
}

// For a parent and child the order is parent OnDisable, child OnDisable, child OnDestroy, parent
// OnDestroy. All components of one object are disabled before the first of them gets OnDestroy.
void GameObject::RunDestroyHooks() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        DisableComponent(c);
        c.destroying_ = true;
    }
    activeInHierarchy_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroyHooks();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // A component that never woke gets no OnDestroy, and clearing the flag keeps a second pass
        // from delivering it again.
        if (c.awoken_) {
            c.awoken_ = false;
            Runtime::SafeCall(c, "OnDestroy", [&c] { c.OnDestroy(); });
        }
    }
}

void GameObject::RemoveDestroyedComponents() {
    std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
}

// With a runtime the destruction is queued; without one it happens at once and the delay is
// ignored.
void GameObject::Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (Runtime* rt = Runtime::TryCurrent()) {
        rt->QueueDestroy(*object, delay);
    } else {
        DestroyImmediate(object);
    }
}

void GameObject::Destroy(Component* component, float delay) {
    if (!component) return;
    if (Runtime* rt = Runtime::TryCurrent()) rt->QueueDestroy(*component, delay);
}

void GameObject::DestroyImmediate(GameObject* object) {
    if (!object) return;
    object->MarkDestroying();
    object->RunDestroyHooks();
    // Hooks could have moved the object; look it up where it is now.
    auto& siblings = object->parent_ ? object->parent_->children_ : object->scene_.roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [object](const auto& p) { return p.get() == object; });
    if (it == siblings.end()) return;
    // Taken out of the list before it is freed, so destructors that look at the siblings no longer
    // find it there.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    siblings.erase(it);
    doomed.reset();
}

// --- Component -------------------------------------------------------------

Component::~Component() {
    // Takes this pointer out of the runtime before the memory goes, also for a component that was
    // never disabled.
    if (Runtime* rt = Runtime::TryCurrent()) {
        rt->UnregisterLive(*this);
        rt->routines().StopAll(*this);
    }
}

Transform& Component::transform() const { return owner_->transform(); }

std::string Component::TypeName() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails. The demangled buffer comes from malloc
    // and is ours to free; freeing null does nothing.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Keeps what follows the last "::", so "engine::Door" becomes "Door".
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake or on an inactive object only the flag changes; the later activation reads it.
    if (!owner_ || !owner_->activeInHierarchy_ || !awoken_) return;
    if (enabled) {
        owner_->EnableComponent(*this);
    } else {
        owner_->DisableComponent(*this);
    }
}

// Already true inside OnEnable and already false inside OnDisable, since live_ changes before each
// hook.
bool Component::isActiveAndEnabled() const { return live_; }

bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

RoutineHandle Component::StartRoutine(Routine routine) { return StartRoutine(std::string(), std::move(routine)); }

RoutineHandle Component::StartRoutine(std::string name, Routine routine) {
    if (!owner_->activeInHierarchy()) {
        Log::Error("Routine '" + name + "' couldn't be started because the game object '" + owner_->Path() +
                   "' is inactive");
        return {};
    }
    return Runtime::Current().routines().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { Runtime::Current().routines().Stop(handle); }
void Component::StopRoutine(std::string_view name) { Runtime::Current().routines().Stop(*this, name); }
void Component::StopAllRoutines() { Runtime::Current().routines().StopAll(*this); }

void Component::Invoke(std::string name, float seconds, InlineFunction<void()> fn) {
    Runtime::Current().routines().AddInvoke(*this, std::move(name), seconds, -1, std::move(fn));
}
void Component::InvokeRepeating(std::string name, float seconds, float repeatRate, InlineFunction<void()> fn) {
    Runtime::Current().routines().AddInvoke(*this, std::move(name), seconds, repeatRate, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
    // The form without a name passes an empty one to the scheduler, so an empty name given here is
    // dropped rather than acting like that form.
    if (!name.empty()) Runtime::Current().routines().CancelInvoke(*this, name);
}
void Component::CancelInvoke() { Runtime::Current().routines().CancelInvoke(*this, {}); }
bool Component::IsInvoking(std::string_view name) const {
    return Runtime::Current().routines().IsInvoking(*this, name);
}

// Gives, for example, "Exception in Update of Door on Level/Door". The component must already be
// attached, as its owner is dereferenced.
std::string HookContext(const Component& c, std::string_view hook) {
    return "Exception in " + std::string(hook) + " of " + c.TypeName() + " on " + c.gameObject().Path();
}

}  // namespace engine
