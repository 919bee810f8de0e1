/*
 * Builds a small showcase scene and runs it in a window, or saves a screenshot of it.
 * RunRenderDemo sets up the runtime, window and services in that order, then BuildRenderDemoScene
 * fills the world and the HUD. From then on the components do the work: Spinner poses the shapes,
 * TapToRecolor adds a hop on top of that pose, and DemoAnimator drives the ribbon, the timer and
 * the progress bar from the clock. The HUD buttons share one click counter.
 */
#include "platform/app/RenderDemo.h"

#include <cmath>

#include "platform/app/AppLoop.h"
#include "platform/app/EngineServices.h"
#include "platform/app/GameWindow.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Gestures.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace engine {

namespace {
// Turns its object by an angle scaled with the frame time. With a positive bob it also sets the
// position afresh from the one saved in Start, so moves made elsewhere last only until the next
// Update. With bob at 0, as on the star, the position is left alone.
class Spinner : public Component {
public:
    Vector3 degreesPerSecond{0, 60, 0};
    float bob = 0;
    void Start() override { base_ = transform().localPosition(); }
    void Update() override {
        transform().Rotate(degreesPerSecond * Time::deltaTime(), Space::World);
        // Offset from base_, not from the current position, so the bobbing cannot drift. A bob of
        // 0.15 swings 0.15 up and down about every 2.5 seconds.
        if (bob > 0) transform().SetLocalPosition(base_ + Vector3(0, bob * std::sin(Time::time() * 2.5f), 0));
    }

private:
    Vector3 base_{0, 0, 0};
};

// The ribbon waves and the timer ring runs down, to show both moving.
class DemoAnimator : public Component {
public:
    // None of these is owned, and null ones are skipped: the ribbon's instance sets only line, the
    // canvas's only timer and progress.
    LineRenderer* line = nullptr;
    Image* timer = nullptr;
    Slider* progress = nullptr;
    void Update() override {
        const float t = Time::time();
        if (line) {
            line->positions.clear();
            // 41 points make 40 segments, 0.15 apart, from x = -3 to x = 3. The list is cleared
            // first, or it would grow by 41 points every frame.
            for (int i = 0; i <= 40; ++i) {
                const float x = -3.0f + 6.0f * float(i) / 40;
                line->positions.emplace_back(x, 3.6f + 0.35f * std::sin(x * 1.6f + t * 3), 3.5f);
            }
        }
        // One run takes 6 seconds: at t = 1.5 the ring is 0.75 full, and at t = 6 it jumps back to
        // full.
        if (timer) timer->fillAmount = 1 - std::fmod(t / 6, 1.0f);
        if (progress) progress->value = 0.5f + 0.5f * std::sin(t * 0.7f);
    }
};

// A tap on the shape's collider (world picking, behind the UI) gives it the
// next colour of the palette and a hop. The hop is an offset on top of the
// Spinner's pose, which it rewrites every Update.
class TapToRecolor : public Component {
public:
    std::vector<Color> palette;
    void OnPointerDown() override {
        // Also keeps the modulo below from dividing by zero.
        if (palette.empty()) return;
        // Advances before use, so the first tap shows palette[1]; with five colours, index 4 wraps
        // to 0.
        next_ = (next_ + 1) % palette.size();
        if (auto* r = GetComponent<MeshRenderer>()) r->material().color = palette[next_];
        hopUntil_ = Time::time() + 0.35f;
    }
    void LateUpdate() override {
        // The time left runs from 0.35 to 0, which takes the sine through half a wave: no lift at
        // either end and 0.4 at 0.175 seconds. Translate adds to the current position, so this
        // needs a Spinner with a positive bob to reset it each frame; otherwise the lifts would
        // pile up.
        const float left = hopUntil_ - Time::time();
        if (left > 0) transform().Translate(Vector3(0, std::sin(left / 0.35f * 3.14159f) * 0.4f, 0), Space::World);
    }

private:
    size_t next_ = 0;
    float hopUntil_ = 0;
};

const Color kCoral{1.0f, 0.45f, 0.4f, 1};
const Color kSun{1.0f, 0.82f, 0.25f, 1};
const Color kTeal{0.2f, 0.78f, 0.72f, 1};
const Color kGrape{0.62f, 0.45f, 0.95f, 1};
const Color kSky{0.55f, 0.8f, 0.98f, 1};
const Color kGrass{0.55f, 0.86f, 0.5f, 1};

void AddCollider(GameObject& go, PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            go.AddComponent<SphereCollider>();
            break;
        case PrimitiveType::Capsule:
            go.AddComponent<CapsuleCollider>();
            break;
        case PrimitiveType::Cylinder:
            go.AddComponent<CylinderCollider>();
            break;
        // Cubes land here, as would a type added later without a case of its own.
        default:
            go.AddComponent<BoxCollider>();
            break;
    }
}

