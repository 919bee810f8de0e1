#pragma once
// One digit tile of the till's display: the tile takes the digit's material
// and the 3D text shows the digit.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Renderer;
class TextMesh;
struct Material;
}  // namespace engine

class SuperMarketNumber : public engine::Component {
public:
    engine::Ref<engine::Renderer> renderer;
    engine::Ref<engine::TextMesh> txtMesh;

    void Init(const std::shared_ptr<engine::Material>& material, const std::string& value);
};
