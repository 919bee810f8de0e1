// Loaded with LD_PRELOAD into littlechores (and into the bare window it is
// measured against): the first SDL_GL_SwapWindow prints
// "firstframe: presented at <ns>" to stderr, the time on CLOCK_MONOTONIC,
// which the parent that spawned the process also reads. The game calls
// lc_firstframe_scene_ready() (found with dlsym, so only when this library is
// there) once its own scene, the level and the HUD, is up; the swap after
// that prints "firstframe: scene presented at <ns>". Then the times between
// swaps are kept: after the first 120 frames of the scene
// "firstframe: first 120 frames p99 <us> median <us>", after 480 more
// "firstframe: steady frames p99 <us> median <us>", so the frames right after
// start-up can be put beside the ones that follow. Every swap goes on to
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

enum { kFirstFrames = 120, kSteadyFrames = 480 };

static int sceneReady = 0;

__attribute__((visibility("default"))) void lc_firstframe_scene_ready(void) { sceneReady = 1; }

static long long Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static int Compare(const void* a, const void* b) {
    const long long x = *(const long long*)a, y = *(const long long*)b;
    return x < y ? -1 : x > y;
}

// p99 and median of `n` frame times in ns, printed in microseconds.
static void ReportFrames(const char* what, long long* frames, int n) {
    qsort(frames, (size_t)n, sizeof *frames, Compare);
    const int p99 = (n * 99 + 99) / 100 - 1;  // the nearest-rank 99th percentile
    fprintf(stderr, "firstframe: %s frames p99 %lld median %lld\n", what, frames[p99] / 1000, frames[n / 2] / 1000);
    fflush(stderr);
}

static void Report(const char* what, const char* exitName) {
    fprintf(stderr, "firstframe: %spresented at %lld\n", what, Now());
    fflush(stderr);
    const char* exitAfter = getenv("LC_FIRSTFRAME_EXIT");
    if (exitAfter && strcmp(exitAfter, exitName) == 0) _exit(0);
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = 0;
    static int reported = 0, sceneReported = 0, frames = 0;
    static long long lastSwap = 0, first[kFirstFrames], steady[kSteadyFrames];
    if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    if (!reported) {
        reported = 1;
        Report("", "first");
    }
    if (sceneReported && frames < kFirstFrames + kSteadyFrames) {
        const long long now = Now();
        if (frames < kFirstFrames)
            first[frames] = now - lastSwap;
        else
            steady[frames - kFirstFrames] = now - lastSwap;
        lastSwap = now;
        if (++frames == kFirstFrames) ReportFrames("first 120", first, kFirstFrames);
        if (frames == kFirstFrames + kSteadyFrames) ReportFrames("steady", steady, kSteadyFrames);
    }
    if (sceneReady && !sceneReported) {
        sceneReported = 1;
        Report("scene ", "scene");
        lastSwap = Now();
    }
}
