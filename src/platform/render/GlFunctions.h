// The GL entry points the engine calls, as pointers resolved through SDL once a
// context is current. GL 3.3 core and GLES 3.0 share every one of them, so one
// table serves both. Call sites keep the usual names: each is a macro over its
// pointer.
#pragma once

#if defined(__gl_h_) || defined(__GL_H__) || defined(__gl3_h_)
#error "platform/render/GlFunctions.h replaces the system GL headers: include it instead"
#endif
#include <GL/glcorearb.h>

// Entries a context of either kind must have.
#define LC_GL_REQUIRED(X)                                        \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)               \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)             \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)         \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)     \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLFINISHPROC, Finish)                                   \
    X(PFNGLFLUSHPROC, Flush)                                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)               \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETSTRINGIPROC, GetStringi)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)         \
    X(PFNGLSCISSORPROC, Scissor)                                 \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVIEWPORTPROC, Viewport)

// Entries the backend uses only where the context reports them.
#define LC_GL_OPTIONAL(X) X(PFNGLTEXSTORAGE2DPROC, TexStorage2D)

namespace engine::gl {

// Load builds a second table and compares the two with memcmp, which works because each member is
// a plain function pointer. A member of another size could bring padding bytes, and equal tables
// might then compare as different and be rewritten under a drawing worker.
struct Api {
// Turns a list entry into a member, so X(PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear =
// nullptr;". The null start is why a gl call made before the first successful Load jumps through a
// null pointer.
#define LC_GL_MEMBER(type, name) type name = nullptr;
    // An entry added to a list gets its member here and its lookup in Load, and a required one its
    // check as well. The gl macro further down is the one piece that has to be added by hand.
    LC_GL_REQUIRED(LC_GL_MEMBER)
    LC_GL_OPTIONAL(LC_GL_MEMBER)
#undef LC_GL_MEMBER
};

// The table every macro below calls through. Empty until the first Load.
extern Api api;

using Resolver = void* (*)(const char* name);

// Fills the table for the context current on this thread (SDL_GL_GetProcAddress
// unless told otherwise). When a required entry point is missing it logs one
// error naming it, leaves the table as it was and returns false: the caller
// then has no backend rather than a null to call.
bool Load(Resolver resolve = nullptr);

// The current context's version as major * 10 + minor (33, 30, 46).
int Version();

// Whether the current context lists the extension (glGetStringi, GL 3 style).
bool HasExtension(const char* name);

}  // namespace engine::gl

