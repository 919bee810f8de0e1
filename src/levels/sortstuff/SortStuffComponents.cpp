// Sort stuff as the template loader knows it.
#include "levels/sortstuff/SortStuffDragable.h"
#include "levels/sortstuff/SortStuffTimer.h"
#include "levels/sortstuff/SortingFields.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/ui/Text.h"

void RegisterSortStuff() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<SortStuffTimer>("SortStuffTimer").Field("txtTimer", &SortStuffTimer::txtTimer);
    ComponentRegistry::Register<SortStuffDragable>("SortStuffDragable").Field("ItemId", &SortStuffDragable::ItemId);
    // Held in a named variable because SortingFields takes the builder by non-const reference and
    // adds the shared fields to it. items is not among them, since Awake collects it from the
    // children.
    auto controller = ComponentRegistry::Register<SortStuffController>("SortStuffController");
    SortingFields(controller);
}
