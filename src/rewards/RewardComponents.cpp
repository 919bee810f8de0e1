// Template registration of the rewards module and of the win screen and
// reward widgets in src/screens. Field names are the members' names.
#include <optional>
#include <string>

#include "game/Boot.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/FieldCodec.h"
#include "platform/resources/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/FeedbackPopupManager.h"
#include "rewards/OneTimeOfferController.h"
#include "rewards/RatePopup.h"
#include "rewards/ShopAvatar.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopItemPicture.h"
#include "rewards/ShopManager.h"
#include "rewards/ShopScrollView.h"
#include "rewards/ShopTutorialController.h"
#include "rewards/popups/PopupAnimation.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/BonusProgress.h"
#include "screens/IQSlider.h"
#include "screens/IconNoticeMoney.h"
#include "screens/MoneyRunningAnimation.h"
#include "screens/NextItem.h"
#include "screens/WinScene.h"

// A bonus step is written as {"Item": "@...", "IconPassed": "@...", "IconPlaying": "@..."};
// a missing entry leaves that reference empty.
template <>
struct engine::FieldCodec<BonusProgress::LevelItem> {
    using Item = BonusProgress::LevelItem;
    using ObjectRef = engine::Ref<engine::GameObject>;
    static std::string Name() { return "LevelItem"; }

    // Reading and assigning are two steps: Read checks the JSON and returns a function, and that
    // function fills a LevelItem later, when a BuildContext is at hand. An empty optional means
    // the value was rejected. An empty object {} is accepted and gives a step with three empty
    // references.
    static std::optional<fields::Assign<Item>> Read(const Json& value, FieldContext& ctx) {
        if (!value.is_object()) {
            fields::Fail(ctx, "expected a LevelItem object, got " + fields::Describe(value));
            return std::nullopt;
        }
        // Missing entries are allowed, so a misspelt key has to be refused here. Otherwise
        // "IconPased" would pass as an absent "IconPassed" and the step would lose its icon
        // without a word. A new LevelItem field must be added to this test as well as to the reads
        // below.
        for (const auto& entry : value.items()) {
            const std::string& key = entry.key();
            if (key != "Item" && key != "IconPassed" && key != "IconPlaying") {
                fields::Fail(ctx, "LevelItem has no field '" + key + "'");
                return std::nullopt;
            }
        }
        // The three entries are read in turn and the first failure rejects the whole step, so a
        // LevelItem is never filled from a partly valid object. No message is added here, as
        // ReadRef passes on the outcome of the reference codec, which has the same context to
        // report to.
        auto item = ReadRef(value, "Item", ctx);
        if (!item) return std::nullopt;
        auto passed = ReadRef(value, "IconPassed", ctx);
        if (!passed) return std::nullopt;
        auto playing = ReadRef(value, "IconPlaying", ctx);
        if (!playing) return std::nullopt;
        // The captures copy the three assign functions out of their optionals, so the result does
        // not depend on locals that are gone once Read returns.
        return fields::Assign<Item>(
            [item = *item, passed = *passed, playing = *playing](Item& out, const BuildContext& build) {
                item(out.Item, build);
                passed(out.IconPassed, build);
                playing(out.IconPlaying, build);
            });
    }

private:
    // Two kinds of "nothing" are kept apart here: an absent key succeeds with a function that
    // assigns an empty reference, while an empty optional means the entry was there but could not
    // be read. A key that is present with a null value is not treated as absent; it goes to the
    // reference codec like any other value.
    static std::optional<fields::Assign<ObjectRef>> ReadRef(const Json& value, const char* key, FieldContext& ctx) {
        if (!value.contains(key)) return fields::Constant(ObjectRef());
        return FieldCodec<ObjectRef>::Read(value.at(key), ctx);
    }
};

