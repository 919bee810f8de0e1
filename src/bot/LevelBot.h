#pragma once
// What autoplay needs of a bot: take a level, play it through the input queue
// until the director takes it back. One bot component per level type lives on
// the director's object and plays every level of its type in turn.
#include <functional>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"

class LevelMission;

namespace bot {

class LevelBot : public engine::Component {
public:
    // The level is in READY and waits for its first action.
    virtual void Play(LevelMission& mission) = 0;
    // The level has reported its result (or the run gave up on it).
    virtual void Stop() = 0;
};

struct BotTableEntry {
    std::type_index controller;
    std::function<LevelBot*(engine::GameObject&)> add;
};

template <typename Controller, typename Bot>
BotTableEntry Plays() {
    return {typeid(Controller), [](engine::GameObject& host) -> LevelBot* { return host.AddComponent<Bot>(); }};
}

// Every level type with a bot: one line each, in BotTable.cpp.
const std::vector<BotTableEntry>& BotTable();
const BotTableEntry* FindBot(const LevelMission& mission);

}  // namespace bot