void BuildWorld() {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = kSky;
    cam->fieldOfView = 55;
    camObj->transform().SetPosition({0, 4.6f, -13});
    camObj->transform().SetEulerAngles({16, 0, 0});

    GameObject* light = GameObject::Create("Sun");
    light->AddComponent<Light>()->intensity = 0.55f;
    light->transform().SetEulerAngles({50, -30, 0});
    RenderSettings::ambientLight = {0.62f, 0.62f, 0.68f, 1};

    CreatePrimitive(PrimitiveType::Plane, "Ground", nullptr, kGrass)->transform().SetLocalScale({2, 1, 2});

    // Two rows, so the four shapes fit a portrait screen.
    struct Item {
        PrimitiveType type;
        Color color;
        Vector3 position;
        float scale;
    };
    // The first two stand at z = -1.5, nearer the camera at z = -13; the other two stand behind
    // them at z = 2 and higher up, so the front row hides less of them.
    const Item items[] = {{PrimitiveType::Cube, kCoral, {-1.6f, 1.0f, -1.5f}, 1.3f},
                          {PrimitiveType::Sphere, kSun, {1.6f, 1.0f, -1.5f}, 1.5f},
                          {PrimitiveType::Cylinder, kTeal, {-1.8f, 1.4f, 2.0f}, 0.8f},
                          {PrimitiveType::Capsule, kGrape, {1.8f, 1.4f, 2.0f}, 0.8f}};
    const std::vector<Color> palette = {kCoral, kSun, kTeal, kGrape, Color::White()};
    for (const Item& it : items) {
        GameObject* go = CreatePrimitive(it.type, {}, nullptr, it.color);
        go->transform().SetPosition(it.position);
        go->transform().SetLocalScale(Vector3(it.scale));
        // The collider is what a press hits, so without it TapToRecolor would not hear of taps.
        AddCollider(*go, it.type);
        auto* s = go->AddComponent<Spinner>();
        s->degreesPerSecond = {it.type == PrimitiveType::Cube ? 30.0f : 0.0f, 50, 0};
        // Must stay above 0 here: the hop in TapToRecolor relies on the Spinner restoring the
        // position.
        s->bob = 0.15f;
        go->AddComponent<TapToRecolor>()->palette = palette;
    }

    GameObject* title = GameObject::Create("Title3D");
    auto* tm = title->AddComponent<TextMesh>();
    tm->text = "Little <color=#FF7A59>Chores</color>";
    tm->fontSize = 48;
    tm->characterSize = 0.016f;
    tm->color = Color::White();
    title->transform().SetPosition({0, 5.0f, 3});

    GameObject* star = GameObject::Create("Star");
    auto* sr = star->AddComponent<SpriteRenderer>();
    sr->shape = Shape::Star;
    sr->color = kSun;
    star->transform().SetPosition({-3.2f, 2.6f, 3});
    star->AddComponent<Spinner>()->degreesPerSecond = {0, 0, 40};

    GameObject* heart = GameObject::Create("Heart");
    auto* hr = heart->AddComponent<SpriteRenderer>();
    hr->shape = Shape::Heart;
    hr->color = kCoral;
    heart->transform().SetPosition({3.2f, 2.6f, 3});

    GameObject* fx = GameObject::Create("Confetti");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->emissionRate = 25;
    ps->startSpeed = 4;
    ps->startLifetime = 1.6f;
    ps->startSize = 0.22f;
    ps->gravityModifier = 0.35f;
    ps->startColor = kSun;
    ps->colorOverLifetimeEnd = {1, 0.5f, 0.8f, 0};
    ps->sizeOverLifetimeEnd = 0.4f;
    ps->bursts.push_back({0, 40});
    ps->randomSeed = 7;
    fx->transform().SetPosition({0, 0.3f, 0.2f});

    GameObject* ribbon = GameObject::Create("Ribbon");
    auto* line = ribbon->AddComponent<LineRenderer>();
    line->startWidth = 0.22f;
    line->endWidth = 0.12f;
    line->startColor = kTeal;
    line->endColor = kGrape;
    // On the same object as the line it points to, so the two live and go together.
    auto* anim = ribbon->AddComponent<DemoAnimator>();
    anim->line = line;
}

