// Color house as the template loader knows it.
#include "levels/colorhouse/ColorHouseController.h"
#include "levels/colorhouse/ColorHousePaintable.h"
#include "levels/colorhouse/ColorHouseSide.h"
#include "platform/resources/ComponentRegistry.h"

// Ties the template names of the Color house to its controller, walls and cells. The order of
// "sides" matters: the controller starts at the first entry and works towards the last, which wins
// the level. A cell's X and Y are compared exactly with the roller's local position, which moves
// in steps of 1, so they must lie on the same grid as the wall's PaintBrushPosition.
void RegisterColorHouse() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ColorHouseController>("ColorHouseController")
        .Field("LevelQuestion", &ColorHouseController::LevelQuestion)
        .Field("CameraColor", &ColorHouseController::CameraColor)
        .Field("paintCellDuration", &ColorHouseController::paintCellDuration)
        .Field("paintBrush", &ColorHouseController::paintBrush)
        .Field("paintColor", &ColorHouseController::paintColor)
        .Field("rotateGo", &ColorHouseController::rotateGo)
        .Field("rotateRoundsWhenWin", &ColorHouseController::rotateRoundsWhenWin)
        .Field("sides", &ColorHouseController::sides);
    ComponentRegistry::Register<ColorHouseSide>("ColorHouseSide")
        .Field("PaintBrushPosition", &ColorHouseSide::PaintBrushPosition)
        .Field("Rotation", &ColorHouseSide::Rotation);
    ComponentRegistry::Register<ColorHousePaintable>("ColorHousePaintable")
        .Field("X", &ColorHousePaintable::X)
        .Field("Y", &ColorHousePaintable::Y);
}
