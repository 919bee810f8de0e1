/*
 * Runs the win screen from the moment a level is won until the game goes on. Show resets the
 * widgets and then starts a chain of steps, chest treasure, shop item unlock, one-time offer and
 * clapping hands, in which each step starts the next through a callback. A step that shows nothing
 * must still call back, or the chain stops before the routine that reveals the next-level button.
 * That button or a watched video leads to CloseAfterDelay, and Hide hands control back through
 * finishCallback. Declined shop items are remembered in the settings store between wins.
 */
#include "screens/WinScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "game/GameControl.h"
#include "game/utils/JsonUtils.h"
#include "platform/core/CatchAndLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/OneTimeOfferController.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopManager.h"
#include "rewards/ShopTutorialController.h"
#include "rewards/popups/PopupContainer.h"
#include "screens/MoneyRunningAnimation.h"
#include "screens/NoAdsPanel.h"
#include "screens/SoundController.h"
#include "screens/UiTweens.h"
#include "services/abtest/VexaABTest.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaGameConfig.h"
#include "services/crosspromo/GameModel.h"
#include "services/crosspromo/view/CrossPromoButton.h"
#include "services/crosspromo/view/SquareFormat.h"

using engine::Tween;

namespace {
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
void SetClickable(const engine::Ref<engine::Button>& button, bool clickable) {
    if (button) button->interactable = clickable;
}
engine::Vector3 PositionOf(const engine::Ref<engine::Text>& text) {
    return text ? text->transform().position() : engine::Vector3{0, 0, 0};
}
}  // namespace

// The list is stored as JSON text. A missing key reads as "[]" and text that can't be parsed gives
// an empty list, so no item is ignored.
std::vector<int> WinScene::IgnoreShopItems() {
    const std::string stored = engine::SettingsStore::GetString(IGNORE_SHOP_ITEMS_KEY, "[]");
    auto parsed = ShopManager::ParseIndexList(stored, IGNORE_SHOP_ITEMS_KEY);
    return parsed ? std::move(*parsed) : std::vector<int>{};
}

void WinScene::SetIgnoreShopItems(const std::vector<int>& items) {
    engine::SettingsStore::SetString(IGNORE_SHOP_ITEMS_KEY, JsonUtils::SerializeObject(items));
}

std::string WinScene::PercentText(float value) {
    // Kept in float on purpose: 1/3 shows 34 %, as the progress always has.
    const float percent = value * 100.0f;
    // Rounding up means that any progress above zero shows at least 1%; 2/7 is about 28.57 and
    // shows 29%.
    return std::to_string(static_cast<int>(std::ceil(percent))) + "%";
}

void WinScene::Awake() {
    if (txtRewardMultiply)
        txtRewardMultiply->text =
            "x" + std::to_string(VexaGameConfig::RewardedVideoRewardsAmount / VexaGameConfig::RewardsPerLevel);
    if (txtRewardByWatchReardedVideo)
        txtRewardByWatchReardedVideo->text = std::to_string(VexaGameConfig::RewardedVideoRewardsAmount);
    // The gift box shows the progress by how much of it is filled.
    if (imgGiftBox) imgGiftBox->type = engine::ImageType::Filled;
    engine::Ref<WinScene> self(this);
    if (btnNextLevel)
        nextConn_ = btnNextLevel->onClick.Connect([self] {
            if (self) self->HandleOnButton_NextLevelClick();
        });
    if (btnWatchRewardVideo)
        videoConn_ = btnWatchRewardVideo->onClick.Connect([self] {
            if (self) self->HandleOnButton_WatchRewardVideoClick();
        });
    if (crossPromoParent) {
        auto* rect = crossPromoParent->GetComponent<engine::RectTransform>();
        const engine::Vector2 size =
            rect ? rect->sizeDelta : engine::Vector2{CrossPromoView::SIZE, CrossPromoView::SIZE};
        crossPromo_ = CrossPromoView::Create(crossPromoParent->transform(), {0.5f, 0.5f}, {0, 0});
        // The view is drawn at its own size; the holder's rectangle says how big it may be.
        const float fit = std::min(size.x, size.y) / CrossPromoView::SIZE;
        // The smaller side decides the scale, so the square stays inside the holder: a holder
        // twice SIZE wide and half SIZE high gives 0.5. A zero fit is skipped, or the view would
        // shrink to nothing.
        if (crossPromo_.square && fit > 0) crossPromo_.square->transform().SetLocalScale({fit, fit, 1});
    }
    Reset();
}

