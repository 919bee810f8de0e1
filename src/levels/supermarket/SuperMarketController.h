#pragma once
// Supermarket: goods queue on the counter. The player drags the front good
// onto the scanner, types the code the till shows on the 3D keypad, presses
// enter and, when the code was right, drags the good into the cart; the queue
// moves up. After the last good the bill slides up and the level is won. A
// wrong code makes the customer shake their head and starts over with a
// fresh, reshuffled batch. There is no losing outcome.
#include <memory>
#include <string>
#include <vector>

#include "game/LevelMission.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"

namespace engine {
class RectTransform;
class Text;
class TextMesh;
class Transform;
struct Gesture;
}  // namespace engine

class SuperMarketButton;
class SuperMarketItem;
class SuperMarketNumber;
class SuperMarketPeople;

enum class ItemState : int32_t {
    StayOnTheTable = 0,
    WaitToEnterNumber = 1,
    WaitToPressEnter = 2,
    WaitToMoveToCart = 3,
    Wrong = 4,
    FinishItem = 5,
};

class SuperMarketController : public LevelMission {
public:
    static constexpr const char* ITEM_TEMPLATE_PATH = "Levels/Prefabs/supermarket/items/";
    static constexpr float ITEM_SPACING = 2.5f;
    static constexpr float ITEM_OFFSET = 1.4f;
    static constexpr float MOVE_TIME = 1.0f;
    static constexpr float CHECK_RANGE = 1.5f;
    static constexpr float CART_RANGE = 2.5f;
    static constexpr float SCAN_X = 0.5f;
    static constexpr float SCAN_TIME = 0.4f;
    static constexpr float SCAN_DELAY = 0.3f;
    static constexpr float WRONG_SINK_TIME = 0.5f;
    static constexpr float NEXT_TASK_DELAY = 0.3f;
    static constexpr float BILL_RISE_TIME = 1.0f;
    static constexpr float BILL_DROP_DELAY = 3.0f;
    static constexpr float BILL_DROP_TIME = 0.5f;
    static constexpr float BILL_HIDDEN_Y = -1000.0f;
    static constexpr float HINT_AFTER = 3.0f;
    static constexpr int CODE_LENGTH = 3;

    engine::Vector3 cameraRotation{0, 0, 0};
    engine::Vector3 cameraPosition{0, 0, -10};
    engine::Ref<engine::Transform> stayPos;
    engine::Ref<engine::Transform> checkPos;
    engine::Ref<engine::Transform> dropToCartPos;
    engine::Ref<engine::Transform> stayInCartPos;
    engine::Ref<engine::GameObject> enterNumberGroup;
    engine::Ref<engine::GameObject> moneyGroup;
    engine::Ref<engine::GameObject> wrongCodeGroup;
    engine::Ref<engine::TextMesh> txtPrice;
    engine::Ref<engine::TextMesh> txtDescription;
    engine::Ref<engine::Transform> scanBar;
    engine::Ref<engine::RectTransform> billRTransform;
    engine::Ref<engine::GameObject> helpMoveToCheck;
    engine::Ref<engine::GameObject> helpMoveToCart;
    engine::Ref<engine::GameObject> helpEnterCode;
    engine::Ref<engine::GameObject> helpPressEnter;
    engine::Ref<SuperMarketPeople> people;
    engine::Ref<engine::Text> txtTotalPrice;
    engine::Ref<engine::Text> txtItems;
    engine::Ref<engine::Text> txtPrices;
    engine::Ref<engine::Transform> itemsParent;
    int32_t numberOfItems = 1;
    std::vector<engine::Material> numberMaterials;
    std::vector<engine::Ref<SuperMarketNumber>> requestNumbers;
    std::vector<engine::Ref<SuperMarketNumber>> answerNumbers;

    std::vector<engine::Ref<SuperMarketItem>> items;
    std::vector<engine::Ref<SuperMarketButton>> buttons;
    int32_t itemIndex = 0;
    std::string userInput;
    ItemState itemState = ItemState::StayOnTheTable;
    float timeSinceLastMouseDown = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ResetGame();
    void CreateItems();
    void PrepareNextItem();
    void ShowTaskNumber();
    void HandleOn_ItemDroped(SuperMarketItem& item);
    void HandleOn_ButtonClicked(const std::string& btnValue);
    engine::Routine SetupNextTask();
    void ShowBill(engine::TweenCallback finishCallback);

    // The good waiting at the till now, or null.
    SuperMarketItem* CurrentItem() const;
    // False when the template lacks what the level needs (logged once at Awake).
    bool playable() const { return playable_; }
    // How the till writes a price: the float's general format ("2.5", "3").
    static std::string PriceText(float price);

private:
    bool CheckSetup();
    void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) const;
    void ShowDigit(SuperMarketNumber& display, char digit) const;
    void HandleOn_DragStart(const engine::Gesture& gesture);

    bool playable_ = false;
    bool isCalledFinishLevel_ = false;
    std::vector<std::shared_ptr<engine::Material>> digitLooks_;
    std::vector<int> order_;
    engine::TweenHandle scanTween_, billRise_, billDrop_, wrongSink_;
    engine::Connection dragStartConn_;
    std::string billNames_, billPrices_;
};
