/*
 * Follows input from SDL events through the queue to the state the game reads each frame. A press
 * is first offered to the registered pointer handlers in priority order; if none takes it, it goes
 * on to the object under it and to the gestures. State changes only in Tick, and down and up flags
 * last a single frame, so the tests depend on what is queued before which Tick. Handlers are
 * registered by pointer and live on the stack, so tests remove them before they go out of scope.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "platform/core/Log.h"
#include "platform/input/Screen.h"
#include "platform/input/SdlInput.h"

using namespace engine;
using namespace input_test;

namespace {

// A stand-in for the UI: takes presses inside its rectangle.
class RectHandler : public PointerHandler {
public:
    RectHandler(int priority, Vector2 min, Vector2 max) : priority_(priority), min_(min), max_(max) {}
    int PointerPriority() const override { return priority_; }
    bool OnPointerDown(const PointerEventData& e) override {
        // Counted before the decision, so downs tells how often the handler was asked, not how
        // often it took the press.
        ++downs;
        // Returning true claims the press. The edges belong to the rectangle, which matters for a
        // press at exactly (200, 200) below.
        return e.position.x >= min_.x && e.position.x <= max_.x && e.position.y >= min_.y && e.position.y <= max_.y;
    }
    void OnPointerMove(const PointerEventData&) override { ++moves; }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
    int downs = 0, moves = 0, ups = 0;

private:
    int priority_;
    Vector2 min_, max_;
};

class PressCounter : public Component {
public:
    // Called for a press on the object this component belongs to, once picking has found it.
    void OnPointerDown() override { ++presses; }
    int presses = 0;
};

using InputManagerTest = InputFixture;

}  // namespace

TEST_F(InputManagerTest, PrimaryPointerStatePerFrame) {
    queue.Press(10, 20);
    runtime.Tick();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    queue.Move(15, 30);
    runtime.Tick();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 10));
    // A frame with no new events keeps the touch alive but marks it Stationary; the Moved phase
    // does not linger.
    runtime.Tick();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    queue.Release(15, 30);
    runtime.Tick();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 1);  // an ended touch is still visible in its last frame
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch and the up flag disappear together one frame later.
    runtime.Tick();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputManagerTest, PressAndReleaseInOneFrameStillReadAsDownAndUp) {
    queue.Press(10, 10);
    queue.Release(10, 10);
    runtime.Tick();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Both edges are reported for the frame, yet the button reads as not held because the release
    // came last.
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputManagerTest, KeysGoDownOnceAndRepeatsAreNotPresses) {
    queue.KeyDown(KeyCode::A);
    runtime.Tick();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    // A second KeyDown with no KeyUp between leaves the key held and raises no new press, for
    // anyKeyDown either.
    queue.KeyDown(KeyCode::A);  // auto-repeat
    runtime.Tick();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    queue.KeyUp(KeyCode::A);
    runtime.Tick();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::B));
}

TEST_F(InputManagerTest, PressTakenByTheUiNeverReachesPickingOrGestures) {
    GameObject* box = MakePickable("Box", {2, 2, 0});
    auto* counter = box->AddComponent<PressCounter>();
    RectHandler ui(0, {0, 0}, {200, 200});  // covers the box's lower-left quarter
    input.AddPointerHandler(&ui);
    GestureLog log(gestures);

    // The press is at the corner shared by the UI and the box, so both could take it. Once the UI
    // has it, the moves go to the UI even at x = 600, far outside its rectangle.
    driver.Drag({200, 200}, {600, 200}, 3);
    EXPECT_EQ(counter->presses, 0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(ui.moves, 3);
    EXPECT_EQ(ui.ups, 1);

    // Outside the UI's rectangle the press goes on to the world.
    queue.Press(240, 240);
    runtime.Tick();
    EXPECT_FALSE(Input::IsPointerOverUI());
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"TouchStart:Box"}));
    // The handler was asked about the second press as well and declined it.
    EXPECT_EQ(ui.downs, 2);
    input.RemovePointerHandler(&ui);
}

TEST_F(InputManagerTest, HandlersAreAskedInPriorityOrderAndTheFirstTakerOwnsThePress) {
    // Lower numbers are asked first. The handler with 50 is added first, so the order of adding
    // cannot explain the result.
    RectHandler late(50, {0, 0}, {1000, 1000});
    RectHandler early(-10, {0, 0}, {1000, 1000});
    input.AddPointerHandler(&late);
    input.AddPointerHandler(&early);
    queue.Press(10, 10);
    runtime.Tick();
    EXPECT_TRUE(Input::IsPointerOverUI());
    queue.Move(50, 10);
    queue.Release(50, 10);
    runtime.Tick();
    EXPECT_EQ(early.downs, 1);
    EXPECT_EQ(early.moves, 1);
    EXPECT_EQ(early.ups, 1);
    // The later handler is not even asked, since downs would have counted the question.
    EXPECT_EQ(late.downs + late.moves + late.ups, 0);
    input.RemovePointerHandler(&late);
    input.RemovePointerHandler(&early);
}

TEST_F(InputManagerTest, OwnerRemovedMidPressIsNotCalledAgain) {
    {
        RectHandler ui(0, {0, 0}, {1000, 1000});
        input.AddPointerHandler(&ui);
        queue.Press(10, 10);
        runtime.Tick();
        // Removal during the press must also clear the press's owner, because the handler's
        // lifetime ends with this block while the pointer is still down.
        input.RemovePointerHandler(&ui);
    }
    GestureLog log(gestures);
    queue.Move(300, 10);
    queue.Release(300, 10);
    runtime.Tick();  // under ASan a call into the dead handler would fail here
    // The rest of the press is not passed on to gestures, which never saw it begin.
    EXPECT_TRUE(log.lines.empty());
    // Button state follows the pointer itself, so the release still shows although nobody owns the
    // press any more.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputManagerTest, OnPointerDownGoesToEnabledComponentsOfThePickedObjectOnly) {
    GameObject* box = MakePickable("Box", {2, 2, 0});
    auto* enabled = box->AddComponent<PressCounter>();
    // Both components sit on one object, so picking succeeds for both and only the enabled flag
    // can tell them apart.
    auto* disabled = box->AddComponent<PressCounter>();
    disabled->SetEnabled(false);
    GameObject* hidden = MakePickable("Hidden", {6, 6, 0});
    // The object lies under the second tap, but its layer is outside the mask used for picking
    // presses, so the raycast skips it.
    hidden->SetLayer(Layers::kIgnoreRaycast);
    auto* ignored = hidden->AddComponent<PressCounter>();

    driver.Tap({200, 200});
    driver.Tap({600, 600});
    driver.Tap({900, 100});  // nothing there
    EXPECT_EQ(enabled->presses, 1);
    EXPECT_EQ(disabled->presses, 0);
    EXPECT_EQ(ignored->presses, 0);
}

TEST_F(InputManagerTest, DriverTapsAndDragsNamedObjectsWhereTheyShow) {
    GameObject* root = GameObject::Create("Level");
    GameObject* box = GameObject::Create("Box", &root->transform());
    box->transform().SetPosition({4, 5, 0});
    // MakePickable creates objects without a parent, so this child is registered by hand: 50
    // pixels around (400, 500), the screen point of world (4, 5).
    pickables.push_back({box, {350, 450}, {450, 550}});
    auto* counter = box->AddComponent<PressCounter>();
    GestureLog log(gestures);

    EXPECT_TRUE(driver.TapObject("Level/Box"));
    // A bare name finds the object below its parent as well; the full path is not required.
    EXPECT_TRUE(driver.DragObjectTo("Box", {8, 5, 0}, 4));
    // The tap and the drag each begin with a press on the box, which makes two.
    EXPECT_EQ(counter->presses, 2);
    EXPECT_EQ(log.Count("Tap:Box"), 1);
    EXPECT_EQ(log.Count("DragEnd:Box"), 1);
    EXPECT_EQ(log.gestures.back().position, Vector2(800, 500));

    LogCapture capture;
    // An unknown object makes the driver return false and log the path, so a scripted run shows
    // what it was looking for.
    EXPECT_FALSE(driver.TapObject("Level/Missing"));
    EXPECT_TRUE(capture.Contains("Level/Missing"));
}

TEST_F(InputManagerTest, DragRoutineDrivesTheQueueFromInsideTheLoop) {
    struct Bot : Component {
        // Started from a component, the routine advances with the frames themselves, while
        // driver.Drag is called from outside the loop.
        void Start() override { StartRoutine(InputDriver::DragRoutine({100, 100}, {100, 600}, 5)); }
    };
    GestureLog log(gestures);
    GameObject::Create("Bot")->AddComponent<Bot>();
    // Ten frames leave room for the five steps as well as the press and the release.
    runtime.RunFrames(10);
    ASSERT_EQ(log.Count("SwipeEnd:-"), 1);
    EXPECT_EQ(log.Count("Swipe:-"), 5);
}

namespace {

// The event is zeroed first, so fields not set here hold zero and not leftover stack data. The
// last argument names the source device, which lets a test mark a mouse event as made from a
// touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike the mouse's whole
// coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

}  // namespace

TEST_F(InputManagerTest, SdlEventsAreTranslatedWithYFlipped) {
    // A separate queue lets the translated events be drained and examined before any manager
    // consumes them.
    InputQueue q;
    std::vector<InputEvent> out;
    FeedSdlEvent(q, MouseButton(SDL_MOUSEBUTTONDOWN, 100, 0), 1080, 1920);
    FeedSdlEvent(q, MouseButton(SDL_MOUSEBUTTONUP, 100, 1919), 1080, 1920);
    FeedSdlEvent(q, MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID), 1080, 1920);  // a touch's echo
    FeedSdlEvent(q, MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), 540, 960, 2.0f);               // high DPI
    FeedSdlEvent(q, Finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f), 1080, 1920);
    FeedSdlEvent(q, Finger(SDL_FINGERDOWN, 78, 0.5f, 1.0f), 1080, 1920);
    FeedSdlEvent(q, Finger(SDL_FINGERUP, 77, 0.25f, 0.5f), 1080, 1920);
    FeedSdlEvent(q, Key(SDL_KEYDOWN, SDLK_a), 1080, 1920);
    FeedSdlEvent(q, Key(SDL_KEYUP, SDLK_AC_BACK), 1080, 1920);
    FeedSdlEvent(q, Key(SDL_KEYDOWN, SDLK_CAPSLOCK), 1080, 1920);  // not a key the game knows
    FeedSdlEvent(q, Finger(SDL_FINGERUP, 78, 0.5f, 1.0f), 1080, 1920);
    q.Drain(out);

    // Eleven events go in; the touch's mouse echo and the unknown key are dropped.
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0].type, InputEvent::Type::PointerDown);
    // SDL counts y from the top and the game from the bottom: row 0 of 1920 becomes 1919, and row
    // 1919 becomes 0.
    EXPECT_EQ(out[0].position, Vector2(100, 1919));
    EXPECT_EQ(out[1].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(out[1].position, Vector2(100, 0));
    // The factor of 2 applies to the position but not to the size passed in: x is 10 * 2, and y is
    // counted from 959.
    EXPECT_EQ(out[2].position, Vector2(20, 959 - 20));
    EXPECT_EQ(out[3].pointerId, 0);  // the first finger down is the primary pointer
    // 0.25 of 1080 is 270. A quarter down from the top is three quarters up, 0.75 * 1920 = 1440.
    EXPECT_EQ(out[3].position, Vector2(270, 1440));
    EXPECT_EQ(out[4].pointerId, 1);
    EXPECT_EQ(out[4].position, Vector2(540, 0));
    EXPECT_EQ(out[5].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(out[5].pointerId, 0);
    EXPECT_EQ(out[5].position, Vector2(270, 960));
    EXPECT_EQ(out[6].key, KeyCode::A);
    EXPECT_EQ(out[7].type, InputEvent::Type::KeyUp);
    // The Android back button reads as Escape, so game code handles one key for both.
    EXPECT_EQ(out[7].key, KeyCode::Escape);
    EXPECT_EQ(out[8].type, InputEvent::Type::PointerUp);
    // The second finger keeps its id after the first has lifted; renumbering it to 0 would end the
    // wrong pointer.
    EXPECT_EQ(out[8].pointerId, 1);
}

TEST_F(InputManagerTest, SdlEventsReachInputThroughTheCurrentQueue) {
    Screen::SetSize(1080, 1920);
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 30, 1900), 1920);
    runtime.Tick();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The same flip as above, 1919 - 1900 = 19, this time read through Input after a Tick.
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 19));

    // Losing focus lets go of whatever was held, the release that never comes.
    FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_SPACE), 1920);
    runtime.Tick();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The mouse button and Space are both still down here. The focus event has to release them, or
    // they would read as held for as long as the real releases stay away.
    FeedSdlEvent(focus, 1920);
    runtime.Tick();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
}

// Uses no fixture, so no input manager is set up; the static reads must return idle values and not
// depend on one.
TEST(InputWithoutManager, ReadsAsIdle) {
    Runtime runtime;
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}
