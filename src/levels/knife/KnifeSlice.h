#pragma once
// One slice of a vegetable lying on the board. It stays put (its body, if
// any, kinematic) until a cut comes down over it; then it falls free with a
// small push. Slices with `mustCut` false (the end a hand holds) may be cut
// but are not needed for the win.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Mesh.h"

namespace engine {
class Renderer;
}

class KnifeSlice : public engine::Component {
public:
    bool mustCut = true;
    bool isCut = false;

    // The slice's extent in world x, from its renderer (its position alone
    // when it has none).
    engine::Bounds WorldBounds() const;
    bool Covers(float x) const;
    // Frees the slice: its body (added when it has none) turns dynamic and
    // gets `push` (an impulse) to move it out from under the knife.
    void Detach(const engine::Vector3& push);

private:
    mutable engine::Ref<engine::Renderer> renderer_;
    mutable bool looked_ = false;
};
