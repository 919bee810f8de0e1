#include "bot/DropTheBottleBot.h"
#include "bot/GetTheGirlLevelBot.h"
#include "bot/LevelBot.h"
#include "bot/PullThePinBot.h"
#include "game/LevelMission.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/getthegirl/GetTheGirlController.h"
#include "levels/pullthepin/PullThePinController.h"

namespace bot {

const std::vector<BotTableEntry>& BotTable() {
    static const std::vector<BotTableEntry> table = {
        Plays<DropTheBottleController, DropTheBottleBot>(),
        Plays<GetTheGirlController, GetTheGirlLevelBot>(),
        Plays<PullThePinController, PullThePinBot>(),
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
