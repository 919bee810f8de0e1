#pragma once
// The services root: the one scene component the publisher services hang
// their timed work on. It loads the settings asset at creation and, on its
// first frame, starts the SDKs in a fixed order and runs the start-up gate
// that tells the game controller when it may start.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "services/core/VexaGameConfig.h"

enum class DevelopmentMode { Prototype = 0, Production = 1 };

class VexaAppRaterCustomUI;

class VexaBehaviour : public engine::Component {
public:
    static constexpr float START_GATE_MIN_SECONDS = 2.0f;
    static constexpr float START_GATE_MAX_SECONDS = 5.0f;

    DevelopmentMode DevMode = DevelopmentMode::Production;
    std::string analyticsSdkTemplate;  // template path
    engine::Ref<VexaAppRaterCustomUI> appRaterUI;
    std::string bannerBackgroundTemplate;  // template path
    engine::Ref<engine::GameObject> startGameLoadingCanvas;
    VexaGameConfig config;

    // The one in the scene, or one created on the shared "Singleton" object.
    static VexaBehaviour* SharedInstance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "VexaBehaviour"; }

    // Run once when the start-up gate opens: the game starts its flow here.
    // The game sets it at boot; without it the gate only takes the loading
    // overlay down.
    static inline std::function<void()> OnStartGateFinished;

    // The "VexaSettings" asset of the packaged resources.
    static VexaGameConfig GetGameConfig();

    // The first call starts the SDKs with this consent; later ones only
    // update it (UpdateConsent).
    void SetConsent(bool isConsented);
    void UpdateConsent(bool isConsented);
    // The application went to the background (true) or came back (false):
    // pauses or resumes the ad SDK and reconnects the attribution on resume.
    // The engine's pause notification calls it on the root in charge.
    void OnApplicationPause(bool pauseStatus);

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
    void InitGdpr();
    void InitAnalyticsSdk();
    void InitSocialSdk();
    void InitVexaAnalytics(bool consent);
    void InitVexaAds(bool consent);
    void InitCrossPromo();
    void InitAppRater();
    void InitABTest();
    void FinishStartGate();

    bool runsStartUp_ = true;
    bool consentSet_ = false;
    bool analyticsSdkStarted_ = false;
    engine::Connection pauseConn_;
    static engine::Ref<VexaBehaviour> _instance;
};
