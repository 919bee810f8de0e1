// LeakSanitizer names a leak by the module that made it, but Mesa unloads its
// driver when the last GL context goes, before the leak report at exit: the
// driver's own leftovers then show as "<unknown module>" and no suppression by
// library can match them. Loading the drivers once more, never to be unloaded,
// keeps their names, so lsan.supp can leave out the driver's leftovers and a
// leak of ours in the renderer is still reported.
#include <dlfcn.h>

#include <initializer_list>

namespace {

const bool kDriversKept = [] {
    for (const char* library :
         {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
          "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);  // absent on another machine: nothing to keep
    return true;
}();

}  // namespace
