#pragma once
// The parking bay of one car: a trigger zone carrying the car's Id. The
// level paints it in that car's line colour and asks it whether a car came
// to rest inside (by the car's centre, in the plane of the road).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class CarParkingBay : public engine::Component {
public:
    int Id = 0;

    bool Contains(const engine::Vector3& worldPoint) const;
    // Gives every renderer of the bay the colour, keeping each one's alpha.
    void Paint(const engine::Color& color);
};
