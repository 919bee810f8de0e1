#pragma once
// A node of the scene: name, tag, layer, active flag, a Transform, ordered
// children and ordered components. It owns its children and components.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class Scene;

// dynamic_cast<T*>, quick for a component type already seen. A dynamic_cast
// compares type names with strcmp down the chain of bases, and the frame asks
// the same questions every time (scene searches, mostly failures; the UI's
// walk for Graphics, mostly successes). The answer depends only on the dynamic
// type: a component has one Component base, so a T found in it always sits at
// the same offset from it. Answers are noted per T and thread in a small table
// keyed by the type_info's address, a miss or the offset of a hit; a type not
// in it (unseen, evicted, or the same type through another type_info) takes
// the full cast.
template <typename T>
T* CastComponent(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        struct Seen {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;  // kMiss: not a T
        };
        constexpr std::ptrdiff_t kMiss = PTRDIFF_MIN;
        // 1 KiB per T and thread, made when the thread first casts to T: as
        // a thread-local array it sat in every thread's TLS block, the GL
        // driver's thirty threads too, which zeroed all of them at start.
        constexpr size_t kSlots = 64;
        thread_local std::unique_ptr<std::array<Seen, kSlots>> seen;
        if (!c) return nullptr;
        if (!seen) seen = std::make_unique<std::array<Seen, kSlots>>();
        const std::type_info* type = &typeid(*c);
        Seen& slot = (*seen)[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
        if (slot.type == type)
            return slot.offset == kMiss ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset);
        T* t = dynamic_cast<T*>(c);
        slot.type = type;
        slot.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kMiss;
        return t;
    }
}

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    // Creates an object under `parent` (or a scene root). Hooks of components
    // added later run at once when the new object is active in the hierarchy.
    static GameObject* Create(std::string name, Transform* parent = nullptr, bool active = true);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // A rename into the name's own buffer: with room made for it beforehand
    // (ReserveName, when the object is made), a rename during play costs no
    // heap block.
    void AssignName(std::string_view name) { name_.assign(name); }
    void ReserveName(size_t length) { name_.reserve(length); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool isDestroying() const { return destroying_; }

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return AttachComponent(std::move(component)); }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Clears `out` and fills it with this object's components that are a T:
    // a list kept by the caller keeps its capacity, so a lookup repeated on
    // the frame path costs no heap block once the list has grown.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        for (const auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !c->destroying_) out.push_back(t);
    }
    // Calls fn(T&) for each of this object's components that is a T, with no
    // list made (for the frame path). Components added by fn are not visited.
    template <typename T, typename Fn>
    void ForEachComponent(Fn&& fn) const {
        const size_t count = components_.size();
        for (size_t i = 0; i < count && i < components_.size(); ++i)
            if (auto* t = CastComponent<T>(components_[i].get()); t && !components_[i]->destroying_) fn(*t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The kept-list form of the above: clears `out`, then fills it.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Children (also reachable through the Transform).
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parentObject() const { return parent_; }
    // Slash-separated path from the scene root, for log lines.
    std::string Path() const;

    // Destruction (deferred to the end of the frame, or after `delay` seconds
    // of game time). Components are destroyed the same way.
    static void Destroy(GameObject* object, float delay = 0.0f);
    static void Destroy(Component* component, float delay = 0.0f);
    // Immediate removal, for objects whose construction failed or at teardown.
    static void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad() { persistent_ = true; }
    bool persistent() const { return persistent_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;
    friend class Component;

    Component* AttachComponent(std::unique_ptr<Component> component);
    void RefreshActivation(bool parentActive);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void MarkDestroying();
    void RunDestroyHooks();
    void RemoveDestroyedComponents();
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = CastComponent<T>(c.get()); t && !c->destroying_) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

// "Exception in <hook> of <Type> on <path>": what a component's hook that threw is logged as.
std::string HookContext(const Component& c, std::string_view hook);

}  // namespace engine
