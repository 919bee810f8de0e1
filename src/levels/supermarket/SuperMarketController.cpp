/*
 * Plays a till level as a chain of steps kept in itemState. A good is dragged from the table to
 * the check point and scanned, its code is typed and confirmed, and it is dragged to the cart;
 * SetupNextTask then brings the next good, or shows the bill and finishes the level. Drops, key
 * presses and the callbacks after scan and approval test itemState first, so input meant for
 * another step has no effect. A wrong code leads to ResetGame, which builds a new batch. Awake
 * starts all this only if CheckSetup passes.
 */
#include "levels/supermarket/SuperMarketController.h"

#include <cstdio>
#include <numeric>

#include "game/utils/ListExtention.h"
#include "levels/supermarket/SuperMarketButton.h"
#include "levels/supermarket/SuperMarketFields.h"
#include "levels/supermarket/SuperMarketItem.h"
#include "levels/supermarket/SuperMarketNumber.h"
#include "levels/supermarket/SuperMarketPeople.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/CameraController.h"
#include "screens/UiTweens.h"

using engine::LoopType;
using engine::Tween;
using engine::Vector3;

std::string SuperMarketController::PriceText(float price) {
    char buffer[32];
    // Seven significant digits hide float noise and drop trailing zeros: 2.5 prints as "2.5", 3 as
    // "3", and a sum of 0.1 and 0.2 as "0.3". From ten million on, %g switches to exponent form.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(price));
    return buffer;
}

void SuperMarketController::Awake() {
    engine::Ref<SuperMarketController> self(this);
    buttons.clear();
    for (SuperMarketButton* button : gameObject().GetComponentsInChildren<SuperMarketButton>(true)) {
        buttons.emplace_back(button);
        button->OnClicked = [self](const std::string& value) {
            if (self) self->HandleOn_ButtonClicked(value);
        };
    }
    playable_ = CheckSetup();
    // A refused till gets no goods and no drag listener, and HandleOn_ButtonClicked tests
    // playable_ to ignore its keys.
    if (!playable_) return;
    digitLooks_.clear();
    for (const auto& material : numberMaterials) digitLooks_.push_back(std::make_shared<engine::Material>(material));
    // Must be sized before ResetGame, because CreateItems fills and indexes order_ without
    // resizing it.
    order_.resize(supermarket::kItemTemplates);
    ResetGame();
    dragStartConn_ = engine::Gestures::Current().onDragStart.Connect([self](const engine::Gesture& g) {
        if (self) self->HandleOn_DragStart(g);
    });
}

// Every reference the till works with, checked once: a template missing one
// would stall at some step of the first good, so it is refused up front.
bool SuperMarketController::CheckSetup() {
    std::string missing;
    // Gathers all failed names into one comma-separated text, such as "stayPos, scanBar", so a
    // single log line tells everything that is wrong.
    auto need = [&missing](bool present, const char* field) {
        if (!present) missing += missing.empty() ? field : std::string(", ") + field;
    };
    need(static_cast<bool>(stayPos), "stayPos");
    need(static_cast<bool>(checkPos), "checkPos");
    need(static_cast<bool>(dropToCartPos), "dropToCartPos");
    need(static_cast<bool>(stayInCartPos), "stayInCartPos");
    need(static_cast<bool>(scanBar), "scanBar");
    need(static_cast<bool>(people), "people");
    need(static_cast<bool>(itemsParent), "itemsParent");
    need(numberMaterials.size() >= 9, "numberMaterials (9 digit looks)");
    bool displays = requestNumbers.size() == CODE_LENGTH && answerNumbers.size() >= CODE_LENGTH;
    // One empty display is enough to refuse the till, since PrepareNextItem dereferences all of
    // them without a test.
    for (const auto& n : requestNumbers) displays = displays && static_cast<bool>(n);
    for (const auto& n : answerNumbers) displays = displays && static_cast<bool>(n);
    need(displays, "requestNumbers/answerNumbers (3 code displays, at least 3 answer displays)");
    // CreateItems reads the first numberOfItems entries of order_, which holds kItemTemplates of
    // them, so a larger number would read past the end.
    need(numberOfItems >= 1 && numberOfItems <= supermarket::kItemTemplates, "numberOfItems (1 to 14)");
    if (missing.empty()) return true;
    engine::Log::Error("SuperMarketController on '" + gameObject().Path() + "' cannot be played: missing or invalid " +
                       missing);
    return false;
}

