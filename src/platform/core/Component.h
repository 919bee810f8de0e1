#pragma once
// Base of every behaviour attached to a GameObject. The loop calls the hooks
// below in the order fixed in Runtime.cpp; see README.md in this folder.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/InlineFunction.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // Type name as the template registry knows it, or the C++ name otherwise.
    virtual std::string TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroying() const { return destroying_; }

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnPointerDown() {}
    virtual void OnPostRender() {}

    // Routines run on this component; they stop when its object is deactivated
    // or destroyed. A routine cannot start on an inactive object (logged).
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::string name, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // Delayed calls by name on the same scheduler (game time).
    void Invoke(std::string name, float seconds, InlineFunction<void()> fn);
    void InvokeRepeating(std::string name, float seconds, float repeatRate, InlineFunction<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Shortcuts to the owner's lookups.
    template <typename T>
    T* GetComponent() const;
    bool CompareTag(std::string_view tag) const;

private:
    friend class GameObject;
    friend class Runtime;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroying_ = false;
    int updateSlot_ = -1;
};

}  // namespace engine

// Component's template members need the full GameObject.
#include "platform/core/GameObject.h"
