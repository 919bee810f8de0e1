// The Masked views level type as the template loader knows it.
#include <memory>

#include "levels/masking/CameraMasking.h"
#include "levels/masking/MaskingLevelController.h"
#include "levels/masking/RenderInside.h"
#include "platform/render/Material.h"
#include "platform/resources/ComponentRegistry.h"

void RegisterMasking() {
    using engine::ComponentRegistry;
    // Templates pick a shape by these names. A new DustShape needs an entry here and a case in
    // InShape, which otherwise treats it as a full rectangle.
    ComponentRegistry::RegisterEnum<DustShape>("DustShape", {{"Rectangle", DustShape::Rectangle},
                                                             {"Oval", DustShape::Oval},
                                                             {"Rounded", DustShape::Rounded},
                                                             {"Cloud", DustShape::Cloud}});
    // ScreenRect, rt and the other public play state stay unregistered because the component fills
    // them itself.
    ComponentRegistry::Register<CameraMasking>("CameraMasking")
        .Field("Dust", &CameraMasking::Dust)
        .Property<engine::Material>("EraserMaterial",
                                    [](CameraMasking& c, engine::Material m) {
                                        // The loader hands over a material by value while the
                                        // component holds a shared one, so the setter moves it
                                        // into a new shared object. A null EraserMaterial is
                                        // filled in by Awake.
                                        c.EraserMaterial = std::make_shared<engine::Material>(std::move(m));
                                    })
        .Field("brushSize", &CameraMasking::brushSize);
    // Registered by name alone, with no fields to set.
    ComponentRegistry::Register<RenderInside>("RenderInside");
    // Values are taken as written; winCoverage gets its range check in the controller's Start.
    ComponentRegistry::Register<MaskingLevelController>("MaskingLevelController")
        .Field("LevelQuestion", &MaskingLevelController::LevelQuestion)
        .Field("CameraColor", &MaskingLevelController::CameraColor)
        .Field("masking", &MaskingLevelController::masking)
        .Field("winCoverage", &MaskingLevelController::winCoverage)
        .Field("dustShape", &MaskingLevelController::dustShape)
        .Field("dustColor", &MaskingLevelController::dustColor)
        .Field("cameraPosition", &MaskingLevelController::cameraPosition);
}