// These macros take no parameters, so a name works both as a call and as a plain pointer that can
// be tested for null. The leading :: makes them resolve the same from inside any namespace. They
// stand after the GL header is included, so that its own declarations are not rewritten.
#define glActiveTexture ::engine::gl::api.ActiveTexture
#define glAttachShader ::engine::gl::api.AttachShader
#define glBindBuffer ::engine::gl::api.BindBuffer
#define glBindFramebuffer ::engine::gl::api.BindFramebuffer
#define glBindRenderbuffer ::engine::gl::api.BindRenderbuffer
#define glBindTexture ::engine::gl::api.BindTexture
// A core profile context has no usable default vertex array: attribute setup and draws need a
// generated one bound. The bound array also remembers the element buffer, so binding another index
// buffer changes whichever array is current.
#define glBindVertexArray ::engine::gl::api.BindVertexArray
#define glBlendFuncSeparate ::engine::gl::api.BlendFuncSeparate
// Gives the bound buffer a new store, so it can grow a buffer or drop old contents that the GPU
// may still be reading. glBufferSubData only writes inside the store that exists and fails when
// the range runs past its end.
#define glBufferData ::engine::gl::api.BufferData
#define glBufferSubData ::engine::gl::api.BufferSubData
#define glCheckFramebufferStatus ::engine::gl::api.CheckFramebufferStatus
// Clearing ignores the viewport but obeys the scissor box and the depth mask. With depth writes
// off, a depth clear leaves the old depth in place.
#define glClear ::engine::gl::api.Clear
#define glClearColor ::engine::gl::api.ClearColor
#define glCompileShader ::engine::gl::api.CompileShader
#define glCreateProgram ::engine::gl::api.CreateProgram
#define glCreateShader ::engine::gl::api.CreateShader
// The delete calls act on the context current on the calling thread, so objects have to be
// released while their own context, or one sharing with it, is current. A name of 0 is ignored.
#define glDeleteBuffers ::engine::gl::api.DeleteBuffers
#define glDeleteFramebuffers ::engine::gl::api.DeleteFramebuffers
#define glDeleteProgram ::engine::gl::api.DeleteProgram
#define glDeleteRenderbuffers ::engine::gl::api.DeleteRenderbuffers
#define glDeleteShader ::engine::gl::api.DeleteShader
#define glDeleteTextures ::engine::gl::api.DeleteTextures
#define glDeleteVertexArrays ::engine::gl::api.DeleteVertexArrays
#define glDepthMask ::engine::gl::api.DepthMask
#define glDisable ::engine::gl::api.Disable
#define glDrawArrays ::engine::gl::api.DrawArrays
// With an element buffer bound, the index argument is a byte offset into it and not a pointer or
// an index count: starting at the 6th 32-bit index means passing 24.
#define glDrawElementsInstanced ::engine::gl::api.DrawElementsInstanced
#define glEnable ::engine::gl::api.Enable
#define glEnableVertexAttribArray ::engine::gl::api.EnableVertexAttribArray
#define glFinish ::engine::gl::api.Finish
#define glFlush ::engine::gl::api.Flush
#define glFramebufferRenderbuffer ::engine::gl::api.FramebufferRenderbuffer
#define glFramebufferTexture2D ::engine::gl::api.FramebufferTexture2D
#define glGenBuffers ::engine::gl::api.GenBuffers
#define glGenFramebuffers ::engine::gl::api.GenFramebuffers
#define glGenRenderbuffers ::engine::gl::api.GenRenderbuffers
#define glGenTextures ::engine::gl::api.GenTextures
#define glGenVertexArrays ::engine::gl::api.GenVertexArrays
// Reports a stored error and clears it, so an error seen here may come from a much earlier call.
// Read until GL_NO_ERROR before a call whose own result matters.
#define glGetError ::engine::gl::api.GetError
// Version and HasExtension both read through this pointer, so they need a successful Load first as
// well as a current context. They preset their results to 0, which is what remains if the query
// fails.
#define glGetIntegerv ::engine::gl::api.GetIntegerv
#define glGetProgramInfoLog ::engine::gl::api.GetProgramInfoLog
#define glGetProgramiv ::engine::gl::api.GetProgramiv
#define glGetShaderInfoLog ::engine::gl::api.GetShaderInfoLog
#define glGetShaderiv ::engine::gl::api.GetShaderiv
#define glGetString ::engine::gl::api.GetString
// Core profiles dropped the single long extension string, so HasExtension asks for one name at a
// time by index, below the count from GL_NUM_EXTENSIONS.
#define glGetStringi ::engine::gl::api.GetStringi
// Gives -1 for a uniform the linker removed as unused, and setting location -1 does nothing. A
// misspelt name therefore fails silently.
#define glGetUniformLocation ::engine::gl::api.GetUniformLocation
#define glLinkProgram ::engine::gl::api.LinkProgram
// Rows are taken to start on 4-byte boundaries by default. A one-byte-per-pixel image 3 wide has
// 3-byte rows but is stepped through 4 at a time, so tightly packed data needs an alignment of 1.
#define glPixelStorei ::engine::gl::api.PixelStorei
// Rows come back bottom first, and a read into client memory waits until the GPU has finished the
// drawing it depends on.
#define glReadPixels ::engine::gl::api.ReadPixels
#define glRenderbufferStorage ::engine::gl::api.RenderbufferStorage
#define glScissor ::engine::gl::api.Scissor
#define glShaderSource ::engine::gl::api.ShaderSource
#define glTexImage2D ::engine::gl::api.TexImage2D
#define glTexParameteri ::engine::gl::api.TexParameteri
#define glTexSubImage2D ::engine::gl::api.TexSubImage2D
// The uniform setters write to the program in use at that moment, so glUseProgram has to come
// before them. The values stay with that program when another is selected.
#define glUniform1f ::engine::gl::api.Uniform1f
#define glUniform1i ::engine::gl::api.Uniform1i
#define glUniform3f ::engine::gl::api.Uniform3f
#define glUniformMatrix4fv ::engine::gl::api.UniformMatrix4fv
#define glUseProgram ::engine::gl::api.UseProgram
// A divisor of 1 steps the attribute once per instance, and 0 once per vertex. The setting is kept
// in the bound vertex array and not in the buffer.
#define glVertexAttribDivisor ::engine::gl::api.VertexAttribDivisor
// Records the buffer bound to GL_ARRAY_BUFFER at the time of this call. Binding another buffer
// later does not redirect the attribute, so bind first and then set the pointer.
#define glVertexAttribPointer ::engine::gl::api.VertexAttribPointer
#define glViewport ::engine::gl::api.Viewport
// The one optional entry: Load succeeds even when this is null. A non-null address is no proof of
// support either, since some platforms return one for any known name, so go by the context's
// version or extension list before calling.
#define glTexStorage2D ::engine::gl::api.TexStorage2D
