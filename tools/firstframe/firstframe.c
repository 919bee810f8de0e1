// Loaded with LD_PRELOAD into littlechores (and into the bare window it is
// measured against): the first SDL_GL_SwapWindow prints
// "firstframe: presented at <ns>" to stderr, the time on CLOCK_MONOTONIC,
// which the parent that spawned the process also reads. The game calls
// lc_firstframe_scene_ready() (found with dlsym, so only when this library is
// there) once its own scene, the level and the HUD, is up; the swap after
// that prints "firstframe: scene presented at <ns>". Every swap goes on to
// SDL's own. With LC_FIRSTFRAME_EXIT set, the process ends right after the
// line it names ("first" or "scene"), for profiling start-up alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);

static int sceneReady = 0;

__attribute__((visibility("default"))) void lc_firstframe_scene_ready(void) { sceneReady = 1; }

static void Report(const char* what, const char* exitName) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(stderr, "firstframe: %spresented at %lld\n", what, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fflush(stderr);
    const char* exitAfter = getenv("LC_FIRSTFRAME_EXIT");
    if (exitAfter && strcmp(exitAfter, exitName) == 0) _exit(0);
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = 0;
    static int reported = 0, sceneReported = 0;
    if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (!reported) {
        reported = 1;
        Report("", "first");
    }
    if (sceneReady && !sceneReported) {
        sceneReported = 1;
        Report("scene ", "scene");
    }
}
