#pragma once
// The loaded scene: owns the root objects and answers scene-wide lookups.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {

class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // "Root/Child/Grandchild"; finds active and inactive objects.
    GameObject* Find(std::string_view path) const;
    // First object with this name anywhere (depth first, roots in order).
    GameObject* FindByName(std::string_view name) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_)
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& root : roots_) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }

    // Runs OnDisable/OnDestroy on everything and frees it.
    void Clear();
    size_t ObjectCount() const;

private:
    friend class GameObject;
    friend class Transform;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
