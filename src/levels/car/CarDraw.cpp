/*
 * Turns pointer input into a 3D line that a car can follow. Update casts rays through the pointer,
 * first at the cars and then at the road, and appends the road points to the line; canDrag carries
 * the state from press to release. Each cast overwrites the shared hit, so a result must be used
 * before the next cast. CarController calls Init, sets OnFinishDraw and reads the route through
 * Line().
 */
#include "levels/car/CarDraw.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/input/Input.h"
#include "platform/lines/LineTextures.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

using engine::lines::VectorLine;

// May run twice, early from Init and again in its own turn: textures already set are kept, and the
// cap style is registered again under the same name.
void CarDraw::Awake() {
    if (!capLineTex) capLineTex = engine::lines::LineBodyTexture();
    if (!capTex) capTex = engine::lines::RoundCapTexture();
    RegisterCapStyle();
}

void CarDraw::RegisterCapStyle() {
    VectorLine::SetEndCap(CAP_STYLE, engine::lines::EndCap::Mirror, capLineTex, capTex);
}

void CarDraw::Init(const engine::Color& lineColor) {
    // CarController::Awake calls Init, possibly before this component's own Awake has filled in
    // the textures.
    if (!capLineTex || !capTex) Awake();
    lineColor_ = lineColor;
    if (!VectorLine::FindEndCap(CAP_STYLE)) RegisterCapStyle();
    line = std::make_unique<VectorLine>(LINE_NAME, std::vector<engine::Vector3>{}, capLineTex, capLineWidth,
                                        engine::lines::LineType::Continuous, engine::lines::Joins::Weld);
    line->endPointsUpdate = 2;
    line->Reserve(ROUTE_POINTS);
    line->SetEndCapStyle(CAP_STYLE);
    line->SetLayer(engine::Layers::kDefault);
    line->SetColor(lineColor);
    // Squared once here so that Update needs no square root; a later change of minPixelMove has no
    // effect until the next Init.
    sqrMinPixelMove = minPixelMove * minPixelMove;
}

// Clearing canDrag ends a drag in progress. The line stays null until the next press on this car,
// and a running drive stops when it finds no line.
void CarDraw::Reset() {
    VectorLine::Destroy(line);
    canDrag = false;
}

void CarDraw::OnEnable() {
    if (engine::GameObject* o = line ? line->gameObject() : nullptr) o->SetActive(true);
}

void CarDraw::OnDisable() {
    if (engine::GameObject* o = line ? line->gameObject() : nullptr) o->SetActive(false);
}

void CarDraw::OnDestroy() { VectorLine::Destroy(line); }

bool CarDraw::IsTouching(unsigned layerMask) {
    hit.reset();
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::mousePosition());
    hit = engine::Physics::Raycast(ray.origin, ray.direction, RAY_LENGTH, layerMask);
    return hit.has_value();
}

bool CarDraw::HitThisCar() const {
    return hit && hit->gameObject && hit->gameObject->GetComponentInParent<CarDraw>() == this;
}

void CarDraw::Update() {
    const engine::Vector2 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        // A press the HUD took is not a touch on the road.
        if (engine::Input::IsPointerOverUI(0)) return;
        if (IsTouching(carLayerMask.bits)) {
            // Must be asked before the road cast below, which replaces the car in hit.
            if (!HitThisCar()) return;  // another car's turn
            canDrag = true;
            // A line destroyed by Reset comes back for the next route.
            if (!line) Init(lineColor_);
            line->Clear();
            line->Draw();
        }
        if (IsTouching(roadLayerMask.bits) && line) {
            line->Append(hit->point);
            previousPosition = {pointer.x, pointer.y, 0};
        }
        return;
    }
    if (engine::Input::GetMouseButton(0)) {
        if (!canDrag || !line || !IsTouching(roadLayerMask.bits)) return;
        const engine::Vector2 moved = pointer - engine::Vector2(previousPosition);
        // With a minimum of 5 pixels the limit is 25: a move of (3, 4) gives exactly 25 and adds
        // nothing, (4, 4) gives 32 and adds a point.
        if (glm::dot(moved, moved) > float(sqrMinPixelMove)) {
            previousPosition = {pointer.x, pointer.y, 0};
            line->Append({hit->point.x, hit->point.y + POINT_LIFT, hit->point.z});
            line->Draw3D();
        }
        return;
    }
    if (engine::Input::GetMouseButtonUp(0) && canDrag) {
        canDrag = false;
        // A line that is too short stays visible but starts no drive.
        if (line && line->GetLength() > minLineLength && OnFinishDraw) OnFinishDraw();
    }
}
