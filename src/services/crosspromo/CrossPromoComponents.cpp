/*
 * Makes the cross-promotion components known to the engine's registry by name, together with the
 * fields that can be set by name. Of the client's own settings only baseUrl is registered; token
 * and onInitComplete are filled in by CreateHostObject, so a client built another way starts
 * without them.
 */
#include "platform/resources/ComponentRegistry.h"
#include "platform/video/VideoComponents.h"
#include "services/core/ServicesComponents.h"
#include "services/crosspromo/CrossPromoRestClient.h"
#include "services/crosspromo/view/CrossPromoButton.h"
#include "services/crosspromo/view/SquareFormat.h"

void RegisterCrossPromoComponents() {
    using engine::ComponentRegistry;
    engine::RegisterVideoComponents();
    ComponentRegistry::Register<SquareFormat>("SquareFormat");
    ComponentRegistry::Register<CrossPromoButton>("CrossPromoButton")
        .Field("txtGameName", &CrossPromoButton::txtGameName)
        .Field("cvGroup", &CrossPromoButton::cvGroup)
        .Field("squareFormatVideo", &CrossPromoButton::squareFormatVideo);
    // Created in code by VexaCrossPromo.Init; registered so a template could hold one.
    ComponentRegistry::Register<CrossPromoRestClient>("CrossPromoRestClient")
        .Field("baseUrl", &CrossPromoRestClient::baseUrl);
}
