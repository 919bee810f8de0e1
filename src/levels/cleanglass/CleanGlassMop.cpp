#include "levels/cleanglass/CleanGlassMop.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

void CleanGlassMop::OnTriggerEnter(engine::Collider& other) { Touch(other.gameObject()); }

void CleanGlassMop::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) Touch(*collision.gameObject);
}

void CleanGlassMop::Touch(engine::GameObject& other) {
    if (other.name() != BUBBLE_NAME) return;
    other.AssignName(HIT_BUBBLE_NAME);
    HandleOn_HitSoapBubble(other);
}

void CleanGlassMop::MakeRoomToPop(engine::GameObject& splash) {
    if (splash.name() == BUBBLE_NAME) splash.ReserveName(HIT_BUBBLE_NAME.size());
    for (const auto& child : splash.children()) MakeRoomToPop(*child);
}

void CleanGlassMop::HandleOn_HitSoapBubble(engine::GameObject& soapBubble) {
    // Renamed, it can no longer be taken; its collider is switched off too,
    // so the physics world does not rebuild the shape at every step of the
    // shrink. It stays a child of its splash (and is counted) until destroyed.
    for (const auto& component : soapBubble.components())
        if (auto* collider = dynamic_cast<engine::Collider*>(component.get())) collider->SetEnabled(false);
    engine::Tween::Scale(soapBubble.transform(), 0.0f, POP_TIME);
    engine::GameObject::Destroy(&soapBubble, POP_TIME);
}
