#pragma once
// Base of the scene components the game reaches from anywhere
// (GameController::SharedInstance() and the like). One placed in the scene is
// found on first use; otherwise one is made on the shared "Singleton" object,
// which survives scene changes.
#include <mutex>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

template <typename T>
class Singleton : public engine::Component {
public:
    static T* SharedInstance() {
        // Recursive: T's Awake runs inside AddComponent below and may ask for
        // the instance itself (it then finds the component being added).
        std::lock_guard lock(_lock());
        if (T* existing = _instance.get()) return existing;
        engine::Scene& scene = engine::Runtime::Current().scene();
        T* found = scene.FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* holder = scene.FindByName("Singleton");
            if (!holder) holder = engine::GameObject::Create("Singleton");
            found = holder->AddComponent<T>();
            holder->DontDestroyOnLoad();
        }
        _instance = found;
        return found;
    }

protected:
    Singleton() = default;

private:
    // Empty again once the instance is destroyed, so the next call looks anew.
    static inline engine::Ref<T> _instance;
    static std::recursive_mutex& _lock() {
        static std::recursive_mutex lock;
        return lock;
    }
};
