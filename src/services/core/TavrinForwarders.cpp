// The ads' analytics reports.
#include "services/core/TavrinForwarders.h"

#include "services/analytics/VexaAnalytics.h"

namespace VexaAnalyticsForward {
// Tavrin::OnGameFinished comes through here before it counts the game for the ads. Callers of
// these functions need only the forwarding header, not the analytics one.
void OnGameFinished(int level, bool levelComplete, float score) {
    VexaAnalytics::OnGameFinished(level, levelComplete, score);
}
void OnBNClicked() { VexaAnalytics::OnBNClicked(); }
void OnFSClicked() { VexaAnalytics::OnFSClicked(); }
void OnRVClicked() { VexaAnalytics::OnRVClicked(); }
void OnFsShown() { VexaAnalytics::OnFsShown(); }
void OnRvShown() { VexaAnalytics::OnRvShown(); }
}  // namespace VexaAnalyticsForward
