/*
 * Turns the queued events of a frame into state that can be polled and into calls on pointer
 * handlers. BeginFrame clears what lasts one frame, drains the queue and applies the events in
 * order. A press is offered down the handler list until one takes it; that owner alone then gets
 * the pointer's moves and release, while an unclaimed pointer goes to the handlers that ask for
 * such. Handlers may be added or removed from inside these calls, so while dispatchDepth_ is above
 * zero the list keeps its size and order, and changes are merged afterwards.
 */
#include "platform/input/InputManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Gestures.h"
#include "platform/input/InputRecording.h"

namespace engine {

InputManager::InputManager() : runtime_(Runtime::Current()) {
    pointers_.reserve(10);
    handlers_.reserve(8);
    draining_.reserve(64);
    runtime_.SetInput(this);
    // The gesture layer is owned here but registered like any other handler, so handlers with a
    // lower priority number get each press before it.
    gestures_ = std::make_unique<Gestures>(*this);
    AddPointerHandler(gestures_.get());
}

InputManager::~InputManager() {
    // Done while the gesture layer is still alive, so that no list entry or pointer owner outlives
    // it.
    RemovePointerHandler(gestures_.get());
    runtime_.SetInput(nullptr);
}

InputManager& InputManager::Current() { return Runtime::Current().Service<InputManager>(); }

InputManager* InputManager::Find() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->FindService<InputManager>() : nullptr;
}

void InputManager::AddPointerHandler(PointerHandler* handler) {
    if (!handler) return;
    const HandlerEntry entry{handler, handler->PointerPriority()};
    // Inserting now would shift the entries that a dispatch loop is walking by index, so the
    // handler waits and first sees events after the outermost dispatch.
    if (dispatchDepth_ > 0) {
        pendingHandlers_.push_back(entry);
        return;
    }
    // upper_bound lands after equal priorities: adding a 0 to the list 0, 100 gives index 1,
    // behind the existing 0.
    const auto at = std::upper_bound(handlers_.begin(), handlers_.end(), entry.priority,
                                     [](int priority, const HandlerEntry& e) { return priority < e.priority; });
    handlers_.insert(at, entry);
}

// Blanks the entry instead of erasing it, so a running dispatch loop keeps its indexes and skips
// the handler. Clearing pending entries and pointer owners as well means a handler destroyed after
// this is not called again; a press it owned carries on as unclaimed.
void InputManager::RemovePointerHandler(PointerHandler* handler) {
    if (!handler) return;
    for (auto& entry : handlers_)
        if (entry.handler == handler) entry.handler = nullptr;
    std::erase_if(pendingHandlers_, [handler](const HandlerEntry& e) { return e.handler == handler; });
    for (auto& p : pointers_)
        if (p.owner == handler) p.owner = nullptr;
    if (dispatchDepth_ == 0) std::erase_if(handlers_, [](const HandlerEntry& e) { return !e.handler; });
}

// Must run at dispatch depth zero; any deeper, AddPointerHandler would only queue the same entries
// again.
void InputManager::MergePendingHandlers() {
    std::erase_if(handlers_, [](const HandlerEntry& e) { return !e.handler; });
    auto pending = std::move(pendingHandlers_);
    pendingHandlers_.clear();
    for (const auto& entry : pending) AddPointerHandler(entry.handler);
}

namespace {
struct DefaultHooks {
    WorldRaycast raycast;
    ScreenToWorld screenToWorld;
    WorldToScreen worldToScreen;
};
// Shared by all managers and built on first use, so the hooks can be set before any manager
// exists.
DefaultHooks& Defaults() {
    static DefaultHooks hooks;
    return hooks;
}
}  // namespace

void InputManager::SetDefaultHooks(WorldRaycast raycast, ScreenToWorld screenToWorld, WorldToScreen worldToScreen) {
    Defaults() = {std::move(raycast), std::move(screenToWorld), std::move(worldToScreen)};
}

std::optional<PickHit> InputManager::Raycast(Vector2 screenPos, unsigned layerMask) const {
    const WorldRaycast& fn = raycast_ ? raycast_ : Defaults().raycast;
    if (!fn) return std::nullopt;
    auto hit = fn(screenPos, layerMask);
    // A hit without an object counts as a miss, so a caller that gets a hit can rely on its
    // gameObject being set.
    if (hit && !hit->gameObject) return std::nullopt;
    return hit;
}

