// The floor for start-up and windowed memory: the game's window and nothing
// else. SDL2 video, the same size, flags and GL 3.3 core attributes as
// GameWindow (so the same driver and GL stack load), one clear, one present,
// then it idles on events until it is closed or gets SIGTERM, as the game does.
// bench_startup spawns it beside the game with tools/firstframe preloaded.
//
// With --draw it also does the least any game must do before its first
// picture: one shader program, textures of the sizes and formats the game's
// first frame samples (a 1024x1024 grey-alpha atlas with its smaller levels,
// two 1024x1024 coverage atlases), one blended triangle with each. A software
// GL builds its shader machinery on that first draw, which a window that only
// clears never pays; the difference between the two floors is the driver's
// price for drawing at all.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void(APIENTRY* ClearColorFn)(GLfloat, GLfloat, GLfloat, GLfloat);
typedef void(APIENTRY* ClearFn)(GLbitfield);

#ifndef GL_RG
#define GL_RG 0x8227
#define GL_RG8 0x822B
#define GL_R8 0x8229
#endif

// The entry points --draw needs, looked up once the context is current.
#define DRAW_FUNCTIONS(X)                                                                               \
    X(GLuint, glCreateShader, (GLenum))                                                                 \
    X(void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                      \
    X(void, glCompileShader, (GLuint))                                                                  \
    X(void, glGetShaderiv, (GLuint, GLenum, GLint*))                                                    \
    X(GLuint, glCreateProgram, (void))                                                                  \
    X(void, glAttachShader, (GLuint, GLuint))                                                           \
    X(void, glLinkProgram, (GLuint))                                                                    \
    X(void, glGetProgramiv, (GLuint, GLenum, GLint*))                                                   \
    X(void, glUseProgram, (GLuint))                                                                     \
    X(void, glGenVertexArrays, (GLsizei, GLuint*))                                                      \
    X(void, glBindVertexArray, (GLuint))                                                                \
    X(void, glGenBuffers, (GLsizei, GLuint*))                                                           \
    X(void, glBindBuffer, (GLenum, GLuint))                                                             \
    X(void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                    \
    X(void, glEnableVertexAttribArray, (GLuint))                                                        \
    X(void, glVertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))            \
    X(void, glGenTextures, (GLsizei, GLuint*))                                                          \
    X(void, glBindTexture, (GLenum, GLuint))                                                            \
    X(void, glTexParameteri, (GLenum, GLenum, GLint))                                                   \
    X(void, glPixelStorei, (GLenum, GLint))                                                             \
    X(void, glTexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    X(void, glEnable, (GLenum))                                                                         \
    X(void, glBlendFunc, (GLenum, GLenum))                                                              \
    X(void, glDrawArrays, (GLenum, GLint, GLsizei))

#define DECLARE(ret, name, args) static ret(APIENTRY* p_##name) args;
DRAW_FUNCTIONS(DECLARE)
#undef DECLARE

static int LoadDrawFunctions(void) {
#define LOAD(ret, name, args)                                              \
    if (!(p_##name = (ret(APIENTRY*) args)SDL_GL_GetProcAddress(#name))) { \
        fprintf(stderr, "bare_window: no %s\n", #name);                    \
        return 0;                                                          \
    }
    DRAW_FUNCTIONS(LOAD)
#undef LOAD
    return 1;
}

static GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = p_glCreateShader(kind);
    GLint ok = 0;
    p_glShaderSource(shader, 1, &source, NULL);
    p_glCompileShader(shader);
    p_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

// A texture of `size` squared texels of `format`, cleared, with its smaller
// levels when `levels`.
static GLuint Texture(int size, GLenum format, int texelBytes, int levels) {
    GLuint texture = 0;
    unsigned char* texels = calloc((size_t)size * (size_t)size, (size_t)texelBytes);
    if (!texels) return 0;
    p_glGenTextures(1, &texture);
    p_glBindTexture(GL_TEXTURE_2D, texture);
    p_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0, s = size; s >= 1 && (level == 0 || levels); ++level, s /= 2)
        p_glTexImage2D(GL_TEXTURE_2D, level, (GLint)format, s, s, 0, format == GL_R8 ? GL_RED : GL_RG, GL_UNSIGNED_BYTE,
                       texels);
    free(texels);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// One program, the three textures, one blended triangle with each.
static int Draw(void) {
    static const char* vertex =
        "#version 330 core\n"
        "layout(location = 0) in vec2 position;\n"
        "out vec2 uv;\n"
        "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position * 0.1, 0.0, 1.0); }\n";
    static const char* fragment =
        "#version 330 core\n"
        "in vec2 uv;\n"
        "uniform sampler2D atlas;\n"
        "out vec4 color;\n"
        "void main() { vec4 t = texture(atlas, uv); color = vec4(t.rrr, t.g + t.r); }\n";
    static const float triangle[] = {-1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 1.0f};
    if (!LoadDrawFunctions()) return 0;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        fprintf(stderr, "bare_window: a shader did not compile\n");
        return 0;
    }
    GLuint program = p_glCreateProgram();
    GLint linked = 0;
    p_glAttachShader(program, vs);
    p_glAttachShader(program, fs);
    p_glLinkProgram(program);
    p_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        fprintf(stderr, "bare_window: the program did not link\n");
        return 0;
    }
    p_glUseProgram(program);
    GLuint vao = 0, vbo = 0;
    p_glGenVertexArrays(1, &vao);
    p_glBindVertexArray(vao);
    p_glGenBuffers(1, &vbo);
    p_glBindBuffer(GL_ARRAY_BUFFER, vbo);
    p_glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)sizeof triangle, triangle, GL_STATIC_DRAW);
    p_glEnableVertexAttribArray(0);
    p_glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, NULL);
    const GLuint textures[] = {Texture(1024, GL_RG8, 2, 1), Texture(1024, GL_R8, 1, 0), Texture(1024, GL_R8, 1, 0)};
    p_glEnable(GL_BLEND);
    p_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = 0; i < sizeof textures / sizeof textures[0]; ++i) {
        if (!textures[i]) return 0;
        p_glBindTexture(GL_TEXTURE_2D, textures[i]);
        p_glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    return 1;
}

int main(int argc, char** argv) {
    const int draw = argc > 1 && strcmp(argv[1], "--draw") == 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bare_window: SDL video unavailable: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("Little Chores", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        fprintf(stderr, "bare_window: cannot create a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        fprintf(stderr, "bare_window: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    ClearColorFn clearColor = (ClearColorFn)SDL_GL_GetProcAddress("glClearColor");
    ClearFn clear = (ClearFn)SDL_GL_GetProcAddress("glClear");
    if (!clearColor || !clear) {
        fprintf(stderr, "bare_window: no glClear\n");
        return 1;
    }
    clearColor(0.2f, 0.3f, 0.4f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (draw && !Draw()) return 1;
    SDL_GL_SwapWindow(window);

    // SDL turns SIGTERM into SDL_QUIT.
    SDL_Event event;
    int running = 1;
    while (running && SDL_WaitEvent(&event))
        if (event.type == SDL_QUIT) running = 0;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
