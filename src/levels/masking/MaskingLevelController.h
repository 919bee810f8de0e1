#pragma once
// Masked views: a picture lies under a layer of dust and the player wipes
// the dust away with the finger. Coverage is counted on the CPU with the
// same stamps the mask camera draws (the GPU mask is never read back); at
// `winCoverage` of the dust wiped the level is won. The HUD's progress bar
// shows the coverage. The game camera is put square to the dust, looking
// along z from `cameraPosition`, and the mask camera is fitted to it so the
// stamps land under the finger.
#include <memory>

#include "game/LevelMission.h"
#include "levels/masking/MaskCoverage.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class CameraMasking;

namespace engine {
class Texture;
}

enum class DustShape { Rectangle, Oval, Rounded, Cloud };

class MaskingLevelController : public LevelMission {
public:
    static constexpr float WIN_COVERAGE = 0.9f;

    engine::Ref<CameraMasking> masking;
    float winCoverage = WIN_COVERAGE;
    DustShape dustShape = DustShape::Rectangle;
    engine::Color dustColor{0.62f, 0.58f, 0.52f, 1};
    engine::Vector3 cameraPosition{0, 4, -10};

    bool isCalledFinishLevel = false;
    const MaskCoverage& coverage() const { return coverage_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The dust's look and outline, drawn by code: speckled, its alpha the shape.
    static std::shared_ptr<engine::Texture> MakeDustTexture(DustShape shape, engine::Color color, int seed);

private:
    void OnStamp(const StampRect& stamp);
    void PlaceCameras();
    MaskCoverage coverage_;
    bool broken_ = false;
    bool started_ = false;
    int shown_ = -1;  // percent of the way to the win on the HUD
};
