/*
 * Counts coloured balls falling into the mug and decides the level. Awake sorts the balls by
 * container, enters the coloured ones in coloredBallsDic by collider and connects the callbacks. A
 * grey ball that gets coloured comes in through HandleOn_BallAskToColor and joins that list, which
 * is both the lookup for mug hits and the total for the percentage. HandleOn_BallTriggerMug then
 * wins on enough coloured balls or loses on a grey one, with isCalledFinishLevel letting only the
 * first outcome through.
 */
#include "levels/pullthepin/PullThePinController.h"

#include "game/utils/NumberFormat.h"
#include "levels/pullthepin/PullThePinBall.h"
#include "levels/shared/ColliderTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Gestures.h"
#include "platform/physics/Collider.h"
#include "platform/render/TextMesh.h"

namespace {
// Checks the object and its parents up to, but not including, root. The level's own active state
// is thus ignored, and balls can be gathered even while the root is switched off.
bool ActiveBelow(const engine::GameObject& object, const engine::GameObject& root) {
    for (const engine::GameObject* o = &object; o && o != &root; o = o->parentObject())
        if (!o->activeSelf()) return false;
    return true;
}
}  // namespace

std::vector<PullThePinBall*> PullThePinController::BallsUnder(const engine::Ref<engine::GameObject>& container) const {
    std::vector<PullThePinBall*> balls;
    if (!container) return balls;
    // Inactive balls are fetched too and then filtered by ActiveBelow, which drops those switched
    // off inside the level.
    for (auto* ball : container->GetComponentsInChildren<PullThePinBall>(true))
        if (ActiveBelow(ball->gameObject(), gameObject())) balls.push_back(ball);
    return balls;
}

void PullThePinController::Awake() {
    coloredBallsDic.clear();
    const auto colored = BallsUnder(coloredBallsContainer);
    const auto grey = BallsUnder(emptyBallsContainer);
    // Every ball may end up coloured: room for all, so counting never grows the list mid-level.
    coloredBallsDic.reserve(colored.size() + grey.size());
    for (PullThePinBall* ball : colored) {
        AddColoredBall(*ball);
        // The container decides, not the loaded flag: balls here count as coloured, those in the
        // other container as grey.
        ball->IsColored = true;
    }
    engine::Ref<PullThePinController> self(this);
    for (PullThePinBall* ball : grey) {
        ball->IsColored = false;
        ball->ColorMe = [self](PullThePinBall& b) {
            if (self) self->HandleOn_BallAskToColor(b);
        };
    }
    if (triggerBalls)
        triggerBalls->OnZoneEnterEvent = [self](engine::Collider& cl) {
            if (self) self->HandleOn_BallTriggerMug(cl);
        };
    if (txtPercent) txtPercent->text = "0%";
    touchStartConn_ = engine::Gestures::Current().onTouchStart.Connect([self](const engine::Gesture& g) {
        if (self) self->HandleOn_TouchStart(g);
    });
}

// Relies on Awake having filled coloredBallsDic, which is also empty when coloured balls exist but
// none has a CL.
void PullThePinController::Start() {
    const std::string where = "PullThePinController on " + gameObject().Path() + ", field ";
    if (!triggerBalls) engine::Log::Error(where + "'triggerBalls': no mug zone, no ball can be counted");
    if (!coloredBallsContainer || coloredBallsDic.empty())
        engine::Log::Error(where + "'coloredBallsContainer': no coloured ball with its collider (CL) set");
    if (!txtPercent) engine::Log::Error(where + "'txtPercent': not set, the mug shows no percentage");
    if (ballColors.empty() && !BallsUnder(emptyBallsContainer).empty())
        engine::Log::Error(where + "'ballColors': empty, grey balls that turn coloured keep their grey");
    for (PullThePinBall* ball : BallsUnder(coloredBallsContainer))
        if (!ball->CL)
            engine::Log::Error(where + "'coloredBallsContainer': " + ball->gameObject().Path() +
                               " has no collider in CL and is not counted");
}

// Disconnected on disable as well as on destroy, so a level that is switched off no longer reacts
// to touches.
void PullThePinController::OnDisable() { touchStartConn_.Disconnect(); }
void PullThePinController::OnDestroy() { touchStartConn_.Disconnect(); }

void PullThePinController::HandleOn_TouchStart(const engine::Gesture&) { StartLevel(); }

void PullThePinController::HandleOn_BallAskToColor(PullThePinBall& ball) {
    if (!ballColors.empty()) {
        // Brings a loaded index into range before use. A palette of three then hands out 0, 1, 2,
        // 0.
        if (clIndex < 0 || clIndex >= static_cast<int>(ballColors.size())) clIndex = 0;
        ball.SetMat(ballColors[static_cast<size_t>(clIndex)]);
        if (++clIndex >= static_cast<int>(ballColors.size())) clIndex = 0;
    }
    // Under this container the ball is also found by SetMat.
    if (coloredBallsContainer) ball.transform().SetParent(&coloredBallsContainer->transform(), true);
    AddColoredBall(ball);
}

// Returns a pointer into the list, valid only until the list changes, or null if the collider
// belongs to no listed ball.
const engine::Ref<PullThePinBall>* PullThePinController::ColoredBallOf(const engine::Collider* cl) const {
    for (const auto& [collider, ball] : coloredBallsDic)
        if (collider == cl) return &ball;
    return nullptr;
}

void PullThePinController::AddColoredBall(PullThePinBall& ball) {
    // A collider is entered once, since a duplicate would raise the total and make the percentage
    // too low. A ball without CL is left out.
    if (ball.CL && !ColoredBallOf(ball.CL.get()))
        coloredBallsDic.emplace_back(ball.CL.get(), engine::Ref<PullThePinBall>(&ball));
}

void PullThePinController::HandleOn_BallTriggerMug(engine::Collider& cl) {
    if (const engine::Ref<PullThePinBall>* entry = ColoredBallOf(&cl)) {
        PullThePinBall* ball = entry->get();
        // The ball may be gone although its entry remains, and Hit refuses one that was counted
        // before, so re-entering the mug adds nothing.
        if (!ball || !ball->Hit()) return;
        ++ballsHitMug;
        // The total is never zero here, as an entry was just found. It grows as grey balls turn
        // coloured: 2 of 4 is 50%, and if a fifth joins, the next hit makes 3 of 5, or 60%.
        const float percent = static_cast<float>(ballsHitMug) / static_cast<float>(coloredBallsDic.size()) * 100.0f;
        if (txtPercent) NumberFormat::WholePercent(percent, txtPercent->text);
        if (percent > WIN_PERCENT && !isCalledFinishLevel) {
            isCalledFinishLevel = true;
            FinishLevel(true);
        }
        return;
    }
    if (isCalledFinishLevel) return;
    const auto* ball = cl.gameObject().GetComponent<PullThePinBall>();
    // Only a grey ball loses the level. Other objects, and coloured balls missing from the list,
    // pass without effect.
    if (ball && !ball->IsColored) {
        isCalledFinishLevel = true;
        FinishLevel(false);
    }
}

void PullThePinController::SetMat() {
    if (ballColors.empty()) return;
    // Works on a copy, so clIndex keeps its place for the next grey ball. Two colours starting
    // from index 1 give 1, 0, 1.
    int index = clIndex;
    for (PullThePinBall* ball : BallsUnder(coloredBallsContainer)) {
        if (index < 0 || index >= static_cast<int>(ballColors.size())) index = 0;
        ball->SetMat(ballColors[static_cast<size_t>(index++)]);
    }
}
