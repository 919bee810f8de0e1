#pragma once
// One ball of a Pull the pin level. A grey ball that touches a coloured one
// turns coloured itself (and asks the controller for a colour); a ball is
// counted in the mug once, and there it is let loose and pushed a little in
// depth so the mug fills in three dimensions.
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Collider;
class Material;
class Renderer;
class Rigidbody;
}  // namespace engine

class PullThePinBall : public engine::Component {
public:
    static constexpr float MUG_SPREAD = 0.7f;

    std::function<void(PullThePinBall&)> ColorMe;
    engine::Ref<engine::Collider> CL;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Renderer> renderer;
    bool isTrigger = false;
    bool IsColored = false;

    const std::shared_ptr<engine::Material>& Mat() const;
    void SetMat(const std::shared_ptr<engine::Material>& material);
    // True the first time the ball is counted in the mug.
    bool Hit();

    void OnCollisionEnter(const engine::Collision& collision) override { Touch(collision); }
    void OnCollisionStay(const engine::Collision& collision) override { Touch(collision); }

private:
    void Touch(const engine::Collision& collision);
};
