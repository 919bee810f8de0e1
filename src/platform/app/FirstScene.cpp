#include "platform/app/FirstScene.h"

#include <dlfcn.h>

#include <unistd.h>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Milliseconds since the process started, from its start time in /proc
// (clock ticks since boot) and CLOCK_BOOTTIME; -1 when unreadable.
double MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the name may hold spaces and parentheses
    if (close == std::string::npos) return -1;
    unsigned long long startTicks = 0;
    // Field 22 (starttime); the text after ')' begins at field 3.
    const char* p = text.c_str() + close + 1;
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
    }
    if (std::sscanf(p, " %llu", &startTicks) != 1) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(startTicks) / ticks) * 1e3;
}

}  // namespace

void MarkFirstScene() {
    static std::atomic<bool> marked{false};
    if (marked.exchange(true)) return;
    using Ready = void (*)();
    if (auto ready = reinterpret_cast<Ready>(::dlsym(RTLD_DEFAULT, "lc_firstframe_scene_ready"))) ready();
    const double ms = MillisecondsSinceProcessStart();
    Log::Info("Start-up: the level and the HUD are up, " + std::to_string(static_cast<long>(ms)) +
              " ms after the process started");
}

}  // namespace engine