Vector3 InputManager::ScreenToWorldPoint(Vector2 screenPos, const Vector3& depthOf) const {
    const ScreenToWorld& fn = screenToWorld_ ? screenToWorld_ : Defaults().screenToWorld;
    if (fn) return fn(screenPos, depthOf);
    // Warns once per manager, since a drag could ask on every move. The flag is mutable because
    // this method is const.
    if (!warnedScreenToWorld_) {
        warnedScreenToWorld_ = true;
        Log::Warning("Input: no screen-to-world conversion is set; touch points stay where they are asked");
    }
    return depthOf;
}

std::optional<Vector2> InputManager::WorldToScreenPoint(const Vector3& world) const {
    const WorldToScreen& fn = worldToScreen_ ? worldToScreen_ : Defaults().worldToScreen;
    // A missing hook gives the same empty result as a point that cannot be shown, and logs nothing
    // here.
    if (!fn) return std::nullopt;
    return fn(world);
}

void InputManager::BeginFrame() {
    // The flags have to be cleared before the new events set them. The recording gets the whole
    // batch before any of it is applied.
    StartFrame();
    queue_.Drain(draining_);
    InputRecording& recording = InputRecording::Current();
    if (recording.recording() || recording.replaying()) recording.OnFrameInput(Time::frameCount(), draining_);
    for (const auto& e : draining_) Apply(e);
    draining_.clear();
}

void InputManager::StartFrame() {
    // A released pointer stays in the list until the next frame starts, so its up flag and Ended
    // or Canceled phase can be polled and touchCount still includes it.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.held; });
    for (auto& p : pointers_) {
        p.down = p.up = false;
        p.frameDelta = {0, 0};
        p.phase = TouchPhase::Stationary;
    }
    keysDown_.reset();
    keysUp_.reset();
    anyKeyDown_ = false;
    inputString_.clear();
}

void InputManager::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::PointerDown:
            ApplyDown(e.pointerId, e.position);
            break;
        case InputEvent::Type::PointerMove:
            ApplyMove(e.pointerId, e.position);
            break;
        case InputEvent::Type::PointerUp:
            ApplyUp(e.pointerId, e.position, false);
            break;
        case InputEvent::Type::KeyDown:
            if (!Valid(e.key) || keysHeld_[Index(e.key)]) break;  // key repeat is not a new press
            keysHeld_.set(Index(e.key));
            keysDown_.set(Index(e.key));
            anyKeyDown_ = true;
            break;
        case InputEvent::Type::KeyUp:
            // A release without a known press is dropped, so GetKeyUp reports only keys that were
            // held. A key pressed and released within one frame reads as both down and up, but not
            // held.
            if (!Valid(e.key) || !keysHeld_[Index(e.key)]) break;
            keysHeld_.reset(Index(e.key));
            keysUp_.set(Index(e.key));
            break;
        case InputEvent::Type::Text:
            inputString_ += e.text;
            break;
        case InputEvent::Type::CancelAll:
            ApplyCancelAll();
            break;
    }
}

InputManager::Pointer* InputManager::FindPointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

