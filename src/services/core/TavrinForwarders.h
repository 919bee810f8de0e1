#pragma once
// Where the ad code reports to analytics. The bodies live in
// TavrinForwarders.cpp and are connected to VexaAnalytics there.

namespace VexaAnalyticsForward {
void OnGameFinished(int level, bool levelComplete, float score);
void OnBNClicked();
void OnFSClicked();
void OnRVClicked();
void OnFsShown();
void OnRvShown();
}  // namespace VexaAnalyticsForward
