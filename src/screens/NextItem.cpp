/*
 * Keeps a row of pooled objects at a requested length. Awake registers a factory for the template
 * under a key built from its path, and Show and Reset take and return objects through that pool.
 */
#include "screens/NextItem.h"

#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"
#include "platform/resources/Template.h"
#include "services/core/VexaLog.h"

void NextItem::Awake() {
    SharedInstance = this;
    if (!itemTemplate) {
        VexaLog::LogW("NextItem", "No item template; the row stays empty");
        return;
    }
    poolKey_ = "NextItem:" + itemTemplate->path();
    auto& pool = engine::ObjectPool::Instance();
    if (pool.IsRegistered(poolKey_)) return;
    // The factory holds its own shared pointer, so the template stays alive for as long as the
    // pool keeps the factory.
    auto source = itemTemplate;
    pool.Register(poolKey_, [source](engine::Transform* parent) { return engine::Instantiate(*source, parent); });
}

void NextItem::Show(int number) {
    gameObject().SetActive(number != 0);
    auto& pool = engine::ObjectPool::Instance();
    // The empty check ends the loop for a negative number: with -1, a size of 0 still counts as
    // greater.
    while (static_cast<int>(items.size()) > number && !items.empty()) {
        if (items.front()) pool.Return(items.front().get());
        items.erase(items.begin());
    }
    if (poolKey_.empty()) return;
    while (static_cast<int>(items.size()) < number) {
        engine::GameObject* go = pool.Take(poolKey_, {0, 0, 0}, engine::Quaternion{1, 0, 0, 0}, &transform());
        if (!go) return;
        items.emplace_back(go);
    }
}

void NextItem::Reset() {
    auto& pool = engine::ObjectPool::Instance();
    for (const auto& go : items)
        if (go && go->activeSelf()) pool.Return(go.get());
    items.clear();
}