// The next-level button stays hidden until ShowAnimationRoutine reveals it or a video fails.
void WinScene::Reset() {
    SetShown(btnNextLevel, false);
    SetClickable(btnWatchRewardVideo, true);
    SetGiftBoxProgress(0);
    if (crossPromo_.button) crossPromo_.button->Hide();
}

void WinScene::ShowCrossPromo() {
    if (!crossPromo_.square) return;
    crossPromoShown_ = true;
    // The view shows nothing until a video is prepared; only its button is
    // switched here. It keeps retrying while the win screen is up.
    engine::Ref<WinScene> self(this);
    Tavrin::ShowCrossPromo(
        [self](const AssetModel& asset) {
            // An asset can arrive after HideCrossPromo; the flag keeps it from bringing the button
            // back.
            if (!self || !self->crossPromoShown_ || !self->crossPromo_.button) return;
            self->crossPromo_.button->Show(asset.game ? asset.game->name : "");
        },
        [self] {
            if (self && self->crossPromo_.button) self->crossPromo_.button->Hide();
        });
}

void WinScene::HideCrossPromo() {
    // Lets Hide run without a matching ShowCrossPromo, which returns early when there is no view.
    if (!crossPromoShown_) return;
    crossPromoShown_ = false;
    Tavrin::HideCrossPromo();
    if (crossPromo_.button) crossPromo_.button->Hide();
}

void WinScene::SetGiftBoxProgress(float value) {
    if (imgGiftBox) imgGiftBox->fillAmount = value;
    if (txtUnlockShopItemPercent) txtUnlockShopItemPercent->text = PercentText(value);
}

void WinScene::Show(std::function<void()> callback) {
    SoundController::Play("level_win");
    // Must come before the chain, which may set the gift box progress at once; a later reset would
    // wipe it.
    Reset();
    finishCallback = std::move(callback);
    if (TxtCheering && !cheering.empty())
        TxtCheering->text = cheering[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cheering.size())))];
    if (txtCurrentMoney) txtCurrentMoney->text = std::to_string(GameControl::Gem());
    Tavrin::TrackCustomEvent("RewardedVideo_WinScene_Show");
    SetShown(btnWatchRewardVideo, true);

    engine::Ref<WinScene> self(this);
    // A step may finish at once or much later. With too few keys, no item left and no offer due,
    // they all call back immediately and the hands routine starts before container->Show below.
    // Each callback checks self, since the screen can be gone by then.
    ShowChestTreasure([self](bool didShowChestTreasure) {
        if (!self) return;
        self->ShowUnlockShopItem([self, didShowChestTreasure](bool didShowUnlockItem) {
            if (!self) return;
            self->ShowOnTimeOffer(didShowChestTreasure, didShowUnlockItem, [self](bool) {
                if (self) self->StartRoutine(self->ShowAnimationRoutine());
            });
        });
    });

    if (container) container->Show();
    ShowCrossPromo();
}

void WinScene::Hide() {
    HideCrossPromo();
    // Taken out first, so the game controller hears back once per showing.
    auto callback = std::move(finishCallback);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly; a second
    // Hide then has nothing to call.
    finishCallback = nullptr;
    if (container) {
        container->Hide(std::move(callback));
    } else if (callback) {
        callback();
    }
}

