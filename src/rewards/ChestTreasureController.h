#pragma once
// The chest-treasure screen: three keys open three of a row of chests; most
// hold a few coins, at most one holds a locked shop item (shown in advance as
// the best reward). With keys used up and chests still closed, a rewarded
// video gives three more keys. The win screen creates it from its template
// and destroys it once it has finished.
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Singleton.h"
#include "platform/math/Math.h"
#include "platform/render/Shapes.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class ChestTreasureItem;
class MoneyRunningAnimation;

class ChestTreasureController : public Singleton<ChestTreasureController> {
public:
    static constexpr int CHANCES = 3;
    static constexpr float BUTTON_DELAY = 2.0f;

    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::Button> btnWatchRewardVideo, btnNoThanks, btnClose;
    engine::Ref<engine::Text> txtGems;
    engine::Ref<engine::Image> imgBestReward;
    // The coin picture of the preview when no shop item is in play.
    engine::Shape bestRewardCoin = engine::Shape::Coin;
    engine::Color bestRewardCoinColor{1.0f, 0.8f, 0.2f, 1};
    std::vector<engine::Ref<ChestTreasureItem>> chests;
    engine::Ref<engine::GameObject> keysParent;
    std::vector<engine::Ref<engine::GameObject>> goKeys;
    engine::Ref<MoneyRunningAnimation> moneyRunAnim;

    int chances = 0;
    int unlockedItems = 0;  // chests opened in this showing, coin chests too
    std::function<void()> finishCallback;

    void Awake() override;

    void Show(std::function<void()> finishCallback);
    void Hide();
    void HandleOnChest_Clicked(ChestTreasureItem& chest);
    void HandleOnButton_WatchRewardVideoClick();
    void EnableNothanksButton();

    // The chest holding the shop item in this showing, or null.
    ChestTreasureItem* ItemChest() const;
    // The picture of the best reward placed under imgBestReward, or null.
    engine::GameObject* bestRewardPicture() const { return bestRewardPicture_.get(); }

private:
    void OnChestOpened(ChestTreasureItem& chest);
    void ShowKeys();
    engine::Connection videoConn_, noThanksConn_, closeConn_;
    std::vector<engine::Connection> chestConns_;
    engine::Ref<engine::GameObject> bestRewardPicture_;
};
