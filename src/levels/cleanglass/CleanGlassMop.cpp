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
    other.SetName(std::string(HIT_BUBBLE_NAME));
    HandleOn_HitSoapBubble(other);
}

void CleanGlassMop::HandleOn_HitSoapBubble(engine::GameObject& soapBubble) {
    engine::Ref<engine::GameObject> bubble(&soapBubble);
    engine::Tween::Scale(soapBubble.transform(), 0.0f, POP_TIME).OnComplete([bubble] {
        if (bubble) engine::GameObject::Destroy(bubble.get());
    });
}
