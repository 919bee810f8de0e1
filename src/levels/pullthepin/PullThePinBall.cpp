/*
 * Holds the state of one ball: whether it is coloured and whether the mug has counted it.
 * Collision enter and stay both lead to Touch, which spreads colour from ball to ball, while Hit
 * is called by the controller when the ball reaches the mug.
 */
#include "levels/pullthepin/PullThePinBall.h"

#include "levels/shared/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

const std::shared_ptr<engine::Material>& PullThePinBall::Mat() const {
    // A static empty pointer gives the returned reference something lasting to refer to when there
    // is no renderer.
    static const std::shared_ptr<engine::Material> none;
    return renderer ? renderer->sharedMaterial : none;
}

void PullThePinBall::SetMat(const std::shared_ptr<engine::Material>& material) {
    if (renderer) renderer->sharedMaterial = material;
}

bool PullThePinBall::Hit() {
    if (isTrigger) return false;
    isTrigger = true;
    if (rb) rb->constraints = engine::RigidbodyConstraints::None;
    // One draw picks the side and a second the distance: draws of 0.3 and 0.5 shift the ball by
    // -0.35 in world z.
    const float side = engine::Random::value() < 0.5f ? -1.0f : 1.0f;
    transform().Translate({0, 0, side * engine::Random::value() * MUG_SPREAD}, engine::Space::World);
    return true;
}

void PullThePinBall::Touch(const engine::Collision& collision) {
    if (IsColored || !collision.gameObject || !collision.gameObject->CompareTag(Tags::Ball)) return;
    const auto* other = collision.gameObject->GetComponent<PullThePinBall>();
    if (!other || !other->IsColored) return;
    // Set before the callback, so further contacts don't ask for a colour again.
    IsColored = true;
    if (ColorMe) ColorMe(*this);
}
