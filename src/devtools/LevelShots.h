#pragma once
// --shots PREFIX: two pictures of the first level a run plays, for the
// designer's gallery: PREFIX_start.png one second after the level is up, and
// PREFIX_won.png in the frame it is won (the bot playing it).
#include <filesystem>

#include "platform/core/Component.h"

namespace devtools {

class LevelShots : public engine::Component {
public:
    std::filesystem::path prefix;
    static constexpr float START_DELAY = 1.0f;

    void Start() override { StartRoutine(Run()); }

private:
    engine::Routine Run();
};

// Adds the shooter to the scene.
void StartLevelShots(const std::filesystem::path& prefix);

}  // namespace devtools
