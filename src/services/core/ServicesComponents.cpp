/*
 * Tells the component registry which services types a template can name and which of their fields
 * it can fill, by tying text names to types and member pointers. RegisterServicesComponents is the
 * entry that also runs the cross-promotion and debug modules' own registrations, so a new module
 * needs its call added there.
 */
#include "services/core/ServicesComponents.h"

#include "platform/resources/ComponentRegistry.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/ads/BannerBackground.h"
#include "services/core/GameAnalyticsObject.h"
#include "services/core/VexaBehaviour.h"
#include "services/rating/VexaAppRaterCustomUI.h"

void RegisterServicesRootComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::RegisterEnum<DevelopmentMode>(
        "DevelopmentMode", {{"Prototype", DevelopmentMode::Prototype}, {"Production", DevelopmentMode::Production}});
    // The quoted names are what templates refer to. Renaming a C++ member only means changing its
    // pointer here, while changing the text would cut off templates that still use the old one.
    ComponentRegistry::Register<VexaAppRaterCustomUI>("VexaAppRaterCustomUI")
        .Field("titleText", &VexaAppRaterCustomUI::titleText)
        .Field("messageText", &VexaAppRaterCustomUI::messageText)
        .Field("positiveButton", &VexaAppRaterCustomUI::positiveButton)
        .Field("neutralButton", &VexaAppRaterCustomUI::neutralButton)
        .Field("negativeButton", &VexaAppRaterCustomUI::negativeButton)
        .Field("container", &VexaAppRaterCustomUI::container);
    ComponentRegistry::Register<VexaBehaviour>("VexaBehaviour")
        .Field("DevMode", &VexaBehaviour::DevMode)
        .Field("analyticsSdkTemplate", &VexaBehaviour::analyticsSdkTemplate)
        .Field("appRaterUI", &VexaBehaviour::appRaterUI)
        .Field("bannerBackgroundTemplate", &VexaBehaviour::bannerBackgroundTemplate)
        .Field("startGameLoadingCanvas", &VexaBehaviour::startGameLoadingCanvas);
    // Registered by name alone, with no fields for a template to fill.
    ComponentRegistry::Register<GameAnalyticsObject>("GameAnalyticsObject");
    ComponentRegistry::Register<BannerBackground>("BannerBackground");
}

void RegisterServicesComponents() {
    RegisterServicesRootComponents();
    RegisterCrossPromoComponents();
    RegisterDebugComponents();
}
