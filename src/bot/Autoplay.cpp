#include "bot/Autoplay.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "bot/LevelBot.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/InputQueue.h"
#include "platform/sdk/ads/UiAdPresenter.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTestDriver.h"
#include "rewards/ChestTreasureController.h"
#include "rewards/ChestTreasureItem.h"
#include "rewards/OneTimeOfferController.h"
#include "rewards/RatePopup.h"
#include "rewards/ShopTutorialController.h"
#include "screens/GameScene.h"
#include "screens/LoseScene.h"
#include "screens/NoAdsPanel.h"
#include "screens/WinScene.h"
#include "services/rating/VexaAppRaterCustomUI.h"

namespace bot {

namespace {

// Game time allowed for each step before the run is called off.
constexpr float kWaitForLevel = 60.0f;
constexpr float kWaitForResult = 180.0f;
// Game time without a result after which the level is started over, and how often.
constexpr float kResetIfStuck = 90.0f;
constexpr int kMaxResets = 3;

engine::Scene& CurrentScene() { return engine::Runtime::Current().scene(); }

// The level waiting for its first action, when it is not `previous`.
LevelMission* ReadyMission(const engine::Ref<LevelMission>& previous) {
    if (GameController::gameState != GameState::READY) return nullptr;
    auto* levels = CurrentScene().FindObjectOfType<LevelController>();
    LevelMission* mission = levels ? levels->lv.get() : nullptr;
    if (!mission || !mission->gameObject().activeInHierarchy() || previous == mission) return nullptr;
    return mission;
}

// Retry on the lose popup, pressed through the input queue like a finger would.
engine::Routine PressRetryIfShown() {
    LoseScene* lose = LoseScene::SharedInstance.get();
    engine::Button* retry = lose ? lose->btnRetryLevel.get() : nullptr;
    if (!retry || !retry->gameObject().activeInHierarchy() || !retry->interactable) co_return;
    const auto point = engine::UiTestDriver::ScreenPoint(retry->gameObject().Path());
    if (!point) co_return;
    engine::InputQueue::Current().Press(*point);
    co_await engine::Wait::NextFrame();
    engine::InputQueue::Current().Release(*point);
    co_await engine::Wait::NextFrame();
}

bool Clickable(const engine::Button* button) {
    return button && button->gameObject().activeInHierarchy() && button->interactable;
}

// The close button of a full-screen ad in the window (headless, ads close by
// themselves), once it takes a tap.
engine::Button* AdCloseButton() {
    const std::string path = std::string(engine::UiAdPresenter::kCanvasName) + "/FullScreenAd/Close";
    engine::GameObject* close = CurrentScene().Find(path);
    auto* button = close ? close->GetComponent<engine::Button>() : nullptr;
    return Clickable(button) ? button : nullptr;
}

engine::Button* HudResetButton() {
    GameScene* hud = GameScene::SharedInstance.get();
    engine::Button* reset = hud ? hud->btnResetLevel.get() : nullptr;
    return Clickable(reset) ? reset : nullptr;
}

class AutoplayDirector : public engine::Component {
public:
    int levels = 0;

    void Start() override { StartRoutine(Run()); }

private:
    engine::Routine Run();
    engine::Routine WaitForReadyMission(engine::Ref<LevelMission> previous, float seconds);
    void Report(int number, const std::string& name, const char* result) const {
        std::printf("autoplay: level %d %s %s coins %d\n", number, name.c_str(), result, GameController::Gem());
        std::fflush(stdout);
    }
    void Fail(int number, const std::string& why) {
        std::printf("autoplay: level %d not played: %s\n", number, why.c_str());
        std::fflush(stdout);
        failed_ = true;
    }

    // The bot of the mission's type, added to this object the first time it is needed.
    LevelBot* BotFor(const LevelMission& mission) {
        const BotTableEntry* entry = FindBot(mission);
        if (!entry) return nullptr;
        for (auto& [type, bot] : bots_)
            if (type == entry->controller && bot) return bot.get();
        LevelBot* bot = entry->add(gameObject());
        bots_.emplace_back(entry->controller, bot);
        return bot;
    }

