#pragma once
// Component-wise arithmetic on 3-component vectors, under the names game code uses.
#include "platform/math/Math.h"

class Vector3Extention {
public:
    static engine::Vector3 Multiply(const engine::Vector3& a, const engine::Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static engine::Vector3 Plus(const engine::Vector3& a, const engine::Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    static engine::Vector3 Minus(const engine::Vector3& a, const engine::Vector3& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
};
