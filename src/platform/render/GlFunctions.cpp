#include "platform/render/GlFunctions.h"

#include <SDL2/SDL_video.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/Log.h"

namespace engine::gl {

Api api;

namespace {

std::mutex loadMutex;

void* SdlResolve(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

bool Load(Resolver resolve) {
    if (!resolve) resolve = SdlResolve;
    Api fresh;
    const char* missing = nullptr;
#define LC_GL_RESOLVE(type, name) fresh.name = reinterpret_cast<type>(resolve("gl" #name));
#define LC_GL_REQUIRE(type, name) \
    if (!missing && !fresh.name) missing = "gl" #name;
    LC_GL_REQUIRED(LC_GL_RESOLVE)
    LC_GL_OPTIONAL(LC_GL_RESOLVE)
    LC_GL_REQUIRED(LC_GL_REQUIRE)
#undef LC_GL_REQUIRE
#undef LC_GL_RESOLVE
    if (missing) {
        Log::Error(std::string("GL: the context has no ") + missing + "; no renderer");
        return false;
    }
    // A second window usually resolves the same addresses; the table is only
    // written when something changed (the GL library was loaded anew), so a
    // worker still drawing on an earlier context never sees it being rewritten.
    std::lock_guard lock(loadMutex);
    if (std::memcmp(&fresh, &api, sizeof(Api)) != 0) api = fresh;
    return true;
}

int Version() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major * 10 + minor;
}

bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

}  // namespace engine::gl
