#pragma once
// The picture of a shop item, drawn by our own code: a handful of tinted
// shapes from the shape atlas laid out inside this object's rectangle. The
// engine cannot clone objects, so other screens "copy" a picture by drawing
// the same design again (CreateCopy).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

class ShopItemPicture : public engine::Component {
public:
    // Which drawing; see DesignCount(). Out-of-range designs draw a grey disc.
    int design = 0;

    void Awake() override;

    static int DesignCount();
    // A new picture of `design` under `parent`, stretched over it, with the
    // given local scale. The object is active (its Awake has run).
    static engine::GameObject* Create(engine::Transform& parent, int design,
                                      const engine::Vector3& localScale = {1, 1, 1});
    // The same picture again under `parent`, with this one's local scale.
    engine::GameObject* CreateCopy(engine::Transform& parent) const;

    // The drawn parts, for tests and the avatar.
    const std::vector<engine::Ref<engine::Image>>& parts() const { return parts_; }

private:
    void Draw();
    std::vector<engine::Ref<engine::Image>> parts_;
};
