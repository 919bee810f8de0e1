#pragma once
// The moment the player's first real screen is up: the level and the HUD,
// not the loading overlay before them. The game flow calls MarkFirstScene()
// once both exist; the next presented frame is the one start-up is measured
// to (tools/firstframe, preloaded by bench/startup.cpp, hears of it through
// its lc_firstframe_scene_ready entry when it is there). Also logged, with
// the time since the process started.
namespace engine {

// Only the first call counts.
void MarkFirstScene();

}  // namespace engine
