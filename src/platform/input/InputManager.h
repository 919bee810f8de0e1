#pragma once
// The input phase of the frame. Drains the InputQueue, keeps the per-frame
// pointer and key state that the static Input facade reads, and offers every
// pointer event to the registered PointerHandlers in priority order (the UI
// at 0, then world picking and gestures at 100). One per Runtime, as a
// service: InputManager::Current().
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputQueue.h"
#include "platform/input/PointerHandler.h"

namespace engine {

class GameObject;
class Gestures;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// One pointer (a finger, or the mouse as pointer 0) as seen this frame.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 rawPosition{0, 0};    // where the press began
    Vector2 deltaPosition{0, 0};  // movement during this frame
    TouchPhase phase = TouchPhase::Began;
};

// What a world ray under a screen point hit (filled by the physics/camera owner).
struct PickHit {
    Ref<GameObject> gameObject;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
};

// Hooks set by whoever owns the camera and physics. Until they are set,
// picking finds nothing and screen/world conversions log once and fall back.
using WorldRaycast = std::function<std::optional<PickHit>(Vector2 screenPos, unsigned layerMask)>;
// World point under `screenPos` at the camera depth of `depthOf`.
using ScreenToWorld = std::function<Vector3(Vector2 screenPos, const Vector3& depthOf)>;
// Screen point of a world position; empty when it is behind the camera.
using WorldToScreen = std::function<std::optional<Vector2>(const Vector3& world)>;

class InputManager final : public InputSystem {
public:
    InputManager();  // installs itself on Runtime::Current()
    ~InputManager() override;
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // The current runtime's input manager (created on first use).
    static InputManager& Current();
    // Null when the current runtime has none yet (or no runtime runs).
    static InputManager* Find();

    InputQueue& queue() { return queue_; }
    Gestures& gestures() { return *gestures_; }

    void BeginFrame() override;

    // Handlers are not owned; a handler removes itself before it dies.
    // Equal priorities keep registration order.
    void AddPointerHandler(PointerHandler* handler);
    void RemovePointerHandler(PointerHandler* handler);

    // Hooks of this manager; without them the process-wide defaults apply
    // (the app sets those to pick through the main camera and physics).
    void SetWorldRaycast(WorldRaycast fn) { raycast_ = std::move(fn); }
    void SetScreenToWorld(ScreenToWorld fn) { screenToWorld_ = std::move(fn); }
    void SetWorldToScreen(WorldToScreen fn) { worldToScreen_ = std::move(fn); }
    static void SetDefaultHooks(WorldRaycast raycast, ScreenToWorld screenToWorld, WorldToScreen worldToScreen);
    std::optional<PickHit> Raycast(Vector2 screenPos, unsigned layerMask) const;
    Vector3 ScreenToWorldPoint(Vector2 screenPos, const Vector3& depthOf) const;
    std::optional<Vector2> WorldToScreenPoint(const Vector3& world) const;

    // Per-frame state (what Input reads).
    bool PointerDown(int id) const;
    bool PointerHeld(int id) const;
    bool PointerUp(int id) const;
    Vector2 mousePosition() const { return mousePosition_; }
    int touchCount() const { return static_cast<int>(pointers_.size()); }
    Touch GetTouch(int index) const;
    // The handler that took this pointer's current press, if any.
    const PointerHandler* OwnerOf(int id) const;
    bool GetKey(KeyCode key) const { return Valid(key) && keysHeld_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return Valid(key) && keysDown_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return Valid(key) && keysUp_[Index(key)]; }
    bool anyKey() const;
    bool anyKeyDown() const { return anyKeyDown_; }
    const std::string& inputString() const { return inputString_; }

private:
    struct Pointer {
        int id = 0;
        Vector2 position{0, 0};
        Vector2 pressPosition{0, 0};
        Vector2 frameDelta{0, 0};
        float pressTime = 0;
        TouchPhase phase = TouchPhase::Began;
        bool held = false;
        bool down = false;  // this frame
        bool up = false;    // this frame
        PointerHandler* owner = nullptr;
    };
    struct HandlerEntry {
        PointerHandler* handler;
        int priority;
    };

    static bool Valid(KeyCode key) { return key != KeyCode::None && key != KeyCode::Count; }
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }

    void StartFrame();
    void Apply(const InputEvent& e);
    void ApplyDown(int id, Vector2 position);
    void ApplyMove(int id, Vector2 position);
    void ApplyUp(int id, Vector2 position, bool canceled);
    void ApplyCancelAll();
    Pointer* FindPointer(int id);
    const Pointer* FindPointer(int id) const;
    PointerEventData EventFor(const Pointer& p, Vector2 delta) const;
    void MergePendingHandlers();

    Runtime& runtime_;
    InputQueue queue_;
    std::vector<InputEvent> draining_;
    std::vector<Pointer> pointers_;
    std::vector<HandlerEntry> handlers_;
    std::vector<HandlerEntry> pendingHandlers_;
    int dispatchDepth_ = 0;
    Vector2 mousePosition_{0, 0};
    std::bitset<kKeyCodeCount> keysHeld_, keysDown_, keysUp_;
    bool anyKeyDown_ = false;
    std::string inputString_;
    WorldRaycast raycast_;
    ScreenToWorld screenToWorld_;
    WorldToScreen worldToScreen_;
    mutable bool warnedScreenToWorld_ = false;
    std::unique_ptr<Gestures> gestures_;
};

}  // namespace engine
