/*
 * Brings the publisher services up from one scene component and gives them a place to run timed
 * work. Awake claims the shared instance, loads the settings and sets the log level, and Start
 * then uses those settings to launch the services. Consent is the hub of that launch: SetConsent
 * decides whether the analytics SDK starts, and initializes analytics and ads either way. The A/B
 * test comes last, behind a timed gate whose end hands control to the game through
 * OnStartGateFinished. The static Invoke functions pass work to ServicesRoutines, which finds its
 * way back here through a registered lookup.
 */
#include "services/core/VexaBehaviour.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/core/ApplicationPause.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/sdk/analytics/GameAnalyticsSdk.h"
#include "platform/tween/Tween.h"
#include "services/abtest/VexaABTest.h"
#include "services/ads/VexaAds.h"
#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/GameAnalyticsObject.h"
#include "services/core/ServicesRoutines.h"
#include "services/core/ServicesSingleton.h"
#include "services/core/Tavrin.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "services/rating/VexaAppRater.h"

namespace {
constexpr const char* kTag = "VexaBehaviour";
constexpr int kTweenCapacity = 500;
constexpr int kSequenceCapacity = 50;

const char* BoolText(bool value) { return value ? "True" : "False"; }

// AddPlatform gives back an index into settings.platforms, and the keys are written to that entry
// in place. The build is the running application's version, whichever platform the entry is for.
void SetPlatformKeys(engine::GameAnalyticsSettings& settings, engine::RuntimePlatform platform,
                     const std::string& gameKey, const std::string& secretKey) {
    const int index = settings.AddPlatform(platform);
    auto& keys = settings.platforms[static_cast<size_t>(index)];
    keys.gameKey = gameKey;
    keys.secretKey = secretKey;
    keys.build = engine::Application::version();
}
}  // namespace

engine::Ref<VexaBehaviour> VexaBehaviour::_instance;

namespace {
// The services below the root run their timed work on it without knowing it.
[[maybe_unused]] const bool kRootLookupSet = [] {
    // The constant exists only so that its initializer runs during static initialization, without
    // anyone having to call a setup function. SharedInstance sits inside the lambda, so a root is
    // searched for or created when the lookup is called, not when it is registered.
    ServicesRoutines::SetRootLookup([]() -> engine::Component* { return VexaBehaviour::SharedInstance(); });
    return true;
}();
}  // namespace

VexaBehaviour* VexaBehaviour::SharedInstance() {
    if (VexaBehaviour* existing = _instance.get()) return existing;
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    // This has to be asked before FindOrCreateServicesSingleton runs. Afterwards a newly created
    // root would be found as well, and it could no longer be told apart from a placed one.
    const bool inScene = runtime && runtime->scene().FindObjectOfType<VexaBehaviour>(/*includeInactive=*/true);
    VexaBehaviour* root = FindOrCreateServicesSingleton(_instance);
    // One made on demand (a scene without a services root, a test) only runs
    // timed work; starting the SDKs is the placed root's job.
    if (root && !inScene) root->runsStartUp_ = false;
    return root;
}

// The first root to wake takes the shared slot. A later one still loads the settings and applies
// the global log, frame rate and tween values, but does not listen for pauses.
void VexaBehaviour::Awake() {
    if (!_instance) _instance = this;
    // Only the root in charge passes pause and resume on, so the SDKs hear each once.
    if (_instance == this) {
        // The listener holds a Ref instead of a bare this, so it can check that the root still
        // exists before calling into it.
        engine::Ref<VexaBehaviour> self(this);
        pauseConn_ = engine::ApplicationPause::Listen([self](bool paused) {
            if (self) self->OnApplicationPause(paused);
        });
    }
    config = GetGameConfig();
    // Setting the level after the load hides no loading errors, since LogE writes at every level.
    // The command line is applied second so that it overrides this value. Levels other than Error
    // and Warning map to DEBUG, the only setting at which VexaLog::Log writes.
    VexaLog::SetLogLevel(config.VexaLogLevelInEditor);
    // A level asked for on the command line wins over the asset's.
    if (const auto level = engine::CommandLine::Current().logLevel) {
        VexaLog::SetLogLevel(*level == engine::LogLevel::Error     ? VexaLogLevel::ERROR
                             : *level == engine::LogLevel::Warning ? VexaLogLevel::WARNING
                                                                   : VexaLogLevel::DEBUG);
    }
    engine::Application::SetTargetFrameRate(60);
    engine::Tween::SetTweensCapacity(kTweenCapacity, kSequenceCapacity);
}

void VexaBehaviour::OnDestroy() {
    pauseConn_.Disconnect();
    // Only the root in charge clears the slot. Destroying a surplus root must not make
    // SharedInstance forget the one still working.
    if (_instance == this) _instance.reset();
}

