// The supermarket till as the template loader knows it. Field names are the
// members' own; the checked fields refuse a broken till at load.
#include "levels/supermarket/SuperMarketComponents.h"

#include "levels/supermarket/SuperMarketButton.h"
#include "levels/supermarket/SuperMarketController.h"
#include "levels/supermarket/SuperMarketFields.h"
#include "levels/supermarket/SuperMarketItem.h"
#include "levels/supermarket/SuperMarketKey.h"
#include "levels/supermarket/SuperMarketNumber.h"
#include "levels/supermarket/SuperMarketPeople.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace supermarket {

// The length is tested before the first character is read, so an empty string is refused; "0" and
// "12" are refused as well. The controller uses the same test on key presses, so both must agree
// on what a key is.
bool IsKeyValue(const std::string& value) {
    return value == "enter" || (value.size() == 1 && value[0] >= '1' && value[0] <= '9');
}

// "472" passes, "402" fails on its zero and "47" on its length. Zero is excluded because no key
// can type it and the digit looks start at 1.
bool IsItemCode(const std::string& value) {
    if (value.size() != 3) return false;
    for (char c : value)
        if (c < '1' || c > '9') return false;
    return true;
}

}  // namespace supermarket

void RegisterSuperMarket() {
    using engine::ComponentRegistry;
    using SMC = SuperMarketController;
    using Displays = engine::Ref<SuperMarketNumber>;
    // Plain Field entries name the member to fill. The four Property entries take a wrapper type
    // instead, and their setters store only the unwrapped value. References left empty are looked
    // for later, by CheckSetup in the controller, which refuses to play without the ones it lists.
    ComponentRegistry::Register<SMC>("SuperMarketController")
        .Field("LevelQuestion", &SMC::LevelQuestion)
        .Field("CameraColor", &SMC::CameraColor)
        .Field("cameraRotation", &SMC::cameraRotation)
        .Field("cameraPosition", &SMC::cameraPosition)
        .Field("stayPos", &SMC::stayPos)
        .Field("checkPos", &SMC::checkPos)
        .Field("dropToCartPos", &SMC::dropToCartPos)
        .Field("stayInCartPos", &SMC::stayInCartPos)
        .Field("enterNumberGroup", &SMC::enterNumberGroup)
        .Field("moneyGroup", &SMC::moneyGroup)
        .Field("wrongCodeGroup", &SMC::wrongCodeGroup)
        .Field("txtPrice", &SMC::txtPrice)
        .Field("txtDescription", &SMC::txtDescription)
        .Field("scanBar", &SMC::scanBar)
        .Field("billRTransform", &SMC::billRTransform)
        .Field("helpMoveToCheck", &SMC::helpMoveToCheck)
        .Field("helpMoveToCart", &SMC::helpMoveToCart)
        .Field("helpEnterCode", &SMC::helpEnterCode)
        .Field("helpPressEnter", &SMC::helpPressEnter)
        .Field("people", &SMC::people)
        .Field("txtTotalPrice", &SMC::txtTotalPrice)
        .Field("txtItems", &SMC::txtItems)
        .Field("txtPrices", &SMC::txtPrices)
        .Field("itemsParent", &SMC::itemsParent)
        .Property<supermarket::ItemCount>("numberOfItems",
                                          [](SMC& c, supermarket::ItemCount n) { c.numberOfItems = n.value; })
        .Property<supermarket::AtLeast<engine::Material, 9>>(
            "numberMaterials",
            [](SMC& c, supermarket::AtLeast<engine::Material, 9> m) { c.numberMaterials = std::move(m.items); })
        .Property<supermarket::Exactly<Displays, 3>>(
            "requestNumbers",
            [](SMC& c, supermarket::Exactly<Displays, 3> d) { c.requestNumbers = std::move(d.items); })
        .Property<supermarket::AtLeast<Displays, 3>>(
            "answerNumbers", [](SMC& c, supermarket::AtLeast<Displays, 3> d) { c.answerNumbers = std::move(d.items); });
    // TaskString goes through ItemCode because the controller shows it one character per display
    // and compares it as text with the typed digits: a code of another length or with a zero could
    // never be entered.
    ComponentRegistry::Register<SuperMarketItem>("SuperMarketItem")
        .Property<supermarket::ItemCode>(
            "TaskString", [](SuperMarketItem& i, supermarket::ItemCode code) { i.TaskString = code.value; })
        .Field("Price", &SuperMarketItem::Price)
        .Field("Description", &SuperMarketItem::Description);
    // The controller compares btnValue with "enter" and otherwise uses its first character as a
    // digit, so the value has to be one of the known keys.
    ComponentRegistry::Register<SuperMarketButton>("SuperMarketButton")
        .Property<supermarket::KeyValue>("btnValue",
                                         [](SuperMarketButton& b, supermarket::KeyValue v) { b.btnValue = v.value; });
    ComponentRegistry::Register<SuperMarketNumber>("SuperMarketNumber")
        .Field("renderer", &SuperMarketNumber::renderer)
        .Field("txtMesh", &SuperMarketNumber::txtMesh);
    // Registered without fields: a template can carry the component but has nothing to set on it
    // here.
    ComponentRegistry::Register<SuperMarketKey>("SuperMarketKey");
    ComponentRegistry::Register<SuperMarketPeople>("SuperMarketPeople").Field("neckTF", &SuperMarketPeople::neckTF);
}
