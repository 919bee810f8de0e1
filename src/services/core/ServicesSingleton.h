#pragma once
// Lookup-or-create for the services' single components (the services root,
// the backoff runner): take the one in the scene, else add one to the shared
// "Singleton" holder object. The game's Singleton<T> base does the same for
// the game side; the services keep their own so they stand alone.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

template <typename T>
T* FindOrCreateServicesSingleton(engine::Ref<T>& instance) {
    if (T* existing = instance.get()) return existing;
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (!runtime) return nullptr;
    if (T* found = runtime->scene().template FindObjectOfType<T>()) {
        instance = found;
        return found;
    }
    engine::GameObject* holder = runtime->scene().FindByName("Singleton");
    if (!holder) {
        holder = engine::GameObject::Create("Singleton");
        holder->DontDestroyOnLoad();
    }
    T* created = holder->AddComponent<T>();
    instance = created;
    return created;
}
