// What a desktop player expects of the game window: minimised or out of
// focus the game stands still and is silent, and comes back where it was; the
// mute key switches the stored sound setting.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/app/AppPauseEvents.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/ApplicationPause.h"
#include "platform/core/Time.h"
#include "platform/input/InputQueue.h"
#include "platform/storage/SettingsStore.h"
#include "screens/SoundController.h"
#include "support/GameFixture.h"

using testsupport::GameFixture;

namespace {

// A clock the test sets: the real time a frame took.
class ManualClock final : public engine::Clock {
public:
    // The same step is returned for each frame until the test changes it, which makes elapsed time
    // exact to predict.
    float delta = 1.0f / 60.0f;
    float NextFrameDelta() override { return delta; }
};

// The event is zeroed and then given only its type and window action, so no real window is needed.
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

using DesktopBehaviour = GameFixture;

TEST_F(DesktopBehaviour, MinimisedTheGameStandsStillAndSilentThenGoesOnWhereItWas) {
    H().BootToReady();
    auto clock = std::make_unique<ManualClock>();
    // Taken before ownership moves to the runtime. The move leaves the clock at the same address,
    // so the reference can still steer it.
    ManualClock& manual = *clock;
    H().runtime().SetClock(std::move(clock));
    H().runtime().RunFrames(3);
    auto* recorder = engine::AudioSystem::Current().recorder();
    ASSERT_NE(recorder, nullptr);
    const double time = engine::Time::time(), unscaled = engine::Time::unscaledTime();
    const uint64_t frames = engine::Time::frameCount();

    engine::FeedPauseEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(engine::ApplicationPause::IsPaused());
    EXPECT_TRUE(recorder->paused()) << "sounds must hold while the window is minimised";
    manual.delta = 10.0f;  // a long time away
    // Counted as played, these frames would add 30 * 10 = 300 seconds.
    H().runtime().RunFrames(30);
    // Exact equality is right here, since nothing may be added to the time while the game is
    // paused.
    EXPECT_EQ(engine::Time::time(), time);
    EXPECT_EQ(engine::Time::unscaledTime(), unscaled);
    EXPECT_EQ(engine::Time::frameCount(), frames);

    // Coming back is fed as two events, and the checks follow only after both.
    engine::FeedPauseEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    engine::FeedPauseEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(engine::ApplicationPause::IsPaused());
    EXPECT_FALSE(recorder->paused());
    // Set back before the first frame after the pause, so exactly one ordinary step is expected.
    manual.delta = 1.0f / 60.0f;
    H().runtime().RunFrames(1);
    EXPECT_NEAR(engine::Time::time(), time + 1.0 / 60.0, 1e-6) << "the time away must not arrive at once";
    EXPECT_EQ(engine::Time::frameCount(), frames + 1);
}

TEST_F(DesktopBehaviour, MuteKeySwitchesTheStoredSoundAndItLastsAcrossARestart) {
    H().BootToReady();
    // Down and up get a frame each, so the game sees a complete press and the next call counts as
    // a new one.
    auto press = [&] {
        engine::InputQueue::Current().KeyDown(SoundController::MUTE_KEY);
        H().runtime().RunFrames(1);
        engine::InputQueue::Current().KeyUp(SoundController::MUTE_KEY);
        H().runtime().RunFrames(1);
    };
    ASSERT_FALSE(SoundController::SharedInstance->IsMute());
    press();
    EXPECT_TRUE(SoundController::SharedInstance->IsMute());
    // The store holds 1 for muted and 0 for sound on.
    EXPECT_EQ(engine::SettingsStore::GetInt(SoundController::SAVE_SOUND_KEY), 1);

    H().Restart();
    H().BootToReady();
    ASSERT_TRUE(SoundController::SharedInstance);
    // The shared instance is looked up again after the restart, and its state now has to come from
    // the stored value.
    EXPECT_TRUE(SoundController::SharedInstance->IsMute()) << "muted stays muted after a restart";
    // Pressing once more shows that the key toggles from the restored state and writes the change
    // back.
    press();
    EXPECT_FALSE(SoundController::SharedInstance->IsMute());
    EXPECT_EQ(engine::SettingsStore::GetInt(SoundController::SAVE_SOUND_KEY), 0);
}

}  // namespace
