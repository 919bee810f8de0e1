/*
 * Keeps deactivated objects for reuse, one entry per key holding a factory, an idle list and a
 * count of objects made. A key must be registered before Prewarm or a take can use it. Takes
 * prefer an idle object and call the factory when none is left; Return parks the object under an
 * inactive root again. The PooledObject component on each object carries its key, which leads
 * Return to the right entry, and whether it is idle.
 */
#include "platform/pool/ObjectPool.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

namespace engine {

ObjectPool& ObjectPool::Instance() { return Runtime::Current().Service<ObjectPool>(); }

ObjectPool::Entry* ObjectPool::Find(std::string_view key) {
    auto it = entries_.find(std::string(key));
    return it == entries_.end() ? nullptr : &it->second;
}

const ObjectPool::Entry* ObjectPool::Find(std::string_view key) const {
    auto it = entries_.find(std::string(key));
    return it == entries_.end() ? nullptr : &it->second;
}

void ObjectPool::Register(std::string key, ObjectFactory factory, int prewarm) {
    // Registering a key again swaps the factory but keeps the idle objects and the count, so
    // objects from the earlier factory are still handed out.
    Entry& entry = entries_[key];
    entry.factory = std::move(factory);
    Prewarm(key, prewarm);
}

bool ObjectPool::IsRegistered(std::string_view key) const { return Find(key) != nullptr; }

Transform& ObjectPool::Root() {
    if (!root_) {
        // Inactive, so whatever waits under it is inactive in the hierarchy.
        root_ = GameObject::Create("ObjectPool", nullptr, false);
    }
    return root_->transform();
}

GameObject* ObjectPool::Make(const std::string& key, Entry& entry, Transform* parent) {
    GameObject* object = nullptr;
    // A factory that throws a std::exception is treated like one that returns null: logged, not
    // counted, and the caller gets null.
    try {
        object = entry.factory ? entry.factory(parent) : nullptr;
    } catch (const std::exception& ex) {
        Log::Error("ObjectPool: the factory of '" + key + "' failed: " + ex.what());
        return nullptr;
    }
    if (!object) {
        Log::Error("ObjectPool: the factory of '" + key + "' made nothing");
        return nullptr;
    }
    // The factory may have attached the component already; a second one would leave two marks on
    // the object.
    PooledObject* mark = object->GetComponent<PooledObject>();
    if (!mark) mark = object->AddComponent<PooledObject>();
    mark->key_ = key;
    mark->idle_ = false;
    ++entry.created;
    return object;
}

void ObjectPool::Prewarm(std::string_view key, int count) {
    Entry* entry = Find(key);
    if (!entry) {
        Log::Error("ObjectPool: no factory for '" + std::string(key) + "'");
        return;
    }
    const std::string name(key);
    for (int i = 0; i < count; ++i) {
        GameObject* object = Make(name, *entry, &Root());
        // Stops at the first failure, so a broken factory logs one error rather than one per
        // requested object.
        if (!object) return;
        object->SetActive(false);
        object->GetComponent<PooledObject>()->idle_ = true;
        entry->idle.emplace_back(object);
    }
}

GameObject* ObjectPool::TakeInactive(std::string_view key, Transform* parent) {
    Entry* entry = Find(key);
    if (!entry) {
        Log::Error("ObjectPool: no factory for '" + std::string(key) + "'");
        return nullptr;
    }
    GameObject* object = nullptr;
    // Takes the most recently returned first and drops entries whose object has since been
    // destroyed. With A and B idle and B destroyed, B is popped and discarded, then A is handed
    // out.
    while (!entry->idle.empty() && !object) {
        object = entry->idle.back().get();
        entry->idle.pop_back();
        if (object && object->isDestroying()) object = nullptr;
    }
    if (object) {
        object->GetComponent<PooledObject>()->idle_ = false;
        object->transform().SetParent(parent, false);
    } else {
        object = Make(std::string(key), *entry, parent);
        if (!object) return nullptr;
    }
    return object;
}

GameObject* ObjectPool::Take(std::string_view key, Transform* parent) {
    GameObject* object = TakeInactive(key, parent);
    if (object) object->SetActive(true);
    return object;
}

GameObject* ObjectPool::Take(std::string_view key, const Vector3& position, const Quaternion& rotation,
                             Transform* parent) {
    GameObject* object = TakeInactive(key, parent);
    if (!object) return nullptr;
    // The pose is set before SetActive, so an idle object is already in place when it becomes
    // active.
    object->transform().SetPositionAndRotation(position, rotation);
    object->SetActive(true);
    return object;
}

void ObjectPool::Return(GameObject* object) {
    if (!object || object->isDestroying()) return;
    PooledObject* mark = object->GetComponent<PooledObject>();
    Entry* entry = mark ? Find(mark->key()) : nullptr;
    if (!entry) {
        Log::Warning("ObjectPool: '" + object->Path() + "' was not made by the pool; destroying it");
        GameObject::Destroy(object);
        return;
    }
    // A second entry in the idle list would let two takers receive the same object.
    if (mark->idle_) {
        Log::Warning("ObjectPool: '" + object->Path() + "' was returned twice");
        return;
    }
    // Set before SetActive, so that a repeated Return made while the object is being deactivated
    // stops at the check above.
    mark->idle_ = true;
    object->SetActive(false);
    object->transform().SetParent(&Root(), false);
    entry->idle.emplace_back(object);
}

int ObjectPool::IdleCount(std::string_view key) const {
    const Entry* entry = Find(key);
    if (!entry) return 0;
    int n = 0;
    // Objects destroyed while idle stay listed until a take pops them, so the list's size could be
    // too high.
    for (const auto& ref : entry->idle)
        if (ref) ++n;
    return n;
}

int ObjectPool::CreatedCount(std::string_view key) const {
    const Entry* entry = Find(key);
    return entry ? entry->created : 0;
}

void ObjectPool::Clear() {
    // Objects currently taken are left alone, and the entries keep their factories and counts, so
    // those objects can still be returned afterwards.
    for (auto& [key, entry] : entries_) {
        for (auto& ref : entry.idle)
            if (ref) GameObject::DestroyImmediate(ref.get());
        entry.idle.clear();
    }
}

}  // namespace engine
