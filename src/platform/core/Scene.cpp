/*
 * Finds, counts and clears the game objects of a scene by walking the trees that hang from its
 * root list. The searches go depth first, a parent before its children, and return raw pointers
 * that the scene's trees still own.
 */
#include "platform/core/Scene.h"

namespace engine {

Scene::~Scene() { Clear(); }

void Scene::Clear() {
    while (!roots_.empty()) GameObject::DestroyImmediate(roots_.back().get());
}

GameObject* Scene::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // For "/UI/Panel/Button" the root must be named "UI" and its transform looks up
        // "Panel/Button". If that fails, later roots of the same name are still tried.
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

namespace {
GameObject* FindNamed(GameObject& o, std::string_view name) {
    if (o.name() == name) return &o;
    for (const auto& child : o.children())
        if (GameObject* found = FindNamed(*child, name)) return found;
    return nullptr;
}
void CollectTagged(GameObject& o, std::string_view tag, std::vector<GameObject*>& out) {
    // An inactive object hides its whole subtree here, while FindByName and ObjectCount include
    // inactive ones.
    if (!o.activeInHierarchy()) return;
    if (o.CompareTag(tag)) out.push_back(&o);
    for (const auto& child : o.children()) CollectTagged(*child, tag, out);
}
size_t CountObjects(const GameObject& o) {
    size_t n = 1;
    for (const auto& child : o.children()) n += CountObjects(*child);
    return n;
}
}  // namespace

GameObject* Scene::FindByName(std::string_view name) const {
    for (const auto& root : roots_)
        if (GameObject* found = FindNamed(*root, name)) return found;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& root : roots_) CollectTagged(*root, tag, out);
    return out;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& root : roots_) n += CountObjects(*root);
    return n;
}

}  // namespace engine
