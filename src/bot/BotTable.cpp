#include "bot/DropTheBottleBot.h"
#include "bot/KnifeBot.h"
#include "bot/LevelBot.h"
#include "bot/MaskingBot.h"
#include "game/LevelMission.h"
#include "levels/dropthebottle/DropTheBottleController.h"
#include "levels/knife/KnifeLevelController.h"
#include "levels/masking/MaskingLevelController.h"

namespace bot {

const std::vector<BotTableEntry>& BotTable() {
    static const std::vector<BotTableEntry> table = {
        Plays<DropTheBottleController, DropTheBottleBot>(),
        Plays<KnifeLevelController, KnifeBot>(),
        Plays<MaskingLevelController, MaskingBot>(),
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
