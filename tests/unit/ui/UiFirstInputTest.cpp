// The press path as the running game has it: one input queue, the UI first,
// then world picking through the main camera and physics (OnPointerDown and
// the gesture layer), and buttons clicked by path.
#include <gtest/gtest.h>

#include "platform/app/EngineServices.h"
#include "platform/app/ResetForTests.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTestDriver.h"

namespace {

using namespace engine;

class PressCounter : public Component {
public:
    int presses = 0;
    void OnPointerDown() override { ++presses; }
};

// A bot's click from inside the running loop.
class Clicker : public Component {
public:
    std::string path;
    void Start() override { StartRoutine(UiTestDriver::ClickRoutine(path)); }
};

struct UiFirst : ::testing::Test {
    Runtime runtime;
    InputDriver input{runtime};
    Camera* camera = nullptr;

    UiFirst() {
        ResetEngineForTests();
        InstallEngineServices();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -10});
    }

    PressCounter* Cube(const std::string& name, Vector3 at) {
        GameObject* o = CreatePrimitive(PrimitiveType::Cube, name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>();
        return o->AddComponent<PressCounter>();
    }
    Vector2 ScreenOf(const Vector3& world) const { return Vector2(camera->WorldToScreenPoint(world)); }
};

TEST_F(UiFirst, ABlockingMaskSwallowsThePressAndOnlyItsGroupOrFlagLetsItThrough) {
    PressCounter* cube = Cube("Cube", {0, 0, 0});
    GameObject* canvas = ui::CreateCanvas("Canvas");
    Button* button =
        ui::CreateButton(canvas->transform(), "BtnPlay", "PLAY", {0.5f, 0.5f}, {0, 0}, {400, 150}, Color::White());
    // A dimmed full-screen mask after the button: drawn over it, hit before it.
    Image* mask = ui::CreateImage(canvas->transform(), "Mask", {0, 0}, {0, 0}, {0, 0}, {0, 0, 0, 0.5f});
    mask->GetComponent<RectTransform>()->SetStretch();
    auto* group = mask->gameObject().AddComponent<CanvasGroup>();
    int clicks = 0;
    Connection c = button->onClick.Connect([&] { ++clicks; });
    int touches = 0;
    Connection t = Gestures::Current().onTouchStart.Connect([&](const Gesture&) { ++touches; });
    runtime.RunFrames(1);

    const Vector2 centre = ScreenOf({0, 0, 0});  // the cube and the button both lie under it
    input.Hold(centre, 0);
    EXPECT_EQ(cube->presses, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(touches, 0) << "a press the UI took reached the gesture layer";

    // The press is on the UI while it is held.
    InputQueue::Current().Press(centre);
    runtime.Tick();
    EXPECT_TRUE(Input::IsPointerOverUI());
    InputQueue::Current().Release(centre);
    runtime.Tick();

    struct Case {
        const char* what;
        bool groupBlocks, maskIsTarget;
    };
    for (const Case& k : {Case{"group does not block", false, true}, Case{"mask is no raycast target", true, false}}) {
        SCOPED_TRACE(k.what);
        group->blocksRaycasts = k.groupBlocks;
        mask->raycastTarget = k.maskIsTarget;
        const int before = clicks;
        input.Tap(centre);
        EXPECT_EQ(clicks, before + 1) << "the button below the mask gets the press";
        EXPECT_EQ(cube->presses, 0) << "and the world still does not";
    }

    // With no UI under it, the same press goes to the world.
    button->gameObject().SetActive(false);
    input.Tap(centre);
    EXPECT_EQ(cube->presses, 1);
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(UiFirst, ClickByPathFollowsInteractableFlagsAndGroups) {
    GameObject* canvas = ui::CreateCanvas("Canvas");
    GameObject* panel = ui::CreateRect(canvas->transform(), "Panel", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    Button* ok =
        ui::CreateButton(panel->transform(), "BtnOk", "OK", {0.5f, 0.5f}, {0, -200}, {300, 120}, Color::White());
    int clicks = 0;
    Connection c = ok->onClick.Connect([&] { ++clicks; });
    runtime.RunFrames(1);

    EXPECT_TRUE(UiTestDriver::Click("Canvas/Panel/BtnOk"));
    EXPECT_EQ(clicks, 1);

    ok->interactable = false;
    EXPECT_FALSE(UiTestDriver::Click("Canvas/Panel/BtnOk"));
    ok->interactable = true;

    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(UiTestDriver::Click("Canvas/Panel/BtnOk"));
    group->interactable = true;
    EXPECT_EQ(clicks, 1);

    LogCapture log;
    EXPECT_FALSE(UiTestDriver::Click("Canvas/Panel/BtnMissing"));
    EXPECT_TRUE(log.Contains("Canvas/Panel/BtnMissing"));

    // Through the input queue: a press that leaves the button before the
    // release is no click; one released on it is.
    const Vector2 at = *UiTestDriver::ScreenPoint("Canvas/Panel/BtnOk");
    input.Drag(at, at + Vector2(0, 400), 4);
    EXPECT_EQ(clicks, 1);
    input.Tap(at);
    EXPECT_EQ(clicks, 2);

    // The queued forms, for tests and for bots inside the loop.
    EXPECT_TRUE(UiTestDriver::ClickThroughInput("Canvas/Panel/BtnOk"));
    GameObject::Create("Bot")->AddComponent<Clicker>()->path = "Canvas/Panel/BtnOk";
    runtime.RunFrames(4);
    EXPECT_EQ(clicks, 4);
    ui::CreateImage(canvas->transform(), "Popup", {0.5f, 0.5f}, {0, 0}, {1080, 1920}, Color::White());
    EXPECT_FALSE(UiTestDriver::ClickThroughInput("Canvas/Panel/BtnOk")) << "the popup above takes the press";
    EXPECT_EQ(clicks, 4);
}

TEST_F(UiFirst, AWorldSpaceCanvasIsHitWhereTheCameraShowsIt) {
    GameObject* canvas = ui::CreateCanvas("Sign");
    canvas->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    canvas->GetComponent<RectTransform>()->sizeDelta = {400, 200};
    canvas->transform().SetPosition({3, 1, 5});
    canvas->transform().SetEulerAngles({0, 30, 0});     // turned away a little
    canvas->transform().SetLocalScale(Vector3(0.01f));  // 4 by 2 world units
    Button* button = ui::CreateButton(canvas->transform(), "BtnGo", "GO", {0, 0}, {100, 100}, {200, 200},
                                      Color::White());  // the left half
    int clicks = 0;
    Connection c = button->onClick.Connect([&] { ++clicks; });
    runtime.RunFrames(1);

    const Matrix4& m = canvas->transform().localToWorldMatrix();
    auto screenAt = [&](float x, float y) { return ScreenOf(Vector3(m * Vector4(x, y, 0, 1))); };
    input.Tap(screenAt(-100, 0));  // the button's centre, in canvas units from the canvas centre
    EXPECT_EQ(clicks, 1);
    input.Tap(screenAt(100, 0));     // the right half: the canvas, no button
    input.Tap(screenAt(-100, 150));  // above the sign
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFirst, TypedTextFromTheQueueGoesToTheFocusedField) {
    GameObject* canvas = ui::CreateCanvas("Canvas");
    Image* box = ui::CreateImage(canvas->transform(), "Price", {0.5f, 0.5f}, {0, 0}, {400, 120}, Color::White());
    auto* field = box->gameObject().AddComponent<InputField>();
    field->contentType = ContentType::IntegerNumber;
    std::string ended;
    Connection c = field->onEndEdit.Connect([&](const std::string& text) { ended = text; });
    runtime.RunFrames(1);
    InputQueue& queue = InputQueue::Current();

    queue.Text("7");  // nothing has focus: dropped
    runtime.Tick();
    EXPECT_EQ(field->text, "");

    input.Tap(*UiTestDriver::ScreenPoint("Canvas/Price"));
    ASSERT_TRUE(field->isFocused());
    queue.Text("1a2");  // the letter is not a digit
    runtime.Tick();
    input.PressKey(KeyCode::Backspace);
    queue.Text("5");
    runtime.Tick();
    EXPECT_EQ(field->text, "15");
    input.PressKey(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "15");
}

TEST_F(UiFirst, PressesPickTheColliderUnderThemThroughTheMainCamera) {
    PressCounter* left = Cube("Left", {-2, 0, 0});
    PressCounter* right = Cube("Right", {2, 0, 0});
    PressCounter* hidden = Cube("Hidden", {0, 3, 0});
    hidden->gameObject().SetLayer(Layers::kIgnoreRaycast);
    runtime.RunFrames(1);

    input.Tap(ScreenOf({2, 0, 0}));
    EXPECT_EQ(right->presses, 1);
    EXPECT_EQ(left->presses, 0);

    input.Tap(ScreenOf({0, 0, 0}));  // between the two: nothing
    input.Tap(ScreenOf({0, 3, 0}));  // a layer that presses do not see
    EXPECT_EQ(left->presses + right->presses + hidden->presses, 1);

    // Named objects are tapped where the camera shows them.
    EXPECT_TRUE(input.TapObject("Left"));
    EXPECT_EQ(left->presses, 1);

    // A camera that does not draw a layer does not pick it either.
    camera->cullingMask = ~(1u << Layers::kDefault);
    input.Tap(ScreenOf({2, 0, 0}));
    EXPECT_EQ(right->presses, 1);
}

TEST_F(UiFirst, ADragKeepsTheObjectPickedWhereItBeganAndMapsTheFingerToItsDepth) {
    Cube("Grabbed", {-2, 0, 4});
    Cube("Other", {2, 0, 4});
    std::vector<std::string> events;
    Gesture last;
    auto record = [&](const char* kind) {
        return [&, kind](const Gesture& g) {
            events.push_back(std::string(kind) + ":" + (g.pickedObject ? g.pickedObject->name() : "-"));
            last = g;
        };
    };
    Gestures& gestures = Gestures::Current();
    Connection a = gestures.onDragStart.Connect(record("DragStart"));
    Connection b = gestures.onDragEnd.Connect(record("DragEnd"));
    Connection s = gestures.onSwipeEnd.Connect(record("SwipeEnd"));
    runtime.RunFrames(1);

    const Vector2 from = ScreenOf({-2, 0, 4}), to = ScreenOf({2, 0, 4});
    input.Drag(from, to, 6);
    ASSERT_EQ(events, (std::vector<std::string>{"DragStart:Grabbed", "DragEnd:Grabbed"}));
    // Where the finger left, at the depth of the grabbed object: the other cube's centre.
    const Vector3 world = last.GetTouchToWorldPoint({-2, 0, 4});
    EXPECT_NEAR(world.x, 2, 1e-3f);
    EXPECT_NEAR(world.y, 0, 1e-3f);
    EXPECT_NEAR(world.z, 4, 1e-3f);

    // Begun over nothing: a swipe, with no drag events.
    events.clear();
    input.Drag(ScreenOf({0, 3, 4}), ScreenOf({0, 6, 4}), 6);
    EXPECT_EQ(events, (std::vector<std::string>{"SwipeEnd:-"}));
    EXPECT_EQ(last.swipe, SwipeDirection::Up);
}

}  // namespace