VexaGameConfig VexaBehaviour::GetGameConfig() {
    const auto text = engine::Resources::LoadText(VexaGameConfig::AssetName);
    if (!text) {
        VexaLog::LogE(kTag,
                      std::string("Settings asset ") + VexaGameConfig::AssetName + " is missing; using the defaults");
        return {};
    }
    // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
    // Bad settings therefore cost the defaults and a log line, not a failed start.
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        VexaLog::LogE(kTag, std::string("Settings asset ") + VexaGameConfig::AssetName +
                                " is not valid JSON; using the defaults");
        return {};
    }
    return VexaGameConfig::FromJson(parsed, VexaGameConfig::AssetName);
}

// Prototype mode starts the social and analytics parts with consent given and stops there, so ads,
// rating, cross-promotion and the start gate are not set up. In Production the order matters:
// InitGdpr leads to InitVexaAds, which applies the pacing from the settings, and InitABTest
// follows so that pacing text from the test can replace it.
void VexaBehaviour::Start() {
    if (!runsStartUp_) return;
    if (DevMode == DevelopmentMode::Prototype) {
        InitSocialSdk();
        InitAnalyticsSdk();
        InitVexaAnalytics(true);
        return;
    }
    // An empty template path means no background is wanted, so it is skipped without an error.
    // Only a path that fails to instantiate is logged.
    if (!bannerBackgroundTemplate.empty() && !engine::Instantiate(bannerBackgroundTemplate, &transform()))
        VexaLog::LogE(kTag, "Banner background " + bannerBackgroundTemplate + " could not be created");
    InitAppRater();
    InitGdpr();
    InitCrossPromo();
    InitABTest();
}

void VexaBehaviour::InitAppRater() {
    VexaLog::Log(kTag, "Initializing VexaAppRater");
    VexaAppRater::Initialize(config.ItuneAppId, engine::Application::identifier(),
                             config.AppRaterDelayAfterLaunchInSeconds, config.AppRaterPostponeCooldownInSeconds,
                             config.AppRaterMinimumNumberOfGamesPlayed);
    VexaAppRater::SetCustomAlert(appRaterUI.get());
}

void VexaBehaviour::InitGdpr() {
    VexaLog::Log(kTag, "Initializing GDPR");
    // No consent dialog: consent is granted at every start.
    SetConsent(true);
}

void VexaBehaviour::InitCrossPromo() {
    if (!config.EnableCrossPromo) return;
    VexaLog::Log(kTag, "Initializing Cross Promotion...");
    VexaCrossPromo::Init();
}

// Shows the loading overlay and starts the gate, which waits for the A/B test with 2 and 5 seconds
// as its minimum and maximum. The pacing callback and the address are both set before
// VexaABTest::InitABTest, so they are in place for anything it does at once.
void VexaBehaviour::InitABTest() {
    if (startGameLoadingCanvas) startGameLoadingCanvas->SetActive(true);
    engine::Ref<VexaBehaviour> self(this);
    StartRoutine(InvokeConditionRoutine([] { return VexaABTest::IsInitialized(); },
                                        [self] {
                                            if (self) self->FinishStartGate();
                                        },
                                        START_GATE_MIN_SECONDS, START_GATE_MAX_SECONDS));
    VexaABTest::onPacingText = [](const std::string& adConfig) {
        Tavrin::SetInterstitialAdsDisplayConditions(adConfig);
    };
    VexaABTest::SetRemoteConfigUrl(config.RemoteConfigUrl);
    VexaABTest::InitABTest();
}

void VexaBehaviour::FinishStartGate() {
    // The overlay goes first, so the game's callback starts its flow after the removal has been
    // requested. Both the overlay and the callback are optional.
    if (startGameLoadingCanvas) engine::GameObject::Destroy(startGameLoadingCanvas.get());
    if (OnStartGateFinished) OnStartGateFinished();
}

// Two flags separate "services initialized" from "analytics SDK started". If the first call passes
// false, analytics and ads are initialized without consent and the SDK stays off. A later true
// starts the SDK once and then updates both services. Any call after that only updates. Each flag
// is set before the work it guards, so a repeated call cannot start that work twice.
void VexaBehaviour::SetConsent(bool isConsented) {
    VexaLog::Log(kTag, std::string("Set consent: ") + BoolText(isConsented));
    if (consentSet_) {
        // The SDKs are running: starting them again would rebuild the ad
        // objects under an ad on screen. A later consent only updates it,
        // starting the analytics SDK if it is the first that allows it.
        if (isConsented && !analyticsSdkStarted_) {
            analyticsSdkStarted_ = true;
            InitAnalyticsSdk();
            InitSocialSdk();
        }
        UpdateConsent(isConsented);
        return;
    }
    consentSet_ = true;
    if (isConsented) {
        analyticsSdkStarted_ = true;
        InitAnalyticsSdk();
        InitSocialSdk();
    }
    InitVexaAnalytics(isConsented);
    InitVexaAds(isConsented);
}

