#include "services/core/VexaBehaviour.h"

#include "platform/app/Application.h"
#include "services/core/ServicesSingleton.h"

namespace {
constexpr const char* kTag = "VexaBehaviour";
}

engine::Ref<VexaBehaviour> VexaBehaviour::_instance;

VexaBehaviour* VexaBehaviour::SharedInstance() { return FindOrCreateServicesSingleton(_instance); }

void VexaBehaviour::Awake() {
    if (!_instance) _instance = this;
    config = GetGameConfig();
    VexaLog::SetLogLevel(config.VexaLogLevelInEditor);
    engine::Application::SetTargetFrameRate(60);
}

VexaGameConfig VexaBehaviour::GetGameConfig() {
    return VexaGameConfig::LoadFile(engine::Application::assetsPath() /
                                    (std::string(VexaGameConfig::AssetName) + ".json"));
}

engine::RoutineHandle VexaBehaviour::InvokeRoutine(engine::Routine routine) {
    VexaBehaviour* root = SharedInstance();
    if (!root) {
        VexaLog::LogE(kTag, "No services root to run a routine on");
        return {};
    }
    return root->StartRoutine(std::move(routine));
}

engine::RoutineHandle VexaBehaviour::InvokeAfter(std::function<void()> methodToCall, float duration) {
    return InvokeRoutine(InvokeAfterRoutine(std::move(methodToCall), duration));
}

engine::RoutineHandle VexaBehaviour::InvokeCondition(std::function<bool()> waitUntilMeetCondition,
                                                     std::function<void()> methodToCall, float minWaitTime,
                                                     float maxWaitTime) {
    return InvokeRoutine(
        InvokeConditionRoutine(std::move(waitUntilMeetCondition), std::move(methodToCall), minWaitTime, maxWaitTime));
}

engine::Routine VexaBehaviour::InvokeAfterRoutine(std::function<void()> methodToCall, float duration) {
    co_await engine::Wait::Seconds(duration);
    if (methodToCall) methodToCall();
}

engine::Routine VexaBehaviour::InvokeConditionRoutine(std::function<bool()> waitUntilMeetCondition,
                                                      std::function<void()> methodToCall, float minWaitTime,
                                                      float maxWaitTime) {
    float time = 0;
    for (;;) {
        const bool met = waitUntilMeetCondition && waitUntilMeetCondition();
        if ((met || time >= maxWaitTime) && time >= minWaitTime) {
            if (methodToCall) methodToCall();
            co_return;
        }
        time += 0.1f;
        co_await engine::Wait::Seconds(0.1f);
    }
}
