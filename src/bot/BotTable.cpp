#include "bot/CleanGlassBot.h"
#include "bot/CleanerBot.h"
#include "bot/DropTheBottleBot.h"
#include "bot/LevelBot.h"
#include "game/LevelMission.h"
#include "levels/cleaner/CleanerController.h"
#include "levels/cleanglass/CleanGlassController.h"
#include "levels/dropthebottle/DropTheBottleController.h"

namespace bot {

const std::vector<BotTableEntry>& BotTable() {
    static const std::vector<BotTableEntry> table = {
        Plays<DropTheBottleController, DropTheBottleBot>(),
        Plays<CleanerController, CleanerBot>(),
        Plays<CleanGlassController, CleanGlassBot>(),
    };
    return table;
}

const BotTableEntry* FindBot(const LevelMission& mission) {
    const std::type_index type = typeid(mission);
    for (const auto& entry : BotTable())
        if (entry.controller == type) return &entry;
    return nullptr;
}

}  // namespace bot
