#include "bot/Autoplay.h"

#include <cstdio>

#include "platform/app/Application.h"

namespace bot {
void StartAutoplay(int levels, uint32_t seed) {
    (void)seed;
    std::printf("autoplay: no bots are built yet; %d levels not played\n", levels);
    engine::Application::Quit(1);
}
}  // namespace bot
