// Sort group as the template loader knows it; its items and countdown are
// Sort stuff's, registered there.
#include "levels/sortgroup/SortGroupController.h"
#include "levels/sortstuff/SortingFields.h"

void RegisterSortGroup() {
    using engine::ComponentRegistry;
    auto controller = ComponentRegistry::Register<SortGroupController>("SortGroupController");
    SortingFields(controller)
        .Field("cameraPosition", &SortGroupController::cameraPosition)
        .Field("cameraRotation", &SortGroupController::cameraRotation);
}
