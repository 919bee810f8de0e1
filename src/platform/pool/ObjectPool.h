#pragma once
// Reuses game objects instead of making and destroying them: Take gives an
// object made by the factory registered under a key (an idle one when there
// is one), Return deactivates it and keeps it for the next Take.
//
//   auto& pool = ObjectPool::Instance();
//   pool.Register("Coin", [](Transform* parent) { return Templates::Instantiate("Items/Coin", parent); });
//   GameObject* coin = pool.Take("Coin", position, rotation, &hud.transform());
//   ...
//   pool.Return(coin);
//
// The pool is a Runtime service; idle objects wait, inactive, under a root
// object named "ObjectPool". Objects destroyed by someone else simply drop out.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {

class Transform;

// Makes one object under `parent` (null: a scene root); null on failure.
using ObjectFactory = std::function<GameObject*(Transform* parent)>;

// Marks an object as the pool's, with the key it was made under.
class PooledObject final : public Component {
public:
    const std::string& key() const { return key_; }
    bool idle() const { return idle_; }

private:
    friend class ObjectPool;
    std::string key_;
    bool idle_ = false;
};

class ObjectPool {
public:
    ObjectPool() = default;
    ~ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The current Runtime's pool.
    static ObjectPool& Instance();

    // Registers (or replaces) the factory of `key` and makes `prewarm` idle objects.
    void Register(std::string key, ObjectFactory factory, int prewarm = 0);
    bool IsRegistered(std::string_view key) const;
    void Prewarm(std::string_view key, int count);

    // An active object of `key` under `parent`, at a world position and
    // rotation. Null (with a logged error) for an unknown key or a factory
    // that fails.
    GameObject* Take(std::string_view key, const Vector3& position, const Quaternion& rotation,
                     Transform* parent = nullptr);
    GameObject* Take(std::string_view key, Transform* parent = nullptr);
    // Deactivates the object and keeps it for reuse. An object the pool did
    // not make is destroyed instead (logged).
    void Return(GameObject* object);

    int IdleCount(std::string_view key) const;
    int CreatedCount(std::string_view key) const;
    // Destroys every idle object (a level change, memory pressure).
    void Clear();

private:
    struct Entry {
        ObjectFactory factory;
        std::vector<Ref<GameObject>> idle;
        int created = 0;
    };
    Entry* Find(std::string_view key);
    const Entry* Find(std::string_view key) const;
    GameObject* Make(const std::string& key, Entry& entry, Transform* parent);
    GameObject* TakeInactive(std::string_view key, Transform* parent);
    Transform& Root();

    std::unordered_map<std::string, Entry> entries_;
    Ref<GameObject> root_;
};

}  // namespace engine
