// The facade's rows that belong to analytics, attribution, cross-promotion
// and the rating prompt, and the ads' analytics reports. They only log until
// those services are connected here; nothing else needs to change then.
#include <string>

#include "services/core/Tavrin.h"
#include "services/core/TavrinForwarders.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/VexaCrossPromo.h"

namespace {
constexpr const char* kTag = "Tavrin";

void NotConnected(const std::string& what) { VexaLog::Log(kTag, what + " (not connected yet)"); }
}  // namespace

void Tavrin::OnGameStarted(int level) { NotConnected("OnGameStarted(" + std::to_string(level) + ")"); }

void Tavrin::TrackCustomEvent(const std::string& eventName) { NotConnected("TrackCustomEvent(" + eventName + ")"); }

void Tavrin::TrackAttributionEvent(const std::string& eventName) {
    NotConnected("TrackAttributionEvent(" + eventName + ")");
}

void Tavrin::ShowCrossPromo(std::function<void(const AssetModel&)> onSuccess, std::function<void()> onFailure) {
    VexaCrossPromo::Show(
        [onSuccess = std::move(onSuccess)](const AssetRef& asset) {
            if (asset && onSuccess) onSuccess(*asset);
        },
        std::move(onFailure));
}

void Tavrin::HideCrossPromo() { VexaCrossPromo::Hide(); }

void Tavrin::TryToShowAppRater() { NotConnected("TryToShowAppRater"); }

namespace VexaAnalyticsForward {
void OnGameFinished(int level, bool levelComplete, float score) {
    NotConnected("OnGameFinished(" + std::to_string(level) + ", " + (levelComplete ? "True" : "False") + ", " +
                 std::to_string(score) + ")");
}
void OnBNClicked() { NotConnected("OnBNClicked"); }
void OnFSClicked() { NotConnected("OnFSClicked"); }
void OnRVClicked() { NotConnected("OnRVClicked"); }
void OnFsShown() { NotConnected("OnFsShown"); }
void OnRvShown() { NotConnected("OnRvShown"); }
}  // namespace VexaAnalyticsForward
