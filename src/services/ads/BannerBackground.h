#pragma once
// The strip behind the banner: visible exactly while a banner is on screen.
// (Its look comes with the UI.)
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class BannerBackground : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "BannerBackground"; }

    void Show();
    void Hide();

private:
    engine::Connection showing_, hiding_;
};