const InputManager::Pointer* InputManager::FindPointer(int id) const {
    for (const auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

PointerEventData InputManager::EventFor(const Pointer& p, Vector2 delta) const {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    e.pressTime = p.pressTime;
    return e;
}

void InputManager::ApplyDown(int id, Vector2 position) {
    Pointer* p = FindPointer(id);
    // The old press ends as canceled at its last position, so its owner gets OnPointerUp before
    // any handler is offered the new press.
    if (p && p->held) ApplyUp(id, p->position, true);  // a lost release: end the old press first
    if (!p) {
        pointers_.emplace_back();
        p = &pointers_.back();
        p->id = id;
    }
    // The reset below would wipe a release from earlier in this frame. Carrying the flag over lets
    // a quick release and press show both PointerUp and PointerDown.
    const bool endedThisFrame = p->up;
    *p = Pointer{};
    p->id = id;
    p->position = p->pressPosition = position;
    p->pressTime = Time::unscaledTime();
    p->held = p->down = true;
    p->up = endedThisFrame;
    if (id == 0) mousePosition_ = position;
    anyKeyDown_ = true;

    const PointerEventData e = EventFor(*p, {0, 0});
    ++dispatchDepth_;
    for (size_t i = 0; i < handlers_.size(); ++i) {
        PointerHandler* h = handlers_[i].handler;
        if (h && h->OnPointerDown(e)) {
            // The handler may have changed things during its call, so the pointer is looked up
            // again by id, and the handler becomes owner only if the press is still held and its
            // entry was not blanked. Either way the press goes no further down the list.
            if (Pointer* still = FindPointer(id); still && still->held && handlers_[i].handler == h) still->owner = h;
            break;
        }
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0) MergePendingHandlers();
}

void InputManager::ApplyMove(int id, Vector2 position) {
    if (id == 0) mousePosition_ = position;
    Pointer* p = FindPointer(id);
    if (!p || !p->held) return;  // hovering: only the position matters
    const Vector2 delta = position - p->position;
    if (delta == Vector2(0, 0)) return;
    p->position = position;
    // Adds up the moves of one frame: going from 10 to 14 to 19 sends handlers deltas of 4 and 5,
    // while polling reads 9.
    p->frameDelta += delta;
    // A pointer pressed in this same frame stays Began, so polling code does not miss the start of
    // the touch.
    if (p->phase != TouchPhase::Began) p->phase = TouchPhase::Moved;

    const PointerEventData e = EventFor(*p, delta);
    ++dispatchDepth_;
    if (p->owner) {
        p->owner->OnPointerMove(e);
    } else {
        for (size_t i = 0; i < handlers_.size(); ++i)
            if (PointerHandler* h = handlers_[i].handler; h && h->WantsUnclaimedPointers()) h->OnPointerMove(e);
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0) MergePendingHandlers();
}

void InputManager::ApplyUp(int id, Vector2 position, bool canceled) {
    Pointer* p = FindPointer(id);
    if (!p || !p->held) return;
    // Handlers see the final position as a move first, so a drag ends where the finger left.
    if (position != p->position) ApplyMove(id, position);
    // The move ran handlers, so the pointer is looked up again and may already have been released.
    p = FindPointer(id);
    if (!p || !p->held) return;
    if (id == 0) mousePosition_ = position;
    // State changes before the handlers run, so one that polls during OnPointerUp sees the pointer
    // as released and unowned. The owner is kept in a local for the call. A canceled press gets
    // the same OnPointerUp; only the touch phase tells it apart.
    p->held = false;
    p->up = true;
    p->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    PointerHandler* owner = p->owner;
    p->owner = nullptr;

    const PointerEventData e = EventFor(*p, {0, 0});
    ++dispatchDepth_;
    if (owner) {
        owner->OnPointerUp(e);
    } else {
        for (size_t i = 0; i < handlers_.size(); ++i)
            if (PointerHandler* h = handlers_[i].handler; h && h->WantsUnclaimedPointers()) h->OnPointerUp(e);
    }
    --dispatchDepth_;
    if (dispatchDepth_ == 0) MergePendingHandlers();
}

void InputManager::ApplyCancelAll() {
    // Goes by index because ApplyUp runs handlers. Released pointers keep their place in the list
    // until the next StartFrame. Passing the pointer's own position avoids an extra move.
    for (size_t i = 0; i < pointers_.size(); ++i)
        if (pointers_[i].held) ApplyUp(pointers_[i].id, pointers_[i].position, true);
    for (int k = 0; k < kKeyCodeCount; ++k) {
        if (!keysHeld_[k]) continue;
        keysHeld_.reset(k);
        keysUp_.set(k);
    }
}

bool InputManager::PointerDown(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->down;
}

bool InputManager::PointerHeld(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->held;
}

bool InputManager::PointerUp(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->up;
}

// Indexes follow the pointer list, including pointers released this frame. They can shift when
// StartFrame drops released ones, so follow a finger by fingerId. A bad index logs an error and
// returns a default Touch, whose phase is Began.
Touch InputManager::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Input.GetTouch: index " + std::to_string(index) + " out of range (touchCount " +
                   std::to_string(touchCount()) + ")");
        return {};
    }
    const Pointer& p = pointers_[static_cast<size_t>(index)];
    Touch t;
    t.fingerId = p.id;
    t.position = p.position;
    t.rawPosition = p.pressPosition;
    t.deltaPosition = p.frameDelta;
    t.phase = p.phase;
    return t;
}

const PointerHandler* InputManager::OwnerOf(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->held ? p->owner : nullptr;
}

// Held pointers count as keys here, just as a pointer press sets anyKeyDown_.
bool InputManager::anyKey() const {
    if (keysHeld_.any()) return true;
    return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.held; });
}

}  // namespace engine
