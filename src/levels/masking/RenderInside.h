#pragma once
// Makes a mesh visible from inside as well: on its first frame the object's
// own mesh gets a mirrored copy of its triangles (reversed winding, negated
// normals on copied vertices), so a box can be looked into.
#include "platform/core/Component.h"

namespace engine {
class Mesh;
}

class RenderInside : public engine::Component {
public:
    void Start() override;
    bool done() const { return done_; }

    // The edit itself, on any mesh: vertices, texture coordinates, normals
    // and triangles replaced in that order.
    static void MakeTwoSided(engine::Mesh& mesh);

private:
    bool done_ = false;
};
