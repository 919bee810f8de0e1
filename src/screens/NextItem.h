#pragma once
// A row of placeholders for upcoming items, filled from the object pool.
// Nothing in the game calls it yet; kept for level types that show a queue.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

class NextItem : public engine::Component {
public:
    static inline engine::Ref<NextItem> SharedInstance;

    std::shared_ptr<const engine::Template> itemTemplate;
    std::vector<engine::Ref<engine::GameObject>> items;

    void Awake() override;
    void Show(int number);
    void Reset();

private:
    std::string poolKey_;
};