void WinScene::ShowChestTreasure(std::function<void(bool)> callback) {
    if (GameControl::ChestTreasureKeys() > 2) {
        // Shared with the closing callback, which outlives this call. It keeps the chain from
        // going on twice when the screen reports twice, or throws after it has finished.
        auto reported = std::make_shared<bool>(false);
        // A factory or template that throws, whatever it throws, costs the
        // chest screen and not the win sequence.
        const bool shown = engine::CallLogged(
            [&] {
                engine::GameObject* screen = nullptr;
                if (chestTreasureFactory) {
                    screen = chestTreasureFactory(nullptr);
                } else if (chestTreasureTemplate) {
                    screen = engine::Instantiate(*chestTreasureTemplate);
                }
                if (!screen) throw std::runtime_error("The chest-treasure screen could not be created");
                auto* chest = screen->GetComponentInChildren<ChestTreasureController>(true);
                if (!chest) {
                    // Destroyed here because the closing callback that normally does it has not
                    // been set up yet.
                    engine::GameObject::Destroy(screen);
                    throw std::runtime_error("The chest-treasure screen has no ChestTreasureController");
                }
                engine::Ref<engine::GameObject> screenRef(screen);
                chest->Show([callback, reported, screenRef] {
                    if (*reported) return;
                    *reported = true;
                    callback(true);
                    if (screenRef) engine::GameObject::Destroy(screenRef.get());
                    engine::Resources::UnloadUnusedAssets();
                });
            },
            "WinScene: the chest treasure could not be shown");
        // The chain went on already when the failure came after the screen finished.
        if (shown || *reported) return;
    }
    callback(false);
}

// Picks the first locked item the player has not declined. With locked indices 2, 5 and 7 and an
// ignore list of 2, item 5 is returned; once the list holds all three, it is cleared and item 2
// comes up again.
engine::Ref<ShopItem> WinScene::GetShopItem() {
    std::vector<engine::Ref<ShopItem>> items = ShopManager::SharedInstance()->GetNotUnlockedShopItems();
    if (items.empty()) return {};
    const std::vector<int> ignore = IgnoreShopItems();
    if (ignore.empty()) return items.front();
    if (ignore.size() < items.size()) {
        for (const auto& item : items)
            if (std::find(ignore.begin(), ignore.end(), item->Index()) == ignore.end()) return item;
        // Reached only when two items share an index, since a shorter list can't cover all
        // distinct indices.
        return {};
    }
    // Every item left was declined once: start the round again.
    SetIgnoreShopItems({});
    return items.front();
}

void WinScene::ShowUnlockShopItem(std::function<void(bool)> callback) {
    engine::Ref<ShopItem> item = GetShopItem();
    if (!item) {
        callback(false);
        return;
    }
    const std::int64_t t = GameControl::TrackLevelShowUnlockShopItem();
    const std::int64_t n = VexaABTest::LevelsPlayedToShowUnlock();
    engine::Ref<WinScene> self(this);
    // With t = 1 and n = 5 the box fills from 0.2 to 0.4 and no item is offered; at t = 4 the test
    // fails and the shop tutorial opens instead. For t of -1 or more, passing the test means n is
    // at least 1, so the divisions don't meet zero.
    if (t + 1 < n) {
        const float to = std::min(static_cast<float>(t + 1) / static_cast<float>(n), 1.0f);
        // Held on the heap because the tween's getter and setter use it after this function
        // returns.
        auto value = std::make_shared<float>(static_cast<float>(t) / static_cast<float>(n));
        SetGiftBoxProgress(*value);
        // Not tied to the gift box: the chain must go on even without one.
        Tween::To([value] { return *value; },
                  [self, value](float v) {
                      *value = v;
                      if (self) self->SetGiftBoxProgress(v);
                  },
                  to, GIFT_BOX_TIME)
            .OnComplete([self, to, callback] {
                if (self) self->SetGiftBoxProgress(to);
                // The chain goes on only now, so the fill finishes before an offer or the hands
                // appear.
                callback(false);
            });
        return;
    }
    ShopTutorialController::SharedInstance()->Show(*item, [item, callback](bool isUnlockSuccess) {
        // The count restarts whether the item was unlocked or declined.
        GameControl::SetTrackLevelShowUnlockShopItem(-1);
        if (!isUnlockSuccess && item) {
            // Read afresh, because GetShopItem may have just cleared the stored list.
            std::vector<int> ignore = IgnoreShopItems();
            ignore.push_back(item->Index());
            SetIgnoreShopItems(ignore);
        }
        callback(true);
    });
}

// The offer gives way to a chest or an unlock shown on the same win. Its counter is then left
// alone, so a due offer can still come on a later win.
void WinScene::ShowOnTimeOffer(bool didShowChestTreasure, bool didShowUnlockItem, std::function<void(bool)> callback) {
    if (didShowChestTreasure || didShowUnlockItem) {
        callback(false);
        return;
    }
    const std::int64_t counter = GameControl::TrackLevelShowOneTimeOffer();
    if (counter < VexaABTest::LevelsPlayedToShowOffer()) {
        callback(false);
        return;
    }
    // Restarted before the popup opens, so it does not depend on the popup's closing callback.
    GameControl::SetTrackLevelShowOneTimeOffer(-1);
    OneTimeOfferController::SharedInstance()->Show([callback] { callback(true); });
}

