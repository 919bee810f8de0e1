/*
 * Tests whether a point lies in the bay's rectangle and tints the bay's renderers.
 */
#include "levels/car/CarParkingBay.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

bool CarParkingBay::Contains(const engine::Vector3& worldPoint) const {
    // Without a BoxCollider the bay is a unit square around its origin.
    engine::Vector3 center(0), size(1);
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        center = box->center;
        size = box->size;
    }
    const engine::Vector3 local = transform().InverseTransformPoint(worldPoint) - center;
    // Edges count as inside: with size.x 2, local x may run from -1 to 1.
    return std::abs(local.x) <= 0.5f * size.x && std::abs(local.y) <= 0.5f * size.y;
}

void CarParkingBay::Paint(const engine::Color& color) {
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) {
        engine::Material& m = r->material();
        m.color = {color.r, color.g, color.b, m.color.a};
    }
}
