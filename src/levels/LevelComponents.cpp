// The level pieces and level types as the template loader knows them. Field
// names are the members' own, so a template reads like the class.
#include "game/Boot.h"
#include "levels/car/CarComponents.h"
#include "levels/dropthebottle/BottleController.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/dropthebottle/DropTheBottleKey.h"
#include "levels/shared/BoomObstacle.h"
#include "levels/shared/ChestKey.h"
#include "levels/shared/ClickBubble.h"
#include "levels/shared/CoinController.h"
#include "levels/shared/ColliderTrigger.h"
#include "levels/shared/DragObject.h"
#include "levels/shared/Effect.h"
#include "levels/shared/Emoji.h"
#include "levels/shared/Tags.h"
#include "levels/supermarket/SuperMarketComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// Declared by hand in the global namespace. Inside the unnamed namespace below, each would name a
// new internal function without a definition instead of the one its own source file defines.
void RegisterSortStuff();  // src/levels/sortstuff
void RegisterSortGroup();  // src/levels/sortgroup (beside Sort stuff, whose pieces it shares)
void RegisterKnife();      // levels/knife/KnifeComponents.cpp
void RegisterMasking();    // levels/masking/MaskingComponents.cpp

namespace {

// The strings are the names a template uses, and the compiler cannot check them: renaming a member
// breaks the build here, while changing a string breaks the templates that still use the old one.
// A member without a Field line is not offered by this registration.
void RegisterSharedPieces() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<DragObject>("DragObject");
    ComponentRegistry::Register<ColliderTrigger>("ColliderTrigger");
    ComponentRegistry::Register<CoinController>("CoinController").Field("coinMeshGo", &CoinController::coinMeshGo);
    ComponentRegistry::Register<BoomObstacle>("BoomObstacle")
        .Field("explosionParticle", &BoomObstacle::explosionParticle);
    ComponentRegistry::Register<ChestKey>("ChestKey");
    ComponentRegistry::Register<ClickBubble>("ClickBubble")
        .Field("parent", &ClickBubble::parent)
        .Field("bubble", &ClickBubble::bubble)
        .Field("uiCamera", &ClickBubble::uiCamera);
    // Each pair ties a text to its enumerator, so reordering the enum does not change what a text
    // means; an enumerator added to EmojiType has no text until it gets a pair here.
    ComponentRegistry::RegisterEnum<EmojiType>("EmojiType", {{"Smile", EmojiType::Smile},
                                                             {"Cry", EmojiType::Cry},
                                                             {"Angry", EmojiType::Angry},
                                                             {"Power", EmojiType::Power}});
    // Show and Hide go in through Method, which registers them by name beside the field.
    ComponentRegistry::Register<Emoji>("Emoji")
        .Field("emojies", &Emoji::emojies)
        .Method("Show", &Emoji::Show)
        .Method("Hide", &Emoji::Hide);
    ComponentRegistry::Register<Effect>("Effect")
        .Field("particle", &Effect::particle)
        .Field("install", &Effect::install);
}

// The strings copy the members' spelling, capitals included: LevelQuestion and MoveDirection start
// with one, margin and moveSpeed do not.
void RegisterDropTheBottle() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<DropTheBottleController>("DropTheBottleController")
        .Field("LevelQuestion", &DropTheBottleController::LevelQuestion)
        .Field("CameraColor", &DropTheBottleController::CameraColor)
        .Field("margin", &DropTheBottleController::margin)
        .Field("moveSpeed", &DropTheBottleController::moveSpeed);
    ComponentRegistry::Register<BottleController>("BottleController")
        .Field("rb", &BottleController::rb)
        .Field("bottleBrokenParticle", &BottleController::bottleBrokenParticle)
        .Field("hitBottleParticle", &BottleController::hitBottleParticle)
        .Field("indicator", &BottleController::indicator)
        .Field("MoveDirection", &BottleController::MoveDirection);
    ComponentRegistry::Register<DropTheBottleKey>("DropTheBottleKey");
}

}  // namespace

// These too must stay outside the unnamed namespace to refer to functions defined in other source
// files.
void RegisterPipe();
void RegisterPerfect();
void RegisterColorHouse();
void RegisterCleaner();     // levels/cleaner/CleanerComponents.cpp
void RegisterCleanGlass();  // levels/cleanglass/CleanGlassComponents.cpp
void RegisterGetTheGirl();  // src/levels/getthegirl
void RegisterPullThePin();  // src/levels/pullthepin

// Registers the layer names, then the shared pieces, then one level type after another. A new
// level type has to be called here as well as declared: a declaration without the call still
// builds, but this function then leaves its components unregistered.
void RegisterLevelComponents() {
    Layers::RegisterNames();
    RegisterSharedPieces();
    RegisterDropTheBottle();
    RegisterSuperMarket();
    RegisterCarDrawing();
    RegisterSortStuff();
    RegisterSortGroup();
    RegisterKnife();
    RegisterMasking();
    RegisterPipe();
    RegisterPerfect();
    RegisterColorHouse();
    RegisterCleaner();
    RegisterCleanGlass();
    RegisterGetTheGirl();
    RegisterPullThePin();
}
