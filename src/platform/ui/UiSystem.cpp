/*
 * Flattens the active canvases into one list of graphics and serves both drawing and hit tests
 * from it. Refresh sorts the root canvases, and Visit walks each tree, applies layout and appends
 * to elements_; ranges_ records which slice belongs to which canvas. Drawing reads the slices
 * forwards and Raycast reads them backwards, so what is painted last is hit first. The lists hold
 * raw pointers from the latest Refresh, which is why pointer down and up refresh before they cast.
 * Between down and up, presses_ ties a pointer id to the Selectable it went down on.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/InputManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SmallSort.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"

namespace engine {

UiSystem::UiSystem() {
    RenderWorld::Get().SetUiDrawer(this);
    // First in line for every press, so a press on the UI never reaches the world.
    InputManager::Current().AddPointerHandler(this);
    elements_.reserve(256);
}

UiSystem::~UiSystem() {
    // Find instead of Current or Get: at teardown the input manager or render world may already be
    // gone, and then there is nothing to detach from.
    if (InputManager* input = InputManager::Find()) input->RemovePointerHandler(this);
    if (RenderWorld* w = RenderWorld::Find()) w->SetUiDrawer(nullptr);
}

UiSystem& UiSystem::Get() { return Runtime::Current().Service<UiSystem>(); }
UiSystem* UiSystem::Find() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->FindService<UiSystem>() : nullptr;
}

void UiSystem::Register(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

// Ranges index into elements_, and elements_ points at graphics that may be going away with the
// canvas, so both are emptied whole. Until the next Refresh nothing is drawn or hit.
void UiSystem::Unregister(Canvas* canvas) {
    std::erase(canvases_, canvas);
    std::erase_if(roots_, [canvas](Canvas* c) { return c == canvas; });
    std::erase_if(ranges_, [canvas](const CanvasRange& r) { return r.canvas == canvas; });
    elements_.clear();
    ranges_.clear();
}

void UiSystem::Refresh() {
    roots_.clear();
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        // The search starts at the parent because the canvas would otherwise find itself. A nested
        // canvas is laid out and drawn inside its outer one and gets no range of its own.
        const GameObject* parent = c->gameObject().parentObject();
        if (parent && parent->GetComponentInParent<Canvas>()) continue;  // part of an outer canvas
        roots_.push_back(c);
    }
    // World canvases first (under the overlay), then by sorting order.
    StableSortSmall(roots_.begin(), roots_.end(), [](const Canvas* a, const Canvas* b) {
        const bool wa = a->renderMode == RenderMode::WorldSpace, wb = b->renderMode == RenderMode::WorldSpace;
        if (wa != wb) return wa;
        return a->sortingOrder < b->sortingOrder;
    });
    elements_.clear();
    ranges_.clear();
    const float w = float(Screen::width()), h = float(Screen::height());
    for (Canvas* c : roots_) {
        auto* rt = c->GetComponent<RectTransform>();
        if (!rt) rt = c->gameObject().AddComponent<RectTransform>();
        Transform& t = c->transform();
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
            // One canvas unit is scaleFactor pixels; the canvas covers the screen.
            const float s = c->scaleFactor();
            // Example: a 540x960 screen with scale factor 0.5 gives a 1080x1920 root rect, and the
            // local scale of 0.5 brings it back to 540x960 pixels. With the pivot and position at
            // the centre, world units on an overlay are screen pixels, which ScreenToLocal and
            // LocalToScreen rely on.
            rt->pivot = {0.5f, 0.5f};
            rt->SetRootSize({w / s, h / s});
            t.SetPosition({w * 0.5f, h * 0.5f, 0});
            t.SetRotation(math::Identity());
            if (t.lossyScale() != Vector3(s, s, 1)) t.SetLocalScale({s, s, 1});
        } else {
            // A world-space canvas keeps the size and the transform it was given.
            rt->SetRootSize(rt->sizeDelta);
        }
        // The range is half-open, from begin up to but not including the size after the visit. A
        // canvas with no graphics gets an empty range.
        const size_t begin = elements_.size();
        Visit(c->gameObject(), rt->rect(), 1, true);
        ranges_.push_back({c, begin, elements_.size()});
    }
}

// Appends an object before its children, so children paint over their parent and later siblings
// over earlier ones. Alpha and blocks come by value: a group changes them for its own object and
// everything below, but not for siblings.
void UiSystem::Visit(GameObject& object, const Rect& rect, float alpha, bool blocks) {
    // This pass runs to its end before any graphic is stored, so a CanvasGroup counts even when it
    // comes after the graphic in the component list. PreLayout likewise runs before the children
    // are placed.
    for (const auto& comp : object.components()) {
        Component* c = comp.get();
        if (c->isDestroying() || !c->enabled()) continue;
        if (auto* group = CastComponent<CanvasGroup>(c)) {
            // A group of alpha 0.5 inside another of 0.5 gives 0.25; with ignoreParentGroups it
            // gives 0.5.
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
            blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
        } else if (auto* layout = CastComponent<LayoutController>(c)) {
            layout->PreLayout();
        }
    }
    for (const auto& comp : object.components())
        if (auto* g = CastComponent<Graphic>(comp.get()); g && g->isActiveAndEnabled())
            elements_.push_back({g, alpha, blocks});
    for (const auto& child : object.children()) {
        if (!child->activeSelf() || child->isDestroying()) continue;
        // A child without a RectTransform passes its parent's rect on to its own children.
        // Otherwise ApplyLayout has to run before rect() is read, since the grandchildren are
        // placed against the result.
        Rect childRect = rect;
        if (auto* rt = child->GetComponent<RectTransform>()) {
            rt->ApplyLayout(rect);
            childRect = rt->rect();
        }
        Visit(*child, childRect, alpha, blocks);
    }
}

void UiSystem::DrawCanvas(const CanvasRange& range, FrameList& frame, DrawState state) {
    for (size_t i = range.begin; i < range.end; ++i) {
        const Element& e = elements_[i];
        // Fully transparent elements are skipped for drawing only; Raycast does not look at alpha.
        if (e.alpha <= 0) continue;
        Graphic* g = e.graphic;
        const RectTransform* rt = g->rectTransform();
        const Rect rect = rt ? rt->rect() : Rect{};
        UiMesh mesh{frame, g->transform().localToWorldMatrix(), state, e.alpha};
        g->Populate(mesh, rect);
    }
}

void UiSystem::DrawWorld(RenderContext& ctx) {
    for (const CanvasRange& r : ranges_) {
        if (r.canvas->renderMode != RenderMode::WorldSpace) continue;
        // The mask has one bit per layer: layer 5 is drawn only when the camera's mask contains 1
        // << 5 = 32.
        if (!(ctx.camera.cullingMask & (1u << unsigned(r.canvas->gameObject().layer())))) continue;
        DrawCanvas(r, ctx.frame, DrawState::Transparent);
    }
}

void UiSystem::DrawOverlay(FrameList& frame, int, int) {
    for (const CanvasRange& r : ranges_)
        if (r.canvas->renderMode == RenderMode::ScreenSpaceOverlay) DrawCanvas(r, frame, DrawState::Overlay);
}

Canvas* UiSystem::CanvasOf(const GameObject& object) const {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parentObject())
        if (auto* c = o->GetComponent<Canvas>()) found = c;  // the outermost one
    return found;
}

Camera* UiSystem::CameraFor(const Canvas& canvas) const {
    if (canvas.worldCamera) return canvas.worldCamera.get();
    return Camera::main();
}

bool UiSystem::ScreenToLocal(const RectTransform& rt, Vector2 screen, Vector2& local) {
    const Canvas* canvas = CanvasOf(rt.gameObject());
    // The inverse matrix takes world space to the element's local space. On an overlay the screen
    // point already is a world point, so this one multiplication is enough.
    const Matrix4 inv = glm::inverse(rt.transform().localToWorldMatrix());
    if (!canvas || canvas->renderMode == RenderMode::ScreenSpaceOverlay) {
        local = Vector2(inv * Vector4(screen, 0, 1));
        return true;
    }
    const Camera* cam = CameraFor(*canvas);
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(screen);
    // Intersect with the element's plane (its local z = 0).
    const Vector3 o = Vector3(inv * Vector4(ray.origin, 1));
    // A w of 0 keeps the translation out of the direction, while the origin above takes it with a
    // w of 1. If the local origin has z = -10 and the direction z = 2, then t = 5 and the ray
    // meets the plane five directions along.
    const Vector3 d = Vector3(inv * Vector4(ray.direction, 0));
    // A ray parallel to the plane has no single crossing point, and dividing by d.z would blow up.
    // A negative t below means the plane lies behind the ray's start.
    if (std::abs(d.z) < 1e-8f) return false;
    const float t = -o.z / d.z;
    if (t < 0) return false;
    local = Vector2(o + d * t);
    return true;
}

Vector2 UiSystem::LocalToScreen(const RectTransform& rt, Vector2 local) {
    const Vector3 world = Vector3(rt.transform().localToWorldMatrix() * Vector4(local, 0, 1));
    const Canvas* canvas = CanvasOf(rt.gameObject());
    if (!canvas || canvas->renderMode == RenderMode::ScreenSpaceOverlay) return Vector2(world);
    const Camera* cam = CameraFor(*canvas);
    return cam ? Vector2(cam->WorldToScreenPoint(world)) : Vector2(world);
}

Graphic* UiSystem::Raycast(Vector2 screen) {
    for (auto r = ranges_.rbegin(); r != ranges_.rend(); ++r) {
        // Comparing before decrementing keeps the unsigned index from wrapping: begin 0 and end 3
        // visit 2, 1, 0 and stop.
        for (size_t i = r->end; i-- > r->begin;) {
            const Element& e = elements_[i];
            Graphic* g = e.graphic;
            // Active state is checked again because an object can be switched off after the last
            // Refresh.
            if (!e.blocks || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
            const RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            Vector2 local;
            if (ScreenToLocal(*rt, screen, local) && rt->rect().Contains(local)) return g;
        }
    }
    return nullptr;
}

bool UiSystem::OnPointerDown(const PointerEventData& e) {
    Refresh();
    Graphic* hit = Raycast(e.position);
    Selectable* target = nullptr;
    if (hit)
        for (GameObject* o = &hit->gameObject(); o && !target; o = o->parentObject())
            target = o->GetComponent<Selectable>();
    // Comes before the early return, so a press on empty space also takes the focus away and ends
    // the edit.
    if (focused_ && static_cast<Selectable*>(focused_.get()) != target) Focus(nullptr);
    if (!hit) return false;
    // One press per pointer id: a second down without an up replaces the earlier entry.
    std::erase_if(presses_, [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (target && target->IsInteractable()) {
        presses_.push_back({e.pointerId, target});
        target->SetPressed(true);
        target->OnPress(e);
    }
    // Taken even when there is no Selectable or it is not interactable, so a disabled button or a
    // plain panel still shields the world behind it.
    return true;
}

void UiSystem::OnPointerMove(const PointerEventData& e) {
    for (const Press& p : presses_)
        if (p.pointerId == e.pointerId && p.target) p.target->OnDrag(e);
}

void UiSystem::OnPointerUp(const PointerEventData& e) {
    auto it =
        std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (it == presses_.end()) return;
    // The target is copied out and the entry erased before any callback runs, because erase
    // invalidates the iterator and callbacks may lead back into this class.
    Ref<Selectable> target = it->target;
    presses_.erase(it);
    if (!target) return;
    Refresh();
    const Graphic* hit = Raycast(e.position);
    bool over = false;
    // Counts as over when the hit object is the target or lies below it in the tree. Something
    // else covering the target at release makes this false.
    for (const GameObject* o = hit ? &hit->gameObject() : nullptr; o && !over; o = o->parentObject())
        over = o == &target->gameObject();
    target->SetPressed(false);
    target->OnRelease(e, over && target->IsInteractable());
}

void UiSystem::PrepareFrame() {
    const InputManager* input = InputManager::Find();
    // Text goes in before Backspace and Return are applied, so characters typed in the same frame
    // as Return are part of what is submitted. Refresh follows, so the layout sees the edited
    // text.
    if (input && focusedField()) {
        if (!input->inputString().empty()) InsertText(input->inputString());
        if (input->GetKeyDown(KeyCode::Backspace)) Backspace();
        if (input->GetKeyDown(KeyCode::Return)) Submit();
    }
    Refresh();
}

InputField* UiSystem::focusedField() const { return focused_.get(); }

void UiSystem::Focus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // Switched before the old field is notified, so an onEndEdit handler that asks for
    // focusedField() gets the new one.
    focused_ = field;
    if (old) {
        old->focused_ = false;
        old->Notify(old->onEndEdit);
    }
    if (field) field->focused_ = true;
}

void UiSystem::InsertText(std::string_view utf8) {
    if (InputField* f = focusedField()) f->InsertText(utf8);
}
void UiSystem::Backspace() {
    if (InputField* f = focusedField()) f->Backspace();
}
void UiSystem::Submit() {
    if (InputField* f = focusedField()) f->Submit();
}

}  // namespace engine
