/*
 * Pairs level controller types with the bots that play them and looks a bot up by the mission's
 * runtime type. BotTable builds its list on the first call and keeps it for the rest of the run,
 * and FindBot walks that list from the top and hands back a pointer into it.
 */
#include "bot/CarDrawingBot.h"
#include "bot/CleanGlassBot.h"
#include "bot/CleanerBot.h"
#include "bot/ColorHouseBot.h"
#include "bot/DropTheBottleBot.h"
#include "bot/GetTheGirlLevelBot.h"
#include "bot/KnifeBot.h"
#include "bot/LevelBot.h"
#include "bot/MaskingBot.h"
#include "bot/PerfectBot.h"
#include "bot/PipeBot.h"
#include "bot/PullThePinBot.h"
#include "bot/SortGroupBot.h"
#include "bot/SortStuffBot.h"
#include "bot/SupermarketBot.h"
#include "game/LevelMission.h"
#include "levels/car/CarDrawingController.h"
#include "levels/cleaner/CleanerController.h"
#include "levels/cleanglass/CleanGlassController.h"
#include "levels/colorhouse/ColorHouseController.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/getthegirl/GetTheGirlController.h"
#include "levels/knife/KnifeLevelController.h"
#include "levels/masking/MaskingLevelController.h"
#include "levels/perfect/PerfectController.h"
#include "levels/pipe/PipeController.h"
#include "levels/pullthepin/PullThePinController.h"
#include "levels/sortgroup/SortGroupController.h"
#include "levels/sortstuff/SortStuffController.h"
#include "levels/supermarket/SuperMarketController.h"

namespace bot {

// Built once, on first use, and returned by const reference. The entries therefore stay put, and a
// pointer taken from FindBot remains good between levels.
const std::vector<BotTableEntry>& BotTable() {
    static const std::vector<BotTableEntry> table = {
        Plays<DropTheBottleController, DropTheBottleBot>(),
        Plays<SuperMarketController, SupermarketBot>(),
        Plays<CarDrawingController, CarDrawingBot>(),
        Plays<SortStuffController, SortStuffBot>(),
        Plays<SortGroupController, SortGroupBot>(),
        Plays<DropTheBottleController, DropTheBottleBot>(),
        Plays<KnifeLevelController, KnifeBot>(),
        Plays<MaskingLevelController, MaskingBot>(),
        Plays<PipeController, PipeBot>(),
        Plays<PerfectController, PerfectBot>(),
        Plays<ColorHouseController, ColorHouseBot>(),
        Plays<CleanerController, CleanerBot>(),
        Plays<CleanGlassController, CleanGlassBot>(),
        Plays<GetTheGirlController, GetTheGirlLevelBot>(),
        Plays<PullThePinController, PullThePinBot>(),
    };
    return table;
}

const BotTableEntry* FindBot(const LevelMission& mission) {
    // The typeid of a reference to a polymorphic object gives its dynamic type. The comparison
    // below is exact, so a class derived from a listed controller is not matched through its base
    // and needs its own row.
    const std::type_index type = typeid(mission);
    for (const auto& entry : BotTable())
        if (entry.controller == type) return &entry;
    // Null means no bot plays this kind of level, so callers have to check for it.
    return nullptr;
}

}  // namespace bot
