// Loaded with LD_PRELOAD into littlechores: the first SDL_GL_SwapWindow (the
// first frame a player sees) prints "firstframe: presented at <ns>" to stderr,
// the time on CLOCK_MONOTONIC, which the parent that spawned the game also
// reads; then every swap goes on to SDL's own. Nothing else changes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

typedef void (*SwapFn)(void*);

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = 0;
    static int reported = 0;
    if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (!reported) {
        reported = 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        fprintf(stderr, "firstframe: presented at %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fflush(stderr);
    }
}