// Passes the new value on and nothing more: it neither reads nor sets the start flags. Use
// SetConsent when the analytics SDK may still have to be started.
void VexaBehaviour::UpdateConsent(bool isConsented) {
    VexaLog::Log(kTag, std::string("Consent has been updated: ") + BoolText(isConsented));
    VexaAnalytics::SetConsent(isConsented);
    VexaAds::SetConsent(isConsented);
}

void VexaBehaviour::InitAnalyticsSdk() {
    VexaLog::Log(kTag, "Initializing GameAnalytics SDK");
    // The search covers inactive objects too, and it runs before the template is instantiated so
    // that it cannot mistake the object made below for one added by hand.
    if (gameObject().scene().FindObjectOfType<GameAnalyticsObject>(/*includeInactive=*/true)) {
        // Raised, not only logged: the rest of start-up must not run on a
        // doubly set-up SDK.
        throw std::runtime_error(
            "A GameAnalytics object was added to the scene by hand; remove it so that the services root can "
            "create it");
    }
    engine::GameObject* sdkObject = nullptr;
    if (!analyticsSdkTemplate.empty()) {
        sdkObject = engine::Instantiate(analyticsSdkTemplate, &transform());
        if (sdkObject) {
            // The object stays inactive while the keys are filled in and the SDK is initialized,
            // and is switched on at the end. Without a template, or if creating it fails, the SDK
            // is still initialized, just without a scene object.
            sdkObject->SetActive(false);
        } else {
            VexaLog::LogE(kTag, "GameAnalytics object " + analyticsSdkTemplate + " could not be created");
        }
    }
    engine::GameAnalyticsSdk& sdk = engine::GameAnalyticsSdk::Instance();
    engine::GameAnalyticsSettings& settings = sdk.settings();
    SetPlatformKeys(settings, engine::RuntimePlatform::IPhonePlayer, config.AnalyticsIOSGameKey,
                    config.AnalyticsIOSSecretKey);
    SetPlatformKeys(settings, engine::RuntimePlatform::Android, config.AnalyticsAndroidGameKey,
                    config.AnalyticsAndroidSecretKey);
    settings.infoLogBuild = false;
    settings.infoLogEditor = false;
    sdk.Initialize();
    if (sdkObject) sdkObject->SetActive(true);
}

void VexaBehaviour::InitSocialSdk() {
    VexaLog::Log(kTag, "Initializing Social SDK");
    // This platform has no social SDK to start; the completion comes at once.
    VexaLog::Log(kTag, "Social SDK initialized");
}

void VexaBehaviour::InitVexaAnalytics(bool consent) {
    VexaLog::Log(kTag, "Initializing VexaAnalytics");
    VexaAnalytics::SetCollector(config.AnalyticsCollectorUrl, config.AnalyticsCollectorIntervalSeconds);
    VexaAnalytics::InitializeAnalytics(consent, DevMode == DevelopmentMode::Production);
}

// Pacing and consent are handed over before Init, so the ads already know both when they start.
// This overload sets only the games limit, unlike the three-value form that the A/B text goes
// through.
void VexaBehaviour::InitVexaAds(bool consent) {
    VexaAds::SetInterstitialAdsDisplayConditions(config.MaxGamesBetweenInterstitialAds);
    VexaAds::SetConsent(consent);
    VexaAds::Init(config);
}

void VexaBehaviour::OnApplicationPause(bool pauseStatus) {
    VexaAds::AppPause(pauseStatus);
    if (!pauseStatus) AttributionWrapper::Connect();
}

// ServicesRoutines reaches the root through the lookup registered above, so a call made before any
// root exists can lead to one being created. Such a root runs timed work but skips the start-up in
// Start.
engine::RoutineHandle VexaBehaviour::InvokeRoutine(engine::Routine routine) {
    return ServicesRoutines::InvokeRoutine(std::move(routine));
}

engine::RoutineHandle VexaBehaviour::InvokeAfter(std::function<void()> methodToCall, float duration) {
    return ServicesRoutines::InvokeAfter(std::move(methodToCall), duration);
}

engine::RoutineHandle VexaBehaviour::InvokeCondition(std::function<bool()> waitUntilMeetCondition,
                                                     std::function<void()> methodToCall, float minWaitTime,
                                                     float maxWaitTime) {
    return ServicesRoutines::InvokeCondition(std::move(waitUntilMeetCondition), std::move(methodToCall), minWaitTime,
                                             maxWaitTime);
}

engine::Routine VexaBehaviour::InvokeAfterRoutine(std::function<void()> methodToCall, float duration) {
    return ServicesRoutines::InvokeAfterRoutine(std::move(methodToCall), duration);
}

// Builds the routine without starting it. InitABTest uses this form so that it can start the gate
// on its own component with StartRoutine.
engine::Routine VexaBehaviour::InvokeConditionRoutine(std::function<bool()> waitUntilMeetCondition,
                                                      std::function<void()> methodToCall, float minWaitTime,
                                                      float maxWaitTime) {
    return ServicesRoutines::InvokeConditionRoutine(std::move(waitUntilMeetCondition), std::move(methodToCall),
                                                    minWaitTime, maxWaitTime);
}
