#pragma once
// One cell of a wall. X and Y are its place on the wall's grid, in the
// roller's coordinates (unit spacing); a cell is painted once its object is
// named "Completed", the name being the only painted flag.
#include "platform/core/Component.h"

class ColorHousePaintable : public engine::Component {
public:
    static constexpr const char* COMPLETED = "Completed";

    float X = 0;
    float Y = 0;

    bool IsPainted() const;
    // Takes the grid place from the local position (for authoring a wall).
    void Setup();
};
