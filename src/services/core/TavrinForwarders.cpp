// The facade's rows that belong to analytics, attribution, cross-promotion
// and the rating prompt, and the ads' analytics reports.
#include <string>

#include "services/analytics/AttributionWrapper.h"
#include "services/analytics/VexaAnalytics.h"
#include "services/core/Tavrin.h"
#include "services/core/TavrinForwarders.h"
#include "services/core/VexaLog.h"
#include "services/crosspromo/VexaCrossPromo.h"
#include "services/rating/VexaAppRater.h"

void Tavrin::OnGameStarted(int level) { VexaAnalytics::OnGameStarted(level); }

void Tavrin::TrackCustomEvent(const std::string& eventName) { VexaAnalytics::TrackCustomEvent(eventName); }

void Tavrin::TrackAttributionEvent(const std::string& eventName) {
    AttributionWrapper::TrackAttributionEvent(eventName);
}

void Tavrin::ShowCrossPromo(std::function<void(const AssetModel&)> onSuccess, std::function<void()> onFailure) {
    VexaCrossPromo::Show(
        [onSuccess = std::move(onSuccess)](const AssetRef& asset) {
            if (asset && onSuccess) onSuccess(*asset);
        },
        std::move(onFailure));
}

void Tavrin::HideCrossPromo() { VexaCrossPromo::Hide(); }

void Tavrin::TryToShowAppRater() { VexaAppRater::TryToShow(); }

namespace VexaAnalyticsForward {
void OnGameFinished(int level, bool levelComplete, float score) {
    VexaAnalytics::OnGameFinished(level, levelComplete, score);
}
void OnBNClicked() { VexaAnalytics::OnBNClicked(); }
void OnFSClicked() { VexaAnalytics::OnFSClicked(); }
void OnRVClicked() { VexaAnalytics::OnRVClicked(); }
void OnFsShown() { VexaAnalytics::OnFsShown(); }
void OnRvShown() { VexaAnalytics::OnRvShown(); }
}  // namespace VexaAnalyticsForward