void BuildHud() {
    GameObject* canvas = ui::CreateCanvas("Canvas");
    Transform& root = canvas->transform();
    // Top bar.
    Image* bar =
        ui::CreateImage(root, "TopBar", {0.5f, 1}, {0, -90}, {1000, 140}, {1, 1, 1, 0.85f}, Shape::RoundedRectangle);
    bar->cornerRadius = 60;
    ui::CreateImage(bar->transform(), "Coin", {0, 0.5f}, {80, 0}, {96, 96}, kSun, Shape::Coin);
    Text* coins =
        ui::CreateText(bar->transform(), "Coins", "1,250", {0, 0.5f}, {230, 0}, {200, 100}, 56, {0.35f, 0.3f, 0.3f, 1});
    coins->alignment = TextAnchor::MiddleLeft;
    ui::CreateText(bar->transform(), "Level", "LEVEL <color=#FF7A59>7</color>", {0.5f, 0.5f}, {0, 0}, {400, 100}, 60,
                   {0.3f, 0.3f, 0.35f, 1});
    // Set in from the bar's right edge at -70, -155 and -240; steps of 85 leave 9 units between
    // hearts 76 wide.
    for (int i = 0; i < 3; ++i)
        ui::CreateImage(bar->transform(), "Heart" + std::to_string(i), {1, 0.5f}, {-70.0f - 85 * i, 0}, {76, 76},
                        kCoral, Shape::Heart);

    Slider* progress = ui::CreateSlider(root, "Progress", {0.5f, 1}, {0, -210}, {700, 36}, {1, 1, 1, 0.7f}, kTeal);
    progress->interactable = true;

    Image* timer = ui::CreateImage(root, "Timer", {1, 1}, {-110, -330}, {150, 150}, kGrape, Shape::Ring);
    // The fill settings make fillAmount count; DemoAnimator rewrites it every Update.
    timer->type = ImageType::Filled;
    timer->fillMethod = FillMethod::Radial360;
    timer->fillOrigin = 2;
    ui::CreateImage(root, "Smile", {0, 1}, {110, -330}, {150, 150}, kSun, Shape::SmileFace);

    // Bottom: rewards and buttons.
    ui::CreateImage(root, "Chest", {0, 0}, {150, 430}, {190, 190}, {0.85f, 0.55f, 0.3f, 1}, Shape::Chest);
    ui::CreateImage(root, "Gift", {1, 0}, {-150, 430}, {180, 180}, kGrape, Shape::GiftBox);
    ui::CreateImage(root, "Key", {0.5f, 0}, {0, 430}, {160, 160}, kSun, Shape::Key);
    Text* clicks = ui::CreateText(root, "Clicks", "Tap a button!", {0.5f, 0}, {0, 310}, {900, 80}, 48);
    clicks->outlineWidth = 3;
    Button* restart = ui::CreateButton(root, "BtnRestart", "RESTART", {0.5f, 0}, {-240, 160}, {400, 150}, kCoral);
    Button* play = ui::CreateButton(root, "BtnPlay", "PLAY", {0.5f, 0}, {240, 160}, {400, 150}, kTeal);
    Ref<Text> label = clicks;
    // Both handlers copy the shared pointer, so they count together: Play, Restart, Play reads
    // "Play x1", "Restart x2", "Play x3". It outlives this function because the handlers hold it.
    auto counter = std::make_shared<int>(0);
    restart->onClick.Add([label, counter] {
        if (label) label->text = "Restart x" + std::to_string(++*counter);
    });
    play->onClick.Add([label, counter] {
        if (label) label->text = "Play x" + std::to_string(++*counter);
    });
    // The hand lies over the Play button; as a raycast target it could take presses meant for the
    // button.
    ui::CreateImage(play->transform(), "Hand", {0.8f, 0}, {0, -20}, {120, 120}, Color::White(), Shape::Hand)
        ->raycastTarget = false;

    // A second animator, separate from the ribbon's; its line stays null.
    auto* anim = canvas->AddComponent<DemoAnimator>();
    anim->timer = timer;
    anim->progress = progress;
}
}  // namespace

void BuildRenderDemoScene() {
    BuildWorld();
    BuildHud();
}

int RunRenderDemo(const RenderDemoOptions& options) {
    // Declared before the window, so it is destroyed after it: opening the window installs the GL
    // backend in this runtime's render world, and closing it takes the backend out while the GL
    // context still exists.
    Runtime runtime;
    GameWindow window;
    WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    // Asking for a screenshot prefers the offscreen driver, so that path can work with no display.
    wo.preferOffscreen = !options.screenshot.empty();
    if (!window.Open(wo)) {
        Log::Error("Render demo: no window to show it in (with no display: --demo-render --screenshot FILE)");
        return 1;
    }
    // Comes after Open; services already there stay, so the window's GL backend is kept.
    InstallEngineServices();
    BuildRenderDemoScene();
    if (!options.screenshot.empty())
        return AppLoop::RunScreenshot(runtime, window, options.screenshot, options.at) ? 0 : 1;
    return AppLoop::Run(runtime, window);
}

}  // namespace engine
