/*
 * Runs one showing of the chest screen. Show resets the round and deals the rewards, then a click
 * spends a chance and starts the chest's opening routine, whose callback leads to OnChestOpened.
 * That step pays the reward and decides whether play goes on, a rewarded video is offered or the
 * screen may be closed. Hide ends the showing by running the callback given to Show. The counters
 * chances and unlockedItems carry the state between these steps.
 */
#include "rewards/ChestTreasureController.h"

#include "game/GameControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/resources/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/ShopItem.h"
#include "rewards/ShopManager.h"
#include "screens/MoneyRunningAnimation.h"
#include "screens/NoAdsPanel.h"
#include "screens/SoundController.h"
#include "services/core/Tavrin.h"
#include "services/core/VexaGameConfig.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "ChestTreasure";

// A button that is not set is skipped, so a layout may leave it out.
void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}
}  // namespace

void ChestTreasureController::Awake() {
    // The handlers capture a Ref and test it before use, because a click may arrive after the
    // controller is gone.
    engine::Ref<ChestTreasureController> self(this);
    if (btnWatchRewardVideo)
        videoConn_ = btnWatchRewardVideo->onClick.Connect([self] {
            if (self) self->HandleOnButton_WatchRewardVideoClick();
        });
    auto close = [self] {
        if (!self) return;
        SoundController::Play("button");
        self->Hide();
    };
    if (btnNoThanks) noThanksConn_ = btnNoThanks->onClick.Connect(close);
    if (btnClose) closeConn_ = btnClose->onClick.Connect(close);
    if (container) container->SetActive(false);
    for (const auto& chest : chests) {
        if (!chest) continue;
        chestConns_.push_back(chest->OnChestClicked.Connect([self](ChestTreasureItem& clicked) {
            if (self) self->HandleOnChest_Clicked(clicked);
        }));
    }
}

// Switches the parent back on as well as the icons, since spending the last chance turns both off.
void ChestTreasureController::ShowKeys() {
    if (keysParent) keysParent->SetActive(true);
    for (const auto& key : goKeys)
        if (key) key->SetActive(true);
}

void ChestTreasureController::Show(std::function<void()> callback) {
    finishCallback = std::move(callback);
    if (container) container->SetActive(true);
    SetShown(btnWatchRewardVideo, false);
    SetShown(btnNoThanks, false);
    SetShown(btnClose, false);

    if (txtGems) txtGems->text = std::to_string(GameControl::Gem());
    chances = CHANCES;
    unlockedItems = 0;
    // The stored keys are used up on entry, not chest by chest; from here on chances alone counts
    // what is left.
    if (GameControl* flow = GameControl::Shared()) flow->SetChestTreasureKeys(0);
    ShowKeys();

    std::vector<engine::Ref<ChestTreasureItem>> valid;
    for (const auto& chest : chests)
        if (chest) valid.push_back(chest);
    if (valid.empty()) {
        // Nothing to open: let the player leave at once rather than be stuck.
        VexaLog::LogE(kTag, "The chest screen has no chests");
        SetShown(btnClose, true);
        return;
    }

    // Removes the picture copied for the previous showing, which would otherwise stay under the
    // new one.
    if (bestRewardPicture_) engine::GameObject::Destroy(bestRewardPicture_.get());
    bestRewardPicture_.reset();
    ChestTreasureItem* itemChest = nullptr;
    const auto candidates = ShopManager::SharedInstance()->GetNotUnlockedShopItems();
    // The list size is passed as the upper bound and the result used as an index, so this relies
    // on Range leaving that bound out.
    if (!candidates.empty()) {
        ShopItem* item =
            candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))].get();
        itemChest = valid[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(valid.size())))].get();
        // Money of -1 marks the chest with the shop item; ItemChest and OnChestOpened test for it.
        itemChest->Init(-1, item);
        if (imgBestReward) {
            bestRewardPicture_ = item->CreatePictureCopy(imgBestReward->transform());
            imgBestReward->color.a = 0;  // the copy is the picture now
        }
    } else if (imgBestReward) {
        imgBestReward->shape = bestRewardCoin;
        imgBestReward->color = bestRewardCoinColor;
    }
    // Integer division: a price of 3000 would give bounds of 100 and 300.
    constexpr int kMin = VexaGameConfig::ShopUnlockItemPrice / 30;
    constexpr int kMax = VexaGameConfig::ShopUnlockItemPrice / 10;
    // With no locked item left itemChest is null, so every chest gets coins.
    for (const auto& chest : valid)
        if (chest.get() != itemChest) chest->Init(engine::Random::Range(kMin, kMax), nullptr);
}

