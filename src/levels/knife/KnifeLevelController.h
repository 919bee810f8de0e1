#pragma once
// Knife: vegetables lie on a board as rows of slices, held by a hand. Every
// cut of the knife that comes down over an uncut slice frees that slice; a
// cut over a finger (an object tagged "Finger") loses at once; the level is
// won when every slice marked to be cut is cut. The slider carries the knife
// from one vegetable to the next.
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/resources/WiredEvent.h"

class KnifeController;
class KnifeSlice;

namespace engine {
class Renderer;
}

class KnifeLevelController : public LevelMission {
public:
    static constexpr const char* FINGER_TAG = "Finger";

    engine::Ref<KnifeController> knife;
    engine::Vector3 pushForce{1.2f, 0.6f, 0};  // impulse given to a freed slice
    // Fired once when the level is decided (win or loss): the templates wire
    // the knife's Reset here, so it is put away with the slider.
    engine::WiredEvent onLevelEnd;

    std::vector<engine::Ref<KnifeSlice>> slices;
    std::vector<engine::Ref<engine::Renderer>> fingers;
    bool isCalledFinishLevel = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // A cut came down at world x.
    void HandleOn_Cut(float x);
    bool OverFinger(float x) const;
    int slicesToCut() const { return toCut_; }
    int slicesCut() const { return cutCount_; }

private:
    void Finish(bool win);
    void ShowProgress() const;

    engine::Connection cutConn_;
    int toCut_ = 0;
    int cutCount_ = 0;
    bool started_ = false;
    bool broken_ = false;
};
