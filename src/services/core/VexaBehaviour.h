#pragma once
// The services root: the one scene component the publisher services hang
// their timed work on. It loads the settings asset at creation. (The
// start-up sequence of the SDKs is added on top of this.)
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "services/core/VexaGameConfig.h"

enum class DevelopmentMode { Prototype = 0, Production = 1 };

class VexaAppRaterCustomUI;

class VexaBehaviour : public engine::Component {
public:
    DevelopmentMode DevMode = DevelopmentMode::Production;
    std::string analyticsSdkTemplate;  // template path
    engine::Ref<VexaAppRaterCustomUI> appRaterUI;
    std::string bannerBackgroundTemplate;  // template path
    engine::Ref<engine::GameObject> startGameLoadingCanvas;
    VexaGameConfig config;

    // The one in the scene, or one created on the shared "Singleton" object.
    static VexaBehaviour* SharedInstance();

    void Awake() override;
    std::string TypeName() const override { return "VexaBehaviour"; }

    // Application()/assetsPath()/"VexaSettings.json".
    static VexaGameConfig GetGameConfig();

    // Timed work on the services root; empty handles when it cannot run.
    static engine::RoutineHandle InvokeRoutine(engine::Routine routine);
    static engine::RoutineHandle InvokeAfter(std::function<void()> methodToCall, float duration);
    static engine::RoutineHandle InvokeCondition(std::function<bool()> waitUntilMeetCondition,
                                                 std::function<void()> methodToCall, float minWaitTime,
                                                 float maxWaitTime);

    static engine::Routine InvokeAfterRoutine(std::function<void()> methodToCall, float duration);
    // Checks at once, then every 0.1 s of game time. The waited time is
    // counted in steps of 0.1, not measured.
    static engine::Routine InvokeConditionRoutine(std::function<bool()> waitUntilMeetCondition,
                                                  std::function<void()> methodToCall, float minWaitTime,
                                                  float maxWaitTime);

private:
    static engine::Ref<VexaBehaviour> _instance;
};