void ChestTreasureController::Hide() {
    // A delayed button must not appear after the screen has closed or during the next showing.
    CancelInvoke("EnableNothanksButton");
    CancelInvoke("ShowCloseButton");
    if (container) container->SetActive(false);
    // The member is emptied before the call, so a second Hide runs nothing and the callback may
    // call Show again or destroy this object; nothing here is touched afterwards.
    auto callback = std::move(finishCallback);
    finishCallback = nullptr;
    if (callback) callback();
}

ChestTreasureItem* ChestTreasureController::ItemChest() const {
    for (const auto& chest : chests)
        if (chest && chest->Money() == -1 && chest->GetShopItem()) return chest.get();
    return nullptr;
}

void ChestTreasureController::HandleOnChest_Clicked(ChestTreasureItem& chest) {
    if (chances <= 0 || chest.isOpened) return;
    // The chance is spent at the click, not when the opening ends, so quick clicks cannot open
    // more chests than there are keys. Going from 3 to 2 hides goKeys[2], so icons vanish from the
    // end of the list.
    chances -= 1;
    unlockedItems += 1;
    if (chances < static_cast<int>(goKeys.size()) && goKeys[static_cast<size_t>(chances)])
        goKeys[static_cast<size_t>(chances)]->SetActive(false);
    if (keysParent) keysParent->SetActive(chances > 0);
    engine::Ref<ChestTreasureController> self(this);
    engine::Ref<ChestTreasureItem> opened(chest);
    StartRoutine(chest.Open([self, opened] {
        if (self && opened) self->OnChestOpened(*opened);
    }));
}

void ChestTreasureController::OnChestOpened(ChestTreasureItem& chest) {
    if (chest.Money() != -1) {
        if (moneyRunAnim) {
            // The money starts at the chest's x and y but takes its depth from the animation's
            // template, or from the animation itself when there is none.
            const engine::Vector3 at = chest.transform().position();
            const float z = moneyRunAnim->MoneyRunTemplate ? moneyRunAnim->MoneyRunTemplate->root().position.z
                                                           : moneyRunAnim->transform().position().z;
            StartRoutine(moneyRunAnim->Play(chest.Money(), {at.x, at.y, z}, false, 0.7f, 20));
        } else {
            // No animation to pay through: pay at once.
            if (GameControl* flow = GameControl::Shared()) flow->SetGem(GameControl::Gem() + chest.Money());
        }
    } else if (ShopItem* item = chest.GetShopItem()) {
        SoundController::Play("treasure_found");
        ShopManager::SharedInstance()->UnlockItemFree(*item);
    }

    // Empty entries are left out, as in Show, so the total can be reached. With 4 chests, the
    // first opened after a video leaves chances at 2 but unlockedItems at 4, and the screen ends.
    int total = 0;
    for (const auto& c : chests)
        if (c) ++total;
    // Every chest open ends the screen whatever keys are left (a count of
    // chests that is not a multiple of the keys leaves some unused).
    if (chances > 0 && unlockedItems < total) return;
    engine::Ref<ChestTreasureController> self(this);
    if (unlockedItems < total) {
        Tavrin::TrackCustomEvent("RewardedVideo_ChestTreasure_Show");
        SetShown(btnWatchRewardVideo, true);
        // The name is the key CancelInvoke uses in Hide and in the video handler, so the strings
        // must match.
        Invoke("EnableNothanksButton", BUTTON_DELAY, [self] {
            if (self) self->EnableNothanksButton();
        });
        return;
    }
    SetShown(btnNoThanks, false);
    if (keysParent) keysParent->SetActive(false);
    Invoke("ShowCloseButton", BUTTON_DELAY, [self] {
        if (self) SetShown(self->btnClose, true);
    });
}

void ChestTreasureController::EnableNothanksButton() { SetShown(btnNoThanks, true); }

void ChestTreasureController::HandleOnButton_WatchRewardVideoClick() {
    SoundController::Play("button");
    // Without a video the buttons stay as they are, and a pending No thanks button still appears.
    if (!Tavrin::IsRewardedVideoAvailable()) {
        NoAdsPanel::SharedInstance()->Show();
        return;
    }
    SetShown(btnWatchRewardVideo, false);
    // Otherwise the delayed button could show up while the video plays.
    CancelInvoke("EnableNothanksButton");
    SetShown(btnNoThanks, false);
    engine::Ref<ChestTreasureController> self(this);
    Tavrin::ShowRewardedVideo([self](bool isSuccess) {
        if (!self) return;
        // Success refills the chances but keeps unlockedItems, which counts over the whole
        // showing. On failure both buttons return at once, without the delay.
        if (isSuccess) {
            self->chances = CHANCES;
            self->ShowKeys();
            return;
        }
        SetShown(self->btnWatchRewardVideo, true);
        SetShown(self->btnNoThanks, true);
    });
    Tavrin::TrackCustomEvent("RewardedVideo_ChestTreasure_Click");
}
