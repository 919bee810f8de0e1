// littlechores: command line, backend choice, the loop.
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    engine::Runtime runtime;
    runtime.RunFrames(1);
    std::puts("littlechores: engine core only");
    return 0;
}
