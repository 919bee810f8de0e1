/*
 * Switches the strip on and off with the shared banner events, starting hidden; the handlers
 * capture this, so OnDestroy must disconnect them.
 */
#include "services/ads/BannerBackground.h"

#include "services/ads/BannerAd.h"

void BannerBackground::Start() {
    showing_ = BannerAd::OnBannerShowing.Connect([this] { Show(); });
    hiding_ = BannerAd::OnBannerHiding.Connect([this] { Hide(); });
    Hide();
}

void BannerBackground::OnDestroy() {
    showing_.Disconnect();
    hiding_.Disconnect();
}

void BannerBackground::Show() { gameObject().SetActive(true); }

void BannerBackground::Hide() { gameObject().SetActive(false); }