    engine::Ref<LevelMission> found_;
    std::vector<std::pair<std::type_index, engine::Ref<LevelBot>>> bots_;
    bool failed_ = false;
};

engine::Routine AutoplayDirector::WaitForReadyMission(engine::Ref<LevelMission> previous, float seconds) {
    found_.reset();
    const double until = engine::Time::time() + seconds;
    double nextRetry = 0;
    while (engine::Time::time() < until) {
        if (LevelMission* mission = ReadyMission(previous)) {
            found_ = mission;
            co_return;
        }
        if (engine::Button* close = AdCloseButton(); close && engine::Time::time() >= nextRetry) {
            nextRetry = engine::Time::time() + 0.3;
            co_await engine::UiTestDriver::ClickRoutine(close->gameObject().Path());
            continue;
        }
        if (GameController::gameState == GameState::LOSE && engine::Time::time() >= nextRetry) {
            nextRetry = engine::Time::time() + 0.5;
            co_await PressRetryIfShown();
            continue;
        }
        if (GameController::gameState == GameState::WIN && engine::Time::time() >= nextRetry) {
            if (engine::Button* button = NextWinPathButton()) {
                // A pause between taps, so each screen has its frame to react.
                nextRetry = engine::Time::time() + 0.3;
                co_await engine::UiTestDriver::ClickRoutine(button->gameObject().Path());
                continue;
            }
        }
        co_await engine::Wait::NextFrame();
    }
}

engine::Routine AutoplayDirector::Run() {
    engine::Ref<LevelMission> previous;
    for (int played = 0; played < levels && !failed_; ++played) {
        co_await WaitForReadyMission(previous, kWaitForLevel);
        LevelMission* mission = found_.get();
        if (!mission) {
            Fail(GameController::Level() + 1, "no level became ready");
            break;
        }
        const std::string name = mission->gameObject().name();
        const int shown = GameController::Level() + 1;
        LevelBot* player = BotFor(*mission);
        if (!player) {
            Fail(shown, "no bot plays " + mission->TypeName());
            break;
        }
        player->Play(*mission);
        // Noted on its way to the game controller: on a quick finish the game
        // state may move on to the next level within that very call.
        auto result = std::make_shared<int>(-1);
        const auto watch = [result](LevelMission& watched) {
            auto wired = std::move(watched.OnFinishLevel);
            watched.OnFinishLevel = [result, wired](bool isWin) {
                if (*result < 0) *result = isWin ? 1 : 0;
                if (wired) wired(isWin);
            };
        };
        watch(*mission);
        double until = engine::Time::time() + kWaitForResult;
        double resetAt = engine::Time::time() + kResetIfStuck;
        int resets = 0;
        while (*result < 0 && engine::Time::time() < until) {
            // A level that neither wins nor loses (a walker stuck against
            // another, a ball wedged) is started over with the HUD's reset
            // button, as a player would.
            if (engine::Time::time() >= resetAt && resets < kMaxResets) {
                resetAt = engine::Time::time() + kResetIfStuck;
                engine::Button* reset = HudResetButton();
                if (reset) {
                    ++resets;
                    player->Stop();
                    co_await engine::UiTestDriver::ClickRoutine(reset->gameObject().Path());
                    co_await WaitForReadyMission(mission, kWaitForLevel);
                    if (!found_) break;
                    mission = found_.get();
                    watch(*mission);
                    player->Play(*mission);
                    until = engine::Time::time() + kWaitForResult;
                    continue;
                }
            }
            co_await engine::Wait::NextFrame();
        }
        player->Stop();
        if (*result < 0) {
            Fail(shown, name + " gave no result");
            break;
        }
        previous = mission;
        // The line carries the coins after the level's reward, so it is printed
        // once the next level is up (or the game has settled without one).
        co_await WaitForReadyMission(previous, kWaitForLevel);
        Report(shown, name, *result ? "win" : "lose");
    }
    engine::Application::Quit(failed_ ? 1 : 0);
}

}  // namespace

// Top-most screen first: the chest screen, the free item's and the offer's
// no-thanks, the video-unavailable notice, and last the win screen's next
// level. Null while a screen is still fading in or a no-thanks is held back.
namespace {

// The first active instance of each of Ts, as FindObjectOfType<T> finds it
// (roots in order, each object before its children), in one walk of the
// scene instead of one walk per type: this runs every frame of a win screen.
template <typename... Ts>
class FirstInScene {
public:
    FirstInScene() {
        for (const auto& root : CurrentScene().roots()) {
            if (AllFound()) break;
            Visit(*root);
        }
    }
    template <typename T>
    T* get() const {
        return std::get<T*>(found_);
    }

private:
    static_assert(sizeof...(Ts) <= 8);
    bool AllFound() const { return (std::get<Ts*>(found_) && ...); }