namespace {

// Each registration ties a template name to a C++ type, and each Field ties a field name to a
// member. The compiler checks the member pointer but not the string beside it, so after renaming a
// member the string, and the templates that use it, have to be changed by hand.
void RegisterShop() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ShopItemPicture>("ShopItemPicture").Field("design", &ShopItemPicture::design);
    ComponentRegistry::Register<ShopItem>("ShopItem")
        .Field("panelUnlock", &ShopItem::panelUnlock)
        .Field("panelLock", &ShopItem::panelLock)
        .Field("panelSelected", &ShopItem::panelSelected)
        .Field("shopItemGo", &ShopItem::shopItemGo)
        .Field("btnItem", &ShopItem::btnItem);
    ComponentRegistry::Register<ShopManager>("ShopManager")
        .Field("txtMoney", &ShopManager::txtMoney)
        .Field("btnHome", &ShopManager::btnHome)
        .Field("content", &ShopManager::content)
        .Field("shopItems", &ShopManager::shopItems);
    ComponentRegistry::Register<ShopScrollView>("ShopScrollView").Field("content", &ShopScrollView::content);
    // Registered without fields: a template can name this component but has nothing to set on it
    // through this entry.
    ComponentRegistry::Register<ShopItemButton>("ShopItemButton");
    ComponentRegistry::Register<ShopAvatar>("ShopAvatar").Field("emptyLook", &ShopAvatar::emptyLook);
}

void RegisterChestTreasure() {
    using engine::ComponentRegistry;
    // The button is not a field, because Awake takes it from the object the component sits on, so
    // the template has to put a Button there. The prize and the opened flag are left out too,
    // since Init sets them for each round.
    ComponentRegistry::Register<ChestTreasureItem>("ChestTreasureItem")
        .Field("go3D", &ChestTreasureItem::go3D)
        .Field("explotion", &ChestTreasureItem::explotion)
        .Field("moneyGroup", &ChestTreasureItem::moneyGroup)
        .Field("txtWinMoney", &ChestTreasureItem::txtWinMoney)
        .Field("shopItemGroup", &ChestTreasureItem::shopItemGroup)
        .Field("imgShopItem", &ChestTreasureItem::imgShopItem);
    ComponentRegistry::Register<ChestTreasureController>("ChestTreasureController")
        .Field("container", &ChestTreasureController::container)
        .Field("btnWatchRewardVideo", &ChestTreasureController::btnWatchRewardVideo)
        .Field("btnNoThanks", &ChestTreasureController::btnNoThanks)
        .Field("btnClose", &ChestTreasureController::btnClose)
        .Field("txtGems", &ChestTreasureController::txtGems)
        .Field("imgBestReward", &ChestTreasureController::imgBestReward)
        .Field("bestRewardCoin", &ChestTreasureController::bestRewardCoin)
        .Field("bestRewardCoinColor", &ChestTreasureController::bestRewardCoinColor)
        .Field("chests", &ChestTreasureController::chests)
        .Field("keysParent", &ChestTreasureController::keysParent)
        .Field("goKeys", &ChestTreasureController::goKeys)
        .Field("moneyRunAnim", &ChestTreasureController::moneyRunAnim);
}

void RegisterOffers() {
    using engine::ComponentRegistry;
    // Only the scene references come from the template. The chosen items, their picture copies,
    // the prices and the callback are set by each Show, and the price ranges and delays are
    // constants in the class. The controller tests these references before using them, so a field
    // left out turns off its part of the popup: without btnNoThanks, for example, the offer can be
    // left only by taking an item.
    ComponentRegistry::Register<OneTimeOfferController>("OneTimeOfferController")
        .Field("container", &OneTimeOfferController::container)
        .Field("badOfferContainer", &OneTimeOfferController::badOfferContainer)
        .Field("goodOfferContainer", &OneTimeOfferController::goodOfferContainer)
        .Field("bestOfferContainer", &OneTimeOfferController::bestOfferContainer)
        .Field("btnBadOffer", &OneTimeOfferController::btnBadOffer)
        .Field("btnGoodOffer", &OneTimeOfferController::btnGoodOffer)
        .Field("btnBestOffer", &OneTimeOfferController::btnBestOffer)
        .Field("btnNoThanks", &OneTimeOfferController::btnNoThanks)
        .Field("txtBadOfferPrice", &OneTimeOfferController::txtBadOfferPrice)
        .Field("txtGoodOfferPrice", &OneTimeOfferController::txtGoodOfferPrice)
        .Field("unlockSuccessParticle", &OneTimeOfferController::unlockSuccessParticle)
        .Field("winContainer", &OneTimeOfferController::winContainer);
    ComponentRegistry::Register<ShopTutorialController>("ShopTutorialController")
        .Field("container", &ShopTutorialController::container)
        .Field("btnUnlockRewardVideo", &ShopTutorialController::btnUnlockRewardVideo)
        .Field("btnNoThanks", &ShopTutorialController::btnNoThanks)
        .Field("unlockSuccessParticle", &ShopTutorialController::unlockSuccessParticle)
        .Field("imgPromoShop", &ShopTutorialController::imgPromoShop)
        .Field("shopItemContainer", &ShopTutorialController::shopItemContainer);
}

