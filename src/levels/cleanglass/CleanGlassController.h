#pragma once
// Clean glass: the player cleans a dirty window in two stages. Holding the
// spray bottle sprays the cell in front of its nozzle at once and then every
// 0.3 s, leaving a soap splash there; once the glass has 24 cells or fewer
// left the bottle goes, the dirt fades and the mop shows. Every bubble the
// mop touches pops; a splash with 3 bubbles or fewer left is wiped. The mop
// drag that finds every splash wiped wins the level 1 s later. No loss.
#include <memory>
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class Template;
class Transform;
}  // namespace engine

class CleanGlassDrag;

class CleanGlassController : public LevelMission {
public:
    static constexpr float SPRAY_INTERVAL = 0.3f;
    static constexpr float TURN_TIME = 0.3f;
    static constexpr float TURNED_AWAY_DEGREES = -45.0f;
    static constexpr int LAST_CELLS = 24;
    static constexpr float DUST_FADE_TIME = 0.5f;
    static constexpr int WIPED_BUBBLES = 3;
    static constexpr float FINISH_DELAY = 1.0f;

    engine::Ref<engine::SpriteRenderer> spriteDust;
    engine::Ref<CleanGlassDrag> sprayer;
    engine::Ref<engine::Transform> fireRaycastPos;
    engine::Ref<CleanGlassDrag> mop;
    engine::Ref<engine::Transform> hitCells;
    std::shared_ptr<const engine::Template> soapBubbleTemplate;
    engine::Ref<engine::ParticleSystem> addSoapBubbleParticle;
    engine::Ref<engine::ParticleSystem> enableMopParticle;
    engine::Ref<engine::ParticleSystem> finishParticle;
    std::vector<engine::Ref<engine::GameObject>> soapBubbles;
    engine::RoutineHandle addSoapRoutine;
    bool isCalledFinishLevel = false;

    void Awake() override;
    void Start() override;

    void HandleOn_SprayerDragStart(engine::Transform& tf);
    void HandleOn_SprayerDragEnd();
    engine::Routine AddSoap();
    void HandleOn_MopDragging();

    // True once the bottle is gone and the mop is out.
    bool inMopStage() const { return mopStage_; }

private:
    // Sprays the first cell on the nozzle's ray; true when that ended the spraying stage.
    bool SprayOnce();
    void ShowMop();
    bool mopStage_ = false;
};
