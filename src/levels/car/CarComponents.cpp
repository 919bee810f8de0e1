// Car drawing as the template loader knows it.
#include "levels/car/CarComponents.h"

#include "levels/car/CarController.h"
#include "levels/car/CarCrashAnim.h"
#include "levels/car/CarDraw.h"
#include "levels/car/CarDrawingController.h"
#include "levels/car/CarDrawingKey.h"
#include "levels/car/CarParkingBay.h"
#include "platform/resources/ComponentRegistry.h"

void RegisterCarDrawing() {
    using engine::ComponentRegistry;
    // LevelQuestion and CameraColor are inherited through LevelMission, not declared in
    // CarDrawingController, yet they are bound through the derived class name.
    ComponentRegistry::Register<CarDrawingController>("CarDrawingController")
        .Field("LevelQuestion", &CarDrawingController::LevelQuestion)
        .Field("CameraColor", &CarDrawingController::CameraColor);
    // carDraw and carCrashAnim are not fields here: CarController::Awake finds them on the car's
    // own object.
    ComponentRegistry::Register<CarController>("CarController")
        .Field("IsGetGoal", &CarController::IsGetGoal)
        .Field("Id", &CarController::Id)
        .Field("LineColor", &CarController::LineColor)
        .Field("moveSpeed", &CarController::moveSpeed)
        .Field("rotateSpeed", &CarController::rotateSpeed)
        .Method("Reset", &CarController::Reset);
    // minPixelMove, minLineLength and capLineWidth are not registered, so this registration leaves
    // them at 5, 0.5 and 30.
    ComponentRegistry::Register<CarDraw>("CarDraw")
        .Field("capLineTex", &CarDraw::capLineTex)
        .Field("capTex", &CarDraw::capTex)
        .Field("roadLayerMask", &CarDraw::roadLayerMask)
        .Field("carLayerMask", &CarDraw::carLayerMask);
    ComponentRegistry::Register<CarCrashAnim>("CarCrashAnim");
    // Id links bay and car: a car with Id 2 needs a bay with Id 2, or the level fails validation.
    ComponentRegistry::Register<CarParkingBay>("CarParkingBay").Field("Id", &CarParkingBay::Id);
    ComponentRegistry::Register<CarDrawingKey>("CarDrawingKey");
}