void RegisterRatingPopups() {
    using engine::ComponentRegistry;
    // The controls may be left empty, as Awake and the show and hide calls test them. Without
    // PopupAnim, though, the popup neither appears nor closes by itself, while a smile is still
    // stored.
    ComponentRegistry::Register<RatePopup>("RatePopup")
        .Field("BtnClose", &RatePopup::BtnClose)
        .Field("BtnSmile", &RatePopup::BtnSmile)
        .Field("BtnSad", &RatePopup::BtnSad)
        .Field("PopupAnim", &RatePopup::PopupAnim);
    // The field "PopupAnimation" has the same name as its type; the qualified pointer here means
    // the member. TxtContent matters most: without it the text always counts as blank and nothing
    // is ever sent.
    ComponentRegistry::Register<FeedbackPopupManager>("FeedbackPopupManager")
        .Field("PopupAnimation", &FeedbackPopupManager::PopupAnimation)
        .Field("BtnSend", &FeedbackPopupManager::BtnSend)
        .Field("BtnCancel", &FeedbackPopupManager::BtnCancel)
        .Field("TxtContent", &FeedbackPopupManager::TxtContent)
        .Field("Spiner", &FeedbackPopupManager::Spiner)
        .Field("TxtSend", &FeedbackPopupManager::TxtSend);
}

void RegisterWinScreenAndCounters() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<MoneyRunningAnimation>("MoneyRunningAnimation")
        .Field("MoneyRunTemplate", &MoneyRunningAnimation::MoneyRunTemplate)
        .Field("MoneyRunEndPos", &MoneyRunningAnimation::MoneyRunEndPos)
        .Field("txtMoney", &MoneyRunningAnimation::txtMoney)
        .Field("scatter", &MoneyRunningAnimation::scatter);
    ComponentRegistry::Register<IconNoticeMoney>("IconNoticeMoney").Field("cv", &IconNoticeMoney::cv);
    // The steps are of type BonusProgress::LevelItem, which is why its FieldCodec stands at the
    // top of the file: a specialization has to be declared before the first use that would
    // instantiate the general template.
    ComponentRegistry::Register<BonusProgress>("BonusProgress").Field("items", &BonusProgress::items);
    ComponentRegistry::Register<NextItem>("NextItem").Field("itemTemplate", &NextItem::itemTemplate);
    ComponentRegistry::Register<IQSlider>("IQSlider")
        .Field("iqSlider", &IQSlider::iqSlider)
        .Field("txtIQ", &IQSlider::txtIQ)
        .Field("video", &IQSlider::video);
    // A public member that is not listed here cannot be set by name through this registration, so
    // a new reference in WinScene needs its own line or has to be filled by code.
    ComponentRegistry::Register<WinScene>("WinScene")
        .Field("container", &WinScene::container)
        .Field("handLeft", &WinScene::handLeft)
        .Field("handRight", &WinScene::handRight)
        .Field("btnNextLevel", &WinScene::btnNextLevel)
        .Field("TxtCheering", &WinScene::TxtCheering)
        .Field("btnWatchRewardVideo", &WinScene::btnWatchRewardVideo)
        .Field("txtRewardByWatchReardedVideo", &WinScene::txtRewardByWatchReardedVideo)
        .Field("txtRewardMultiply", &WinScene::txtRewardMultiply)
        .Field("moneyRunAnim", &WinScene::moneyRunAnim)
        .Field("txtCurrentMoney", &WinScene::txtCurrentMoney)
        .Field("chestTreasureTemplate", &WinScene::chestTreasureTemplate)
        .Field("crossPromoParent", &WinScene::crossPromoParent)
        .Field("imgGiftBox", &WinScene::imgGiftBox)
        .Field("txtUnlockShopItemPercent", &WinScene::txtUnlockShopItemPercent)
        .Field("cheering", &WinScene::cheering);
}

}  // namespace

// The one way into this file from outside, as the helpers sit in an unnamed namespace. They do not
// use each other's results, so their order carries no meaning here. A new helper has to be called
// from this function, or its components stay unknown to the registry.
void RegisterRewardComponents() {
    RegisterShop();
    RegisterChestTreasure();
    RegisterOffers();
    RegisterRatingPopups();
    RegisterWinScreenAndCounters();
}