engine::Routine WinScene::ShowAnimationRoutine() {
    // Read before the slide to 0, so the hands can return to where they were laid out.
    const float leftX = handLeft ? handLeft->anchoredPosition.x : 0;
    const float rightX = handRight ? handRight->anchoredPosition.x : 0;
    if (handLeft) UiTweens::AnchorPosX(*handLeft, 0, HANDS_MOVE_TIME);
    if (handRight) UiTweens::AnchorPosX(*handRight, 0, HANDS_MOVE_TIME);
    co_await engine::Wait::Seconds(HANDS_MOVE_TIME);

    // The hands are checked again after each wait because they may have been destroyed meanwhile.
    if (handLeft)
        Tween::LocalRotate(handLeft->transform(), {0, 180, 90}, HANDS_CLAP_TIME)
            .SetLoops(HANDS_CLAP_LOOPS, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::Linear);
    if (handRight)
        Tween::LocalRotate(handRight->transform(), {0, 0, 90}, HANDS_CLAP_TIME)
            .SetLoops(HANDS_CLAP_LOOPS, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::Linear);
    co_await engine::Wait::Seconds(HANDS_CLAP_TIME * HANDS_CLAP_LOOPS);

    if (handLeft) UiTweens::AnchorPosX(*handLeft, leftX, HANDS_MOVE_TIME);
    if (handRight) UiTweens::AnchorPosX(*handRight, rightX, HANDS_MOVE_TIME);
    // Waits only for the frame to end, not for the slide back, so the button appears while the
    // hands are still moving.
    co_await engine::Wait::EndOfFrame();
    SetShown(btnNextLevel, true);
}

void WinScene::HandleOnButton_NextLevelClick() {
    SoundController::Play("button");
    // Both buttons are shut off for the closing delay, so the player can't pick a second way out.
    SetShown(btnNextLevel, false);
    SetClickable(btnWatchRewardVideo, false);
    // Only shown: the game controller's next level pays the per-level reward.
    if (moneyRunAnim)
        StartRoutine(moneyRunAnim->Play(VexaGameConfig::RewardsPerLevel, PositionOf(txtRewardByWatchReardedVideo), true,
                                        0.7f, 20));
    CloseAfterDelay();
}

void WinScene::HandleOnButton_WatchRewardVideoClick() {
    SoundController::Play("button");
    if (!Tavrin::IsRewardedVideoAvailable()) {
        NoAdsPanel::SharedInstance()->Show();
        return;
    }
    SetClickable(btnWatchRewardVideo, false);
    SetShown(btnNextLevel, false);
    engine::Ref<WinScene> self(this);
    Tavrin::ShowRewardedVideo([self](bool isSuccess) {
        if (!self) return;
        // A failed video gives both choices back and leaves the screen open.
        if (!isSuccess) {
            SetClickable(self->btnWatchRewardVideo, true);
            SetShown(self->btnNextLevel, true);
            return;
        }
        // Without the animation the reward is added to the gems directly, so a missing
        // moneyRunAnim does not cost the player the payout.
        if (self->moneyRunAnim)
            self->StartRoutine(self->moneyRunAnim->Play(VexaGameConfig::RewardedVideoRewardsAmount,
                                                        PositionOf(self->txtRewardByWatchReardedVideo), false, 0.7f,
                                                        40));
        else if (GameControl* flow = GameControl::Shared())
            flow->SetGem(GameControl::Gem() + VexaGameConfig::RewardedVideoRewardsAmount);
        self->CloseAfterDelay();
    });
    Tavrin::TrackCustomEvent("RewardedVideo_WinScene_Click");
}

void WinScene::CloseAfterDelay() { StartRoutine("Close", CloseRoutine()); }

// Hide comes CLOSE_DELAY later, which leaves the money animation started by the button some time
// on screen.
engine::Routine WinScene::CloseRoutine() {
    co_await engine::Wait::Realtime(CLOSE_DELAY);
    Hide();
}