void SuperMarketController::Start() {
    if (auto* camera = CameraController::SharedInstance.get()) camera->SetCamera(cameraPosition, cameraRotation, 0);
    // The bill's texts are written at the till, mid-level: their buffers get
    // a whole bill's room now, while the level loads.
    constexpr size_t kBillText = 1024;
    billNames_.reserve(kBillText);
    billPrices_.reserve(kBillText);
    if (txtItems) txtItems->text.reserve(kBillText);
    if (txtPrices) txtPrices->text.reserve(kBillText);
    if (txtTotalPrice) txtTotalPrice->text.reserve(32);
}

void SuperMarketController::OnDisable() { dragStartConn_.Disconnect(); }
void SuperMarketController::OnDestroy() { dragStartConn_.Disconnect(); }

void SuperMarketController::HandleOn_DragStart(const engine::Gesture&) { StartLevel(); }

// An empty reference is skipped, which makes the groups and hints optional; CheckSetup does not
// ask for them.
void SuperMarketController::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) const {
    if (object) object->SetActive(shown);
}

// Gives null once itemIndex has passed the last good, when the batch is empty, or when the good
// itself is gone, so callers test the result.
SuperMarketItem* SuperMarketController::CurrentItem() const {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<size_t>(itemIndex)].get();
}

void SuperMarketController::ResetGame() {
    // A reset gives up all progress: after a wrong code on the third good, play resumes at the
    // first good of a new batch. CreateItems has to come before PrepareNextItem, which works on
    // the new items.
    itemIndex = 0;
    userInput.clear();
    itemState = ItemState::StayOnTheTable;
    timeSinceLastMouseDown = 0;
    CreateItems();
    PrepareNextItem();
}

void SuperMarketController::CreateItems() {
    for (const auto& item : items)
        if (item) {
            item->StopDrag(true);
            engine::GameObject::Destroy(&item->gameObject());
        }
    items.clear();
    // Shuffling all template numbers and taking the first few gives goods without repeats: for
    // three goods and an order starting 7, 0, 12, the paths end in 7, 0 and 12.
    std::iota(order_.begin(), order_.end(), 0);
    ListExtention::Shuffle(order_);
    engine::Ref<SuperMarketController> self(this);
    for (int i = 0; i < numberOfItems; ++i) {
        const std::string path = ITEM_TEMPLATE_PATH + std::to_string(order_[static_cast<size_t>(i)]);
        const auto itemTemplate = engine::Resources::Load<engine::Template>(path);
        if (!itemTemplate) {
            engine::Log::Error("SuperMarketController on '" + gameObject().Path() + "': item template '" + path +
                               "' did not load; the batch goes on without it");
            continue;
        }
        engine::GameObject* object = engine::Instantiate(*itemTemplate, itemsParent.get());
        auto* item = object ? object->GetComponent<SuperMarketItem>() : nullptr;
        if (!item) {
            engine::Log::Error("Item template '" + path + "' has no SuperMarketItem at its root");
            if (object) engine::GameObject::Destroy(object);
            continue;
        }
        // Placed by i, not by the number of goods built, so a template that failed leaves a gap in
        // the row. Later steps go by items.size(), which can then be below numberOfItems.
        object->transform().SetLocalPosition({0, ITEM_SPACING * static_cast<float>(i) + ITEM_OFFSET, 0});
        item->Init([self](SuperMarketItem& dropped) {
            if (self) self->HandleOn_ItemDroped(dropped);
        });
        items.emplace_back(item);
    }
}

void SuperMarketController::PrepareNextItem() {
    for (const auto& n : answerNumbers) n->gameObject().SetActive(false);
    for (const auto& n : requestNumbers) n->gameObject().SetActive(false);
    SetShown(enterNumberGroup, true);
    SetShown(moneyGroup, false);
    SetShown(wrongCodeGroup, false);
    SetShown(helpMoveToCheck, itemIndex == 0);
    SetShown(helpMoveToCart, false);
    SetShown(helpEnterCode, false);
    SetShown(helpPressEnter, false);
    if (SuperMarketItem* current = CurrentItem()) {
        current->canDrag = true;
        // An earlier move is ended first, so that two tweens do not pull the same good to
        // different places.
        current->tween.Kill();
        current->tween = Tween::Move(current->transform(), stayPos->position(), MOVE_TIME);
    }
    if (itemIndex > 0) {
        // Tweens take their start value on a later frame, so every good still
        // stands where it stood: each one takes the place of the one before.
        for (size_t j = static_cast<size_t>(itemIndex); j + 1 < items.size(); ++j) {
            // With itemIndex 1 and four goods, good 2 goes to where good 1 stands and good 3 to
            // where good 2 stands; good 1 was sent to stayPos above.
            SuperMarketItem* ahead = items[j].get();
            SuperMarketItem* next = items[j + 1].get();
            if (!ahead || !next) continue;
            next->tween.Kill();
            next->tween = Tween::Move(next->transform(), ahead->transform().position(), MOVE_TIME);
        }
    }
    userInput.clear();
    itemState = ItemState::StayOnTheTable;
}

