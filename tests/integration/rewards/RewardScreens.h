#pragma once
// The reward screens built in code with the real components, laid out like
// their templates: what the integration tests drive with taps. Each builder
// sets the fields first and activates the screen last, so Awake sees a
// finished screen, as after template instantiation.
#include <string>

#include "platform/core/GameObject.h"

class ShopManager;
class WinScene;
class ChestTreasureController;
class OneTimeOfferController;
class ShopTutorialController;
class RatePopup;
class FeedbackPopupManager;
class NoAdsPanel;

namespace rewards_test {

// A screen-space canvas at the scene root.
engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder);

ShopManager* BuildShop(int itemCount);
WinScene* BuildWinScene();
// Made fresh each time the win screen opens the chest screen (its factory).
ChestTreasureController* BuildChestScreen(int chestCount, engine::Transform* parent = nullptr);
OneTimeOfferController* BuildOneTimeOffer();
ShopTutorialController* BuildShopTutorial();
RatePopup* BuildRatePopup();
FeedbackPopupManager* BuildFeedbackPopup();
NoAdsPanel* BuildNoAdsPanel();

}  // namespace rewards_test
