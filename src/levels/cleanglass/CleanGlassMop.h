#pragma once
// The mop of a Clean glass level: every soap bubble it touches pops (shrinks
// away and is destroyed). A bubble is renamed as it is hit, so it pops once.
// Contacts come as trigger overlaps when either side is a trigger (a
// kinematic mop over static bubbles reports nothing else) or as collisions.
#include <string_view>

#include "platform/core/Component.h"

class CleanGlassMop : public engine::Component {
public:
    static constexpr std::string_view BUBBLE_NAME = "SoapBubble";
    static constexpr std::string_view HIT_BUBBLE_NAME = "SoapBubbleHitted";
    static constexpr float POP_TIME = 0.3f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void HandleOn_HitSoapBubble(engine::GameObject& soapBubble);
    // Gives every bubble of a splash just made room for its hit name, so the
    // rename as the mop touches it costs no heap block mid-level.
    static void MakeRoomToPop(engine::GameObject& splash);

private:
    void Touch(engine::GameObject& other);
};
