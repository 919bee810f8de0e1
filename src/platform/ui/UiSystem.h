#pragma once
// The UI's frame work, one per Runtime (a service): lays out every canvas
// (parents first), keeps the draw order, draws into the render world's
// overlay and camera passes, answers hit tests, and owns presses as the
// highest-priority PointerHandler of the runtime's InputManager (it registers
// itself): a press on a raycast target is taken and never reaches the world
// picking and gestures behind it; a button clicks on release over itself.
#include <string_view>
#include <vector>

#include "platform/input/PointerHandler.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Selectable;
class InputField;

class UiSystem final : public UiDrawer, public PointerHandler {
public:
    UiSystem();
    ~UiSystem() override;
    static UiSystem& Get();
    static UiSystem* Find();

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

    // Lays out all canvases and rebuilds the draw and hit order.
    void Refresh();
    // The topmost raycast target under a screen point (pixels, origin
    // bottom-left) on a canvas group that blocks raycasts; null when none.
    Graphic* Raycast(Vector2 screen);
    bool IsPointerOverUi(Vector2 screen) { return Raycast(screen) != nullptr; }
    // A screen point in an element's local space (through its canvas' camera
    // for world-space canvases). False when it cannot be mapped.
    bool ScreenToLocal(const RectTransform& rt, Vector2 screen, Vector2& local);
    // Screen position of a point in an element's local space.
    Vector2 LocalToScreen(const RectTransform& rt, Vector2 local);

    // PointerHandler
    int PointerPriority() const override { return 0; }
    bool OnPointerDown(const PointerEventData& e) override;
    void OnPointerMove(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    // Text entry for the focused input field. Each frame the UI applies what
    // the input queue brought (typed text, Backspace, Return), whichever
    // source fed it: the window, a test or a bot.
    InputField* focusedField() const;
    void Focus(InputField* field);
    bool wantsTextInput() const { return focusedField() != nullptr; }
    void InsertText(std::string_view utf8);
    void Backspace();
    void Submit();

    // UiDrawer: typed text of this frame goes to the focused field, then layout.
    void PrepareFrame() override;
    void DrawWorld(RenderContext& ctx) override;
    void DrawOverlay(FrameList& frame, int screenWidth, int screenHeight) override;

private:
    struct Element {
        Graphic* graphic;
        float alpha;
        bool blocks;
    };
    struct CanvasRange {
        Canvas* canvas;
        size_t begin, end;
    };
    struct Press {
        int pointerId;
        Ref<Selectable> target;
    };
    void Visit(GameObject& object, const Rect& rect, float alpha, bool blocks);
    void DrawCanvas(const CanvasRange& range, FrameList& frame, DrawState state);
    Canvas* CanvasOf(const GameObject& object) const;
    Camera* CameraFor(const Canvas& canvas) const;

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<Element> elements_;
    std::vector<CanvasRange> ranges_;
    std::vector<Press> presses_;
    Ref<InputField> focused_;
};

}  // namespace engine