    // Which of Ts a component's dynamic type is, one bit each, noted per type
    // the first time it is met: the walk meets the whole HUD every frame, and
    // a cast per type and component would be most of the walk. A full table
    // (far more types than a scene holds) falls back to the casts.
    struct Known {
        const std::type_info* type = nullptr;
        uint8_t mask = 0;
    };
    static constexpr size_t kKnown = 512;
    static uint8_t MaskOf(engine::Component& c) {
        // Made on first use, not a thread-local array: that would sit in the
        // TLS block of every thread the process starts.
        thread_local std::unique_ptr<std::array<Known, kKnown>> known;
        if (!known) known = std::make_unique<std::array<Known, kKnown>>();
        const std::type_info* type = &typeid(c);
        size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kKnown;
        for (size_t probe = 0; probe < 8; ++probe, at = (at + 1) % kKnown) {
            Known& k = (*known)[at];
            if (k.type == type) return k.mask;
            if (k.type) continue;
            k.type = type;
            k.mask = Bits(c);
            return k.mask;
        }
        return Bits(c);
    }
    static uint8_t Bits(engine::Component& c) {
        uint8_t mask = 0, bit = 1;
        ((mask |= dynamic_cast<Ts*>(&c) ? bit : 0, bit = uint8_t(bit << 1)), ...);
        return mask;
    }

    void Visit(const engine::GameObject& o) {
        if (!o.activeInHierarchy()) return;
        // The first live component that is a T, as GetComponent<T> finds it.
        for (const auto& owned : o.components()) {
            engine::Component& c = *owned;
            if (c.isDestroying()) continue;
            const uint8_t mask = MaskOf(c);
            if (!mask) continue;
            uint8_t bit = 1;
            ((std::get<Ts*>(found_) =
                  std::get<Ts*>(found_) || !(mask & bit) ? std::get<Ts*>(found_) : dynamic_cast<Ts*>(&c),
              bit = uint8_t(bit << 1)),
             ...);
        }
        for (const auto& child : o.children()) {
            if (AllFound()) return;
            Visit(*child);
        }
    }
    std::tuple<Ts*...> found_{};
};

}  // namespace

engine::Button* NextWinPathButton() {
    const FirstInScene<VexaAppRaterCustomUI, RatePopup, ChestTreasureController, ShopTutorialController,
                       OneTimeOfferController, NoAdsPanel, WinScene>
        scene;
    // A dialog over everything first: the rating prompt (it comes after some
    // minutes of real play, so only a window run meets it) and the game's rate popup.
    if (auto* rater = scene.get<VexaAppRaterCustomUI>(); rater && Clickable(rater->neutralButton.get()))
        return rater->neutralButton.get();
    if (auto* rate = scene.get<RatePopup>(); rate && Clickable(rate->BtnClose.get())) return rate->BtnClose.get();
    if (auto* chest = scene.get<ChestTreasureController>();
        chest && chest->container && chest->container->activeInHierarchy()) {
        if (chest->chances > 0) {
            for (const auto& item : chest->chests) {
                if (!item || item->isOpened) continue;
                auto* button = item->GetComponent<engine::Button>();
                if (Clickable(button)) return button;
            }
        }
        if (Clickable(chest->btnClose.get())) return chest->btnClose.get();
        if (Clickable(chest->btnNoThanks.get())) return chest->btnNoThanks.get();
        return nullptr;
    }
    if (auto* tutorial = scene.get<ShopTutorialController>(); tutorial && Clickable(tutorial->btnNoThanks.get()))
        return tutorial->btnNoThanks.get();
    if (auto* offer = scene.get<OneTimeOfferController>(); offer && Clickable(offer->btnNoThanks.get()))
        return offer->btnNoThanks.get();
    if (auto* noAds = scene.get<NoAdsPanel>(); noAds && Clickable(noAds->btnClose.get())) return noAds->btnClose.get();
    if (auto* win = scene.get<WinScene>(); win && Clickable(win->btnNextLevel.get())) return win->btnNextLevel.get();
    return nullptr;
}

void StartAutoplay(int levels, uint32_t seed) {
    engine::Random::InitState(seed);
    if (!engine::Runtime::TryCurrent()) {
        std::printf("autoplay: no running game\n");
        engine::Application::Quit(1);
        return;
    }
    engine::GameObject* holder = engine::GameObject::Create("Autoplay");
    holder->DontDestroyOnLoad();
    holder->AddComponent<AutoplayDirector>()->levels = levels;
}

}  // namespace bot
