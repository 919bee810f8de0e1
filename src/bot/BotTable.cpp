#include "bot/ColorHouseBot.h"
#include "bot/DropTheBottleBot.h"
#include "bot/LevelBot.h"
#include "bot/PerfectBot.h"
#include "bot/PipeBot.h"
#include "game/LevelMission.h"
#include "levels/colorhouse/ColorHouseController.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/perfect/PerfectController.h"
#include "levels/pipe/PipeController.h"

namespace bot {

const std::vector<BotTableEntry>& BotTable() {
    static const std::vector<BotTableEntry> table = {
        Plays<DropTheBottleController, DropTheBottleBot>(),
        Plays<PipeController, PipeBot>(),
        Plays<PerfectController, PerfectBot>(),
        Plays<ColorHouseController, ColorHouseBot>(),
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