void SuperMarketController::ShowDigit(SuperMarketNumber& display, char digit) const {
    // Looks are indexed from zero: '1' uses entry 0 and '9' entry 8. Any other character sets no
    // look, and the display is switched on as it is.
    const int d = digit - '0';
    if (d >= 1 && d <= static_cast<int>(digitLooks_.size()))
        display.Init(digitLooks_[static_cast<size_t>(d - 1)], {digit});
    display.gameObject().SetActive(true);
}

void SuperMarketController::ShowTaskNumber() {
    const SuperMarketItem* current = CurrentItem();
    if (!current) return;
    for (size_t k = 0; k < requestNumbers.size() && k < current->TaskString.size(); ++k)
        ShowDigit(*requestNumbers[k], current->TaskString[k]);
    SetShown(helpEnterCode, true);
}

void SuperMarketController::HandleOn_ItemDroped(SuperMarketItem& item) {
    const Vector3 p = item.transform().position();
    const Vector3 check = checkPos->position();
    // Place and step must both fit. A good let go at the cart before its code is approved matches
    // neither branch and falls through to UndoPosition.
    if (itemState == ItemState::StayOnTheTable &&
        ListExtention::IsIn(p.x, check.x - CHECK_RANGE, check.x + CHECK_RANGE) &&
        ListExtention::IsIn(p.y, check.y - CHECK_RANGE, check.y + CHECK_RANGE)) {
        item.CorrectPosition(check, nullptr);
        // Locked here until the code is approved, so the good cannot be pulled off the check point
        // during the scan or the typing.
        item.canDrag = false;
        engine::Ref<SuperMarketController> self(this);
        scanTween_.Kill();
        // itemState changes only when the bar has gone out and back, so keys pressed during the
        // scan are still ignored.
        scanTween_ = Tween::MoveX(*scanBar, SCAN_X, SCAN_TIME)
                         .SetLoops(2, LoopType::Yoyo)
                         .SetDelay(SCAN_DELAY)
                         .OnComplete([self] {
                             if (!self || self->itemState != ItemState::StayOnTheTable) return;
                             self->itemState = ItemState::WaitToEnterNumber;
                             self->ShowTaskNumber();
                         });
        return;
    }
    const Vector3 cart = dropToCartPos->position();
    if (itemState == ItemState::WaitToMoveToCart &&
        ListExtention::IsIn(p.x, cart.x - CART_RANGE, cart.x + CART_RANGE) &&
        ListExtention::IsIn(p.y, cart.y - CART_RANGE, cart.y + CART_RANGE)) {
        item.DropToCart(stayInCartPos->position(), itemIndex);
        item.canDrag = false;
        // No drop, key or hint branch accepts FinishItem, so input rests until PrepareNextItem
        // returns to StayOnTheTable. itemIndex still names this good until SetupNextTask raises it
        // after its delay.
        itemState = ItemState::FinishItem;
        SetShown(helpMoveToCart, false);
        StartRoutine(SetupNextTask());
        return;
    }
    item.UndoPosition();
}

