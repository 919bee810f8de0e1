#pragma once
// What the remote-configuration debug screen does, without the drawing: the
// dependency check at start, the three actions, the fetch report and the
// on-screen log capped at kMaxLogSize characters (oldest whole lines go
// first). The screen component owns one and draws its state.
#include <array>
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"

class TestRemoteConfigLogic {
public:
    static constexpr int kMaxLogSize = 16382;

    TestRemoteConfigLogic() = default;
    TestRemoteConfigLogic(const TestRemoteConfigLogic&) = delete;
    TestRemoteConfigLogic& operator=(const TestRemoteConfigLogic&) = delete;

    void Start();  // first frame of the screen
    void InitializeRemoteConfig();
    void DisplayData();
    void DisplayAllKeys();
    void FetchDataAsync();
    void FetchComplete(const engine::FetchTask& fetchTask);
    void DebugLog(const std::string& s);
    void DisableUI() { UIEnabled = false; }
    void EnableUI() { UIEnabled = true; }

    // The button list, top to bottom.
    struct Control {
        const char* label;
        void (TestRemoteConfigLogic::*action)();
    };
    static constexpr std::array<Control, 3> Controls() {
        return {{{"Display Current Data", &TestRemoteConfigLogic::DisplayData},
                 {"Display All Keys", &TestRemoteConfigLogic::DisplayAllKeys},
                 {"Fetch Remote Data", &TestRemoteConfigLogic::FetchDataAsync}}};
    }

    // Screen halves in pixels (origin bottom-left): buttons on top and log
    // below in portrait, buttons left and log right in landscape.
    struct Area {
        float x, y, width, height;
    };
    struct Split {
        Area controls;
        Area log;
    };
    static Split SplitScreen(float width, float height);

    // The two labels drawn instead of everything else while the check failed.
    std::array<std::string, 2> MissingDependencyLabels() const;

    engine::Vector2 controlsScrollViewVector{0, 0};
    engine::Vector2 scrollViewVector{0, 0};
    bool UIEnabled = true;
    std::string logText;
    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
    bool isRemoteConfigInitialized = false;

private:
    // Callbacks hold this weakly so a screen destroyed mid-fetch is not called.
    std::shared_ptr<TestRemoteConfigLogic*> self_ = std::make_shared<TestRemoteConfigLogic*>(this);
};