void SuperMarketController::HandleOn_ButtonClicked(const std::string& btnValue) {
    SuperMarketItem* current = CurrentItem();
    if (!playable_ || !current) return;
    // The length of userInput decides what a key may do. Typing 4, 7, 2 fills answer displays 0, 1
    // and 2, and the third digit moves the state to WaitToPressEnter; after that a further digit
    // is ignored and only "enter" counts.
    if (userInput.size() < CODE_LENGTH) {
        if (btnValue == "enter" || itemState != ItemState::WaitToEnterNumber) return;
        if (!supermarket::IsKeyValue(btnValue)) return;  // keys made in code bypass the template check
        ShowDigit(*answerNumbers[userInput.size()], btnValue[0]);
        userInput += btnValue;
        if (userInput.size() == CODE_LENGTH) {
            SetShown(helpEnterCode, false);
            SetShown(helpPressEnter, true);
            itemState = ItemState::WaitToPressEnter;
        }
        return;
    }
    if (btnValue != "enter" || itemState != ItemState::WaitToPressEnter) return;
    SetShown(helpPressEnter, false);
    SetShown(enterNumberGroup, false);
    SetShown(helpMoveToCheck, false);
    engine::Ref<SuperMarketController> self(this);
    // The animation and tween callbacks below run later, when the good may have been destroyed, so
    // they hold a reference they can test instead of the bare pointer.
    engine::Ref<SuperMarketItem> good(current);
    if (current->TaskString == userInput) {
        itemState = ItemState::WaitToMoveToCart;
        SetShown(moneyGroup, true);
        if (txtPrice) txtPrice->text = "$" + PriceText(current->Price);
        if (txtDescription) txtDescription->text = current->Description;
        // The state has already moved on, but the good stays locked until YesAnimation calls back.
        people->YesAnimation([self, good] {
            if (!self || !good || self->itemState != ItemState::WaitToMoveToCart) return;
            good->canDrag = true;
            self->SetShown(self->helpMoveToCart, true);
        });
        return;
    }
    itemState = ItemState::Wrong;
    SetShown(wrongCodeGroup, true);
    SetShown(helpMoveToCart, false);
    current->tween.Kill();
    // The good is only hidden at the end of the move; CreateItems destroys it with the rest of the
    // batch.
    current->tween = Tween::MoveZ(current->transform(), 0, WRONG_SINK_TIME).OnComplete([good] {
        if (good) good->gameObject().SetActive(false);
    });
    people->NoAnimation([self] {
        // A level disabled during the animation is not reset, so no new batch is built for it.
        if (self && self->isActiveAndEnabled()) self->ResetGame();
    });
}

engine::Routine SuperMarketController::SetupNextTask() {
    co_await engine::Wait::Seconds(NEXT_TASK_DELAY);
    ++itemIndex;
    if (itemIndex < static_cast<int>(items.size())) {
        PrepareNextItem();
        co_return;
    }
    engine::Ref<SuperMarketController> self(this);
    ShowBill([self] {
        if (!self || self->isCalledFinishLevel_) return;
        self->isCalledFinishLevel_ = true;
        self->FinishLevel(true);
    });
}

void SuperMarketController::ShowBill(engine::TweenCallback finishCallback) {
    if (billRTransform) {
        billRTransform->gameObject().SetActive(true);
        billRise_ = UiTweens::AnchorPosY(*billRTransform, 0, BILL_RISE_TIME);
        // Both moves are created now and the drop waits out its delay, so BILL_DROP_DELAY has to
        // cover BILL_RISE_TIME if they are not to overlap. The finish callback hangs on the drop,
        // which ends the level only when the bill has gone down.
        billDrop_ = UiTweens::AnchorPosY(*billRTransform, BILL_HIDDEN_Y, BILL_DROP_TIME)
                        .SetDelay(BILL_DROP_DELAY)
                        .OnComplete(std::move(finishCallback));
    } else {
        // No bill to read: the level still ends after the bill's time.
        billDrop_ = Tween::DelayedCall(BILL_DROP_DELAY + BILL_DROP_TIME, std::move(finishCallback))
                        .SetTarget(engine::Ref<engine::Object>(this));
    }
    // Built in kept strings: a bill per customer, no fresh blocks once warm.
    billNames_.clear();
    billPrices_.clear();
    float total = 0;
    // Names and prices are two separate texts, so each good must add exactly one line to both for
    // the rows to match. Goods at 2.5 and 3 give the lines $2.5 and $3 and the total $5.5.
    for (const auto& item : items) {
        if (!item) continue;
        billNames_.append("<color=black>").append(item->Description).append("</color>\r\n");
        billPrices_.append("<color=black>$").append(PriceText(item->Price)).append("</color>\r\n");
        total += item->Price;
    }
    if (txtItems) txtItems->text = billNames_;
    if (txtPrices) txtPrices->text = billPrices_;
    if (txtTotalPrice) txtTotalPrice->text.assign("$").append(PriceText(total));
}

void SuperMarketController::Update() {
    timeSinceLastMouseDown += engine::Time::deltaTime();
    if (engine::Input::GetMouseButtonDown(0)) {
        timeSinceLastMouseDown = 0;
        if (itemState == ItemState::StayOnTheTable) SetShown(helpMoveToCheck, false);
        if (itemState == ItemState::WaitToMoveToCart) SetShown(helpMoveToCart, false);
    }
    // Restarting the count here lets the hint return after every HINT_AFTER seconds without a
    // press. Only the two dragging steps need this: the hints for typing and for enter stay on
    // until their step is done.
    if (timeSinceLastMouseDown > HINT_AFTER) {
        timeSinceLastMouseDown = 0;
        if (itemState == ItemState::StayOnTheTable) SetShown(helpMoveToCheck, true);
        if (itemState == ItemState::WaitToMoveToCart) SetShown(helpMoveToCart, true);
    }
}
