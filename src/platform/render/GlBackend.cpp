/*
 * Executes a FrameList through OpenGL or OpenGL ES, and also offers immediate quads and pixel
 * readback. Meshes, textures and render targets are cached on the GPU by uid and brought up to
 * date when a draw needs them, by comparing versions or sizes with the CPU side. Execute uploads
 * the frame's instances and vertices once, then walks the passes and their batches, which refer to
 * ranges of those two buffers. The object can be lent to a worker thread with Lend; Execute, the
 * immediate methods and ReadPixels first take it back through Reclaim, so two threads do not use
 * it at once.
 */
#include "platform/render/GlBackend.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GlFunctions.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"

namespace engine {

namespace {

// The common subset of GLSL 330 core and GLSL ES 300; the version line is
// prepended at load.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vNormal = mat3(model) * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";
// Lighting is ambient plus one directional light, and uUnlit blends that result towards plain
// white. With ambient 0.2, light 1.0 and a surface at 60 degrees to the light, ndl is 0.5 and the
// albedo is scaled by 0.7; with uUnlit at 1 it is left as it is. The normal is renormalised here,
// but uLightDirection is not, so it must arrive with unit length. A mask value of 0.25 leaves
// three quarters of the alpha.
const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2D uMask;
uniform float uUseMask;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uUnlit;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTexture, vUv) * vColor;
    // Dust: wiped (white) in the mask means gone.
    albedo.a *= 1.0 - uUseMask * texture(uMask, vUv).r;
    float ndl = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    vec3 lit = uAmbient + uLightColor * ndl;
    fragColor = vec4(albedo.rgb * mix(lit, vec3(1.0), uUnlit), albedo.a);
}
)";
// Positions have no model matrix: vertices must already be in the space that uViewProjection
// expects. The three locations must match the attribute setup of flatVao and immVao in Create.
const char* const kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
const char* const kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Returns 0 on failure, after logging the driver's message and deleting the shader, so the caller
// has nothing to free. Messages longer than the 2048-byte buffer are cut short.
GLuint Compile(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("GlBackend: shader compile failed: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a linked program the caller owns, or 0 with everything made on the way deleted. The
// header comes first in both sources because GLSL requires #version ahead of any other code.
GLuint Link(const std::string& header, const char* vs, const char* fs) {
    const GLuint v = Compile(GL_VERTEX_SHADER, header + vs);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs);
    // Both stages are compiled before this test, so errors in both get logged in one run.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program, so no
    // shader handles need to be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("GlBackend: program link failed: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// GPU copy of one Mesh. `version` is the mesh version last examined, whether or not it was usable;
// `valid` holds the verdict, so a rejected mesh is not examined again until its version changes.
struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    GLsizei indexCount = 0;
    bool valid = false;
};
// GPU copy of one Texture. `version` tells whether the pixels are current, while the size, level
// count and internal format tell whether the existing storage can take new ones.
struct TextureGpu {
    GLuint tex = 0;
    uint64_t version = 0;
    // The immutable storage it was given (zero: none yet, or defined level by level).
    int w = 0, h = 0, levels = 0;
    GLint internal = 0;
};
// Framebuffer with a colour texture and a depth renderbuffer, all of size w by h. A zero `fbo`
// means nothing has been created yet.
struct TargetGpu {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
};

// Uniform locations stay unset until Create has linked the program and looked them up.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection, texture, lightDirection, lightColor, ambient, unlit, mask, useMask;
};
struct FlatProgram {
    GLuint id = 0;
    GLint viewProjection, texture;
};

}  // namespace

// Owns the GL objects. Since GL names mean something only in their context, the methods here and
// the destructor need that context current on the calling thread.
struct GlBackend::Impl {
    MeshProgram mesh;
    FlatProgram flat;
    // Holds the instances of a whole frame; mesh batches point their attributes at their own part
    // of it.
    GLuint instanceVbo = 0;
    GLuint flatVao = 0, flatVbo = 0;
    GLuint immVao = 0, immVbo = 0;  // immediate quads, one at a time
    std::unordered_map<uint64_t, MeshGpu> meshes;
    std::unordered_map<uint64_t, TextureGpu> textures;
    // Textures get all their levels in one allocation (glTexStorage2D) where the
    // context has it: level by level, a software GL allocated and copied the
    // chain again when it completed it, about half of each atlas upload.
    bool immutableStorage = false;
    std::vector<uint8_t> mipScratch;  // kept for the next upload unless it grew past the cap
    static constexpr size_t kMaxMipScratch = size_t(4) << 20;
    // Shares the uid space of `textures`: a RenderTexture is a Texture too, and EnsureTexture
    // looks here first.
    std::unordered_map<uint64_t, TargetGpu> targets;
    std::unordered_set<uint64_t> reportedBadMeshes;
    // Meshes are keyed by uid; a uid's Mesh may be gone, so entries unused for a
    // while are dropped.
    std::unordered_map<uint64_t, uint64_t> meshLastUse;
    // Advanced once per Execute and used as the clock for dropping unused meshes.
    uint64_t frameIndex = 0;

    // Also runs on a half-built Impl when Create fails to link a program. That works because GL
    // ignores the name 0 in these delete calls.
    ~Impl() {
        for (auto& [id, m] : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
        for (auto& [id, t] : targets) DeleteTarget(t);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &flatVbo);
        glDeleteVertexArrays(1, &flatVao);
        glDeleteBuffers(1, &immVbo);
        glDeleteVertexArrays(1, &immVao);
        glDeleteProgram(mesh.id);
        glDeleteProgram(flat.id);
    }

    // Resets the struct as well, so that EnsureTarget can fill the same map entry again and no
    // deleted name stays behind.
    static void DeleteTarget(TargetGpu& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // Returns the up-to-date GPU copy, or null when the mesh cannot be drawn. An upload leaves
    // GL_ARRAY_BUFFER bound to the mesh's own buffer, so callers must bind theirs afterwards.
    MeshGpu* EnsureMesh(const Mesh& m) {
        MeshGpu& g = meshes[m.uid()];
        meshLastUse[m.uid()] = frameIndex;
        if (g.version == m.version()) return g.valid ? &g : nullptr;
        // Recorded before the validity check, so that a bad mesh also takes the early return above
        // on later frames.
        g.version = m.version();
        g.valid = m.IsValid() && !m.triangles.empty();
        if (!g.valid) {
            // insert reports true only the first time a uid is added, which keeps a mesh that is
            // drawn every frame from filling the log.
            if (reportedBadMeshes.insert(m.uid()).second)
                Log::Error("GlBackend: mesh " + std::to_string(m.uid()) + " has inconsistent arrays; not drawn");
            return nullptr;
        }
        // Names are created once and kept: a new version replaces the buffer contents, and the
        // vertex array stays the same.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        // Interleaves eight floats per vertex: position at byte 0, normal at 12, uv at 24, 32
        // bytes in all. Missing normals become straight up and missing uvs become zero, so the
        // shader's inputs are filled for any valid mesh.
        std::vector<float> data;
        data.reserve(m.vertices.size() * 8);
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const Vector3& p = m.vertices[i];
            const Vector3 n = m.normals.empty() ? Vector3(0, 1, 0) : m.normals[i];
            const Vector2 uv = m.uv.empty() ? Vector2(0) : m.uv[i];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array, so this has to happen while
        // g.vao is bound. It is also why the array is unbound before the function ends: a later
        // index buffer binding would otherwise replace this one.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.triangles.size() * sizeof(uint32_t)), m.triangles.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        // Attributes 3 to 6 are the model matrix columns and 7 is the colour, all advancing once
        // per instance. Their pointers are set in Execute, because the offset differs from batch
        // to batch.
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.indexCount = GLsizei(m.triangles.size());
        return &g;
    }

    // The smaller levels, each the 2x2 average of the one above. Done here
    // rather than by glGenerateMipmap: a software GL runs that through its
    // rasteriser, a tenth of a second for the shape atlas on the first frame,
    // where this takes a few milliseconds.
    // GL's formats for a layout: internal format and the format of the data.
    static std::pair<GLint, GLenum> Formats(TexelLayout layout) {
        switch (layout) {
            case TexelLayout::WhiteAlpha:
                return {GL_R8, GL_RED};
            case TexelLayout::GreyAlpha:
                return {GL_RG8, GL_RG};
            case TexelLayout::Rgba:
                break;
        }
        // Reached through the Rgba case, which only breaks.
        return {GL_RGBA8, GL_RGBA};
    }

    // What a texture starts as on the GPU: its pixels, or clear when it has
    // no CPU copy (a camera target that is sampled before it is drawn into).
    static const uint8_t* InitialPixels(const Texture& t, std::vector<uint8_t>& clear) {
        if (!t.pixels().empty()) return t.pixels().data();
        // The returned pointer refers to the caller's `clear` vector, which must stay alive and
        // unchanged until the upload is done.
        clear.assign(size_t(t.width()) * size_t(t.height()) * size_t(BytesPerTexel(t.layout())), 0);
        return clear.data();
    }

    // Level `level` of the bound texture `g`: into its storage when it has one.
    static void DefineLevel(const TextureGpu& g, int level, GLint internal, int w, int h, GLenum format,
                            const uint8_t* data) {
        // Immutable storage accepts new contents but no redefinition, so levels go in with
        // glTexSubImage2D there; otherwise glTexImage2D allocates and fills in one call.
        if (g.levels)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, GL_UNSIGNED_BYTE, data);
        else
            glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, GL_UNSIGNED_BYTE, data);
    }

    // Counts the full chain down to 1x1, including the base. An 8x2 texture goes through 4x1, 2x1
    // and 1x1, which makes 4 levels. The halving must match UploadMipmaps, or a level would be
    // written that the storage does not have.
    static int LevelCount(const Texture& t) {
        if (!t.mipmaps || t.filterMode == FilterMode::Point) return 1;
        int levels = 1;
        for (int w = t.width(), h = t.height(); w > 1 || h > 1; ++levels)
            w = std::max(w / 2, 1), h = std::max(h / 2, 1);
        return levels;
    }

    // Gives `g`, bound, the storage `t` needs. Immutable storage cannot be
    // redefined, so a change of size, layout or level count takes a new texture.
    void AllocateStorage(TextureGpu& g, const Texture& t, GLint internal) {
        const bool storage = immutableStorage && t.width() > 0 && t.height() > 0;
        const int levels = storage ? LevelCount(t) : 0;
        // The same shape as before: the storage is kept and the caller overwrites its contents.
        // Without immutable storage `levels` is 0 and nothing is allocated here; DefineLevel does
        // that.
        if (g.w == t.width() && g.h == t.height() && g.levels == levels && g.internal == internal) return;
        // The replacement starts with GL's default parameters and a new name. Callers must
        // therefore set swizzle, filters and wrapping after this call and read g.tex only
        // afterwards.
        if (g.levels) {
            glDeleteTextures(1, &g.tex);
            glGenTextures(1, &g.tex);
            glBindTexture(GL_TEXTURE_2D, g.tex);
        }
        if (storage) glTexStorage2D(GL_TEXTURE_2D, levels, GLenum(internal), t.width(), t.height());
        g.w = t.width(), g.h = t.height(), g.levels = levels, g.internal = internal;
    }

    // Fills level 1 and below of the bound texture; level 0 must have been uploaded from the same
    // `pixels`.
    void UploadMipmaps(const TextureGpu& g, const Texture& t, const uint8_t* pixels) {
        int w = t.width(), h = t.height();
        const int n = BytesPerTexel(t.layout());
        const auto [internal, format] = Formats(t.layout());
        if (const auto& chain = t.mipmapChain(); !chain.empty() && pixels == t.pixels().data()) {
            // Made ahead (Texture::PrepareAhead): only the copies are left.
            const uint8_t* level = chain.data();
            for (int i = 1; w > 1 || h > 1; ++i) {
                w = std::max(w / 2, 1), h = std::max(h / 2, 1);
                DefineLevel(g, i, internal, w, h, format, level);
                level += size_t(w) * size_t(h) * size_t(n);
            }
            return;
        }
        const uint8_t* src = pixels;
        // Two halves, each big enough for level 1, the largest level written. For an 8x4 RGBA
        // texture level 1 is 4x2, or 32 bytes, so the scratch is 64 bytes.
        mipScratch.resize(size_t(std::max(w / 2, 1)) * size_t(std::max(h / 2, 1)) * size_t(n) * 2);
        uint8_t* buffers[2] = {mipScratch.data(), mipScratch.data() + mipScratch.size() / 2};
        for (int level = 1; w > 1 || h > 1; ++level) {
            const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
            // The halves alternate so that a level is never written over the one it is made from:
            // level 1 goes to buffers[1], level 2 reads that and goes to buffers[0], and so on.
            uint8_t* dst = buffers[level % 2];
            HalveTexels(src, w, h, n, dst);
            DefineLevel(g, level, internal, nw, nh, format, dst);
            src = dst;
            w = nw;
            h = nh;
        }
        // A 1024x1024 RGBA texture needs 2 MiB of scratch, which is kept; a 2048x2048 one needs 8
        // MiB, which is given back. clear alone would keep the capacity.
        if (mipScratch.size() > kMaxMipScratch) {
            mipScratch.clear();
            mipScratch.shrink_to_fit();
        }
    }

    // Returns a texture name with current contents, uploading first if the version has changed.
    // For a render texture that already has a target, it is the target's colour attachment. An
    // upload binds to the active texture unit, while a cache hit binds nothing, so callers bind
    // the result themselves.
    GLuint EnsureTexture(const Texture& t) {
        if (auto it = targets.find(t.uid()); it != targets.end()) return it->second.color;
        TextureGpu& g = textures[t.uid()];
        if (g.tex && g.version == t.version()) return g.tex;
        // Comes before the version, layout and pixels are read, so that anything it changes in
        // them is included in this upload.
        const_cast<Texture&>(t).PrepareForBackend();
        if (!g.tex) glGenTextures(1, &g.tex);
        g.version = t.version();
        glBindTexture(GL_TEXTURE_2D, g.tex);
        // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-texel image 5
        // texels wide would be read as if its rows were 8 bytes long.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const auto [internal, format] = Formats(t.layout());
        std::vector<uint8_t> clear;
        const uint8_t* initial = InitialPixels(t, clear);
        AllocateStorage(g, t, internal);
        DefineLevel(g, 0, internal, t.width(), t.height(), format, initial);
        // Sampled as RGBA like every other texture: white or grey from the first channel.
        const bool white = t.layout() == TexelLayout::WhiteAlpha, grey = t.layout() == TexelLayout::GreyAlpha;
        // A WhiteAlpha byte of 128 is sampled as (1, 1, 1, 0.5), and a GreyAlpha pair (g, a) as
        // (g, g, g, a), so the shaders need no variants for the layouts.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, white ? GL_ONE : GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, white ? GL_ONE : grey ? GL_RED : GL_GREEN);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, white ? GL_ONE : grey ? GL_RED : GL_BLUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, white ? GL_RED : grey ? GL_GREEN : GL_ALPHA);
        const bool point = t.filterMode == FilterMode::Point;
        if (t.mipmaps && !point) UploadMipmaps(g, t, initial);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        point       ? GL_NEAREST
                        : t.mipmaps ? GL_LINEAR_MIPMAP_LINEAR
                                    : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Has to be last, because `initial` may point into the pixels that are released here.
        if (t.releasePixelsAfterUpload) const_cast<Texture&>(t).ReleasePixels();
        return g.tex;
    }

    // Returns the target for `rt`, creating it on first use and again after a change of size, in
    // which case what was drawn before is lost. Creation leaves the new framebuffer and colour
    // texture bound, so callers must bind what they want afterwards.
    TargetGpu& EnsureTarget(RenderTexture& rt) {
        TargetGpu& t = targets[rt.uid()];
        if (t.fbo && t.w == rt.width() && t.h == rt.height()) return t;
        if (t.fbo) DeleteTarget(t);
        t.w = rt.width();
        t.h = rt.height();
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        std::vector<uint8_t> clear;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.w, t.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, InitialPixels(rt, clear));
        // The colour texture has only level 0. GL's default minifying filter expects mipmaps and
        // would make it incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.w, t.h);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("GlBackend: render texture framebuffer incomplete");
        textures.erase(rt.uid());
        return t;
    }

    void ReleaseGone() {
        // A released uid may be in either map, so both are searched.
        for (uint64_t id : Texture::TakeReleased()) {
            if (auto it = textures.find(id); it != textures.end()) {
                glDeleteTextures(1, &it->second.tex);
                textures.erase(it);
            }
            if (auto it = targets.find(id); it != targets.end()) {
                DeleteTarget(it->second);
                targets.erase(it);
            }
        }
        // Unused meshes are swept every 600 frames, so one goes 600 to 1199 frames after its last
        // use. Last drawn in frame 601, it is 599 frames old in the sweep at 1200 and stays until
        // the one at 1800.
        if (frameIndex % 600 != 0) return;
        for (auto it = meshLastUse.begin(); it != meshLastUse.end();) {
            if (frameIndex - it->second < 600) {
                ++it;
                continue;
            }
            // A rejected mesh may have an entry with no GL objects; its zero names are ignored by
            // the delete calls.
            if (auto m = meshes.find(it->first); m != meshes.end()) {
                glDeleteVertexArrays(1, &m->second.vao);
                glDeleteBuffers(1, &m->second.vbo);
                glDeleteBuffers(1, &m->second.ibo);
                meshes.erase(m);
            }
            it = meshLastUse.erase(it);
        }
    }

    // Clears one viewport of `target` (null: the screen). A scissored clear
    // that does not span the framebuffer is drawn as a quad by Mesa, with its
    // own JIT'd shaders and upload buffer; one that does is a plain clear. The
    // screen counts as spanned when the viewport is the whole drawable: an
    // offscreen surface can be larger than the window it backs, and nothing
    // past the drawable is ever shown or read.
    static void ClearViewport(const int viewport[4], const RenderTexture* target, GLbitfield bits) {
        const int w = target ? target->width() : Screen::width(), h = target ? target->height() : Screen::height();
        const bool whole =
            viewport[0] <= 0 && viewport[1] <= 0 && viewport[0] + viewport[2] >= w && viewport[1] + viewport[3] >= h;
        // glClear is not limited by the viewport, only by the scissor box. On an 800x600 screen a
        // viewport of {400, 0, 400, 600} needs the scissor to spare the left half, while {0, 0,
        // 800, 600} does not.
        if (!whole) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        // glClear obeys the depth mask. After a transparent or overlay batch it is off, and a
        // depth clear would do nothing.
        glDepthMask(GL_TRUE);
        glClear(bits);
        if (!whole) glDisable(GL_SCISSOR_TEST);
    }

    // Sets depth test, depth write and blending for each state in full, so batches can follow each
    // other in any order.
    static void ApplyState(DrawState s) {
        if (s == DrawState::Opaque) {
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        } else {
            if (s == DrawState::Overlay)
                glDisable(GL_DEPTH_TEST);
            else
                glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            // Alpha has a source factor of one so that coverage adds up in the target: alpha 0.5
            // drawn over 0 gives 0.5, where the colour's factor would give 0.25.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
};

// Needs a current GL context. Returns null when the GL functions cannot be loaded or a program
// fails to build; whatever was created by then is deleted with `impl`.
std::unique_ptr<GlBackend> GlBackend::Create(bool gles) {
    // GLSL ES has no default float precision in fragment shaders, so the ES header must declare
    // one.
    const std::string header = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    if (!gl::Load()) return nullptr;
    auto impl = std::make_unique<Impl>();
    // glTexStorage2D is core from OpenGL ES 3.0 and OpenGL 4.2, and an extension before that on
    // desktop. The function itself must have been loaded too.
    impl->immutableStorage =
        glTexStorage2D &&
        (gles ? gl::Version() >= 30 : gl::Version() >= 42 || gl::HasExtension("GL_ARB_texture_storage"));
    impl->mesh.id = Link(header, kMeshVertex, kMeshFragment);
    impl->flat.id = Link(header, kFlatVertex, kFlatFragment);
    if (!impl->mesh.id || !impl->flat.id) return nullptr;
    auto& m = impl->mesh;
    m.viewProjection = glGetUniformLocation(m.id, "uViewProjection");
    m.texture = glGetUniformLocation(m.id, "uTexture");
    m.lightDirection = glGetUniformLocation(m.id, "uLightDirection");
    m.lightColor = glGetUniformLocation(m.id, "uLightColor");
    m.ambient = glGetUniformLocation(m.id, "uAmbient");
    m.unlit = glGetUniformLocation(m.id, "uUnlit");
    m.mask = glGetUniformLocation(m.id, "uMask");
    m.useMask = glGetUniformLocation(m.id, "uUseMask");
    auto& f = impl->flat;
    f.viewProjection = glGetUniformLocation(f.id, "uViewProjection");
    f.texture = glGetUniformLocation(f.id, "uTexture");

    glGenBuffers(1, &impl->instanceVbo);
    glGenVertexArrays(1, &impl->flatVao);
    glGenBuffers(1, &impl->flatVbo);
    // The vertex array remembers flatVbo and these offsets. Execute later replaces only the
    // buffer's contents, so the setup is needed just once.
    glBindVertexArray(impl->flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->flatVbo);
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: the four colour bytes reach the shader as 0 to 1, with 255 becoming 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glGenVertexArrays(1, &impl->immVao);
    glGenBuffers(1, &impl->immVbo);
    glBindVertexArray(impl->immVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->immVbo);
    // Fixed room for six vertices, the two triangles of a quad. ImmediateQuad and Prewarm write
    // into it with glBufferSubData, which cannot enlarge it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(6 * sizeof(Vertex2D)), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Joins first: destroying a std::thread that is still joinable ends the program, and the worker
// may still be using impl_, which is destroyed after this body.
GlBackend::~GlBackend() { Reclaim(); }

// Runs `work` on a new thread and keeps `reclaim` for the thread that takes the backend back.
// `work` may call Prewarm, but no method that starts with Reclaim, since the worker would then try
// to join itself. An exception leaving `work` ends the program.
bool GlBackend::Lend(std::function<void(GlBackend&)> work, std::function<void()> reclaim) {
    Reclaim();
    try {
        borrower_ = std::thread([this, work = std::move(work)] { work(*this); });
    } catch (const std::system_error&) {
        // No thread was started, so `work` never runs and the caller's preparations are undone at
        // once.
        reclaim();
        return false;
    }
    reclaim_ = std::move(reclaim);
    return true;
}

// Blocks until the worker has finished, then runs the stored callback on the calling thread.
// Without a loan it returns at once, which is why the other methods can call it freely.
void GlBackend::Reclaim() {
    if (!borrower_.joinable()) return;
    borrower_.join();
    if (reclaim_) reclaim_();
    reclaim_ = nullptr;
}

// Uploads the textures and issues one empty draw for each with the flat program in both blended
// states, so that this work is done before the first real frame. It does not call Reclaim, because
// it may be running on the borrowed thread itself.
void GlBackend::Prewarm(const std::vector<const Texture*>& textures) {
    Impl& g = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(g.flat.id);
    const Matrix4 none(0.0f);  // every corner on one point: nothing is rasterised
    glUniformMatrix4fv(g.flat.viewProjection, 1, GL_FALSE, &none[0][0]);
    glUniform1i(g.flat.texture, 0);
    glBindVertexArray(g.immVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.immVbo);
    const Vertex2D empty[3] = {};
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof empty), empty);
    for (const DrawState state : {DrawState::Transparent, DrawState::Overlay}) {
        Impl::ApplyState(state);
        for (const Texture* t : textures) {
            if (!t) continue;
            glBindTexture(GL_TEXTURE_2D, g.EnsureTexture(*t));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // Handed back to another thread next: the driver's queue goes with this one.
    glFlush();
}

// Draws the passes in list order. Afterwards no vertex array is bound, the screen is the
// framebuffer and depth writes are on.
void GlBackend::Execute(const FrameList& frame) {
    Reclaim();
    Impl& g = *impl_;
    ++g.frameIndex;
    // Runs before any lookup of this frame, so no GL name fetched below can be deleted during the
    // frame.
    g.ReleaseGone();

    // One upload serves all mesh batches, and the next one all triangle batches. Specifying the
    // whole buffer anew lets the driver hand out fresh memory while earlier draws still read the
    // old.
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.instances.size() * sizeof(InstanceData)),
                 frame.instances.empty() ? nullptr : frame.instances.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.vertices.size() * sizeof(Vertex2D)),
                 frame.vertices.empty() ? nullptr : frame.vertices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    for (const RenderPass& pass : frame.passes) {
        if (pass.target) {
            glBindFramebuffer(GL_FRAMEBUFFER, g.EnsureTarget(*pass.target).fbo);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
        GLbitfield clear = 0;
        if (pass.clearColor) clear |= GL_COLOR_BUFFER_BIT;
        if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
        if (clear) {
            glClearColor(pass.clear.r, pass.clear.g, pass.clear.b, pass.clear.a);
            Impl::ClearViewport(pass.viewport, pass.target, clear);
        }
        const float* vp = &pass.viewProjection[0][0];
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const DrawBatch& batch = frame.batches[b];
            if (batch.count == 0) continue;
            Impl::ApplyState(batch.state);
            // Fetched before the mask is handled; an upload here goes to unit 0, which is the
            // active one.
            const GLuint tex = g.EnsureTexture(*batch.texture);
            if (batch.kind == DrawBatch::Kind::Meshes) {
                MeshGpu* mesh = g.EnsureMesh(*batch.mesh);
                // EnsureMesh has already logged the reason; the rest of the pass is still drawn.
                if (!mesh) continue;
                glUseProgram(g.mesh.id);
                glUniformMatrix4fv(g.mesh.viewProjection, 1, GL_FALSE, vp);
                glUniform1i(g.mesh.texture, 0);
                glUniform3f(g.mesh.lightDirection, pass.lightDirection.x, pass.lightDirection.y, pass.lightDirection.z);
                glUniform3f(g.mesh.lightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
                glUniform3f(g.mesh.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
                glUniform1f(g.mesh.unlit, batch.unlit ? 1.0f : 0.0f);
                glUniform1i(g.mesh.mask, 1);
                // At 0 the shader's mask term vanishes, so whatever an earlier batch left on unit
                // 1 has no effect.
                glUniform1f(g.mesh.useMask, batch.mask ? 1.0f : 0.0f);
                if (batch.mask) {
                    // The unit is switched before EnsureTexture, whose upload would otherwise bind
                    // the mask on unit 0. It is switched back because the rest of the code assumes
                    // unit 0.
                    glActiveTexture(GL_TEXTURE1);
                    glBindTexture(GL_TEXTURE_2D, g.EnsureTexture(*batch.mask));
                    glActiveTexture(GL_TEXTURE0);
                }
                glBindTexture(GL_TEXTURE_2D, tex);
                glBindVertexArray(mesh->vao);
                // EnsureMesh may have bound the mesh's buffer, and glVertexAttribPointer records
                // whichever buffer is bound at the time of the call.
                glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
                // The batch's first instance is selected by shifting the attribute pointers. With
                // 80-byte records, a 64-byte matrix and a 16-byte colour, first = 10 gives a base
                // of 800: the matrix columns start at 800, 816, 832 and 848, the colour at 864.
                const size_t base = size_t(batch.first) * sizeof(InstanceData);
                for (GLuint a = 0; a < 4; ++a)
                    glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                          reinterpret_cast<void*>(base + a * sizeof(Vector4)));
                glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
                glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(batch.count));
            } else {
                glUseProgram(g.flat.id);
                glUniformMatrix4fv(g.flat.viewProjection, 1, GL_FALSE, vp);
                glUniform1i(g.flat.texture, 0);
                glBindTexture(GL_TEXTURE_2D, tex);
                glBindVertexArray(g.flatVao);
                // `first` counts vertices in the frame's shared array, so the attribute pointers
                // of flatVao can stay as they are.
                glDrawArrays(GL_TRIANGLES, GLint(batch.first), GLsizei(batch.count));
            }
        }
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDepthMask(GL_TRUE);
}

// Sets the state that ImmediateQuad relies on but does not set itself: framebuffer, viewport,
// blending, no depth, texture unit 0. Call it before ImmediateClear and ImmediateQuad, and finish
// with EndImmediate. `target` is kept as a plain pointer, so it must outlive the clears that
// follow.
void GlBackend::BeginImmediate(RenderTexture* target, const int viewport[4]) {
    Reclaim();
    glBindFramebuffer(GL_FRAMEBUFFER, target ? impl_->EnsureTarget(*target).fbo : 0);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    immediateTarget_ = target;
    immediateViewport_[0] = viewport[0];
    immediateViewport_[1] = viewport[1];
    immediateViewport_[2] = viewport[2];
    immediateViewport_[3] = viewport[3];
}

// Clears only the viewport given to BeginImmediate. With both flags false it changes nothing.
void GlBackend::ImmediateClear(bool clearDepth, bool clearColor, const Color& color) {
    Reclaim();
    GLbitfield bits = 0;
    if (clearColor) bits |= GL_COLOR_BUFFER_BIT;
    if (clearDepth) bits |= GL_DEPTH_BUFFER_BIT;
    if (!bits) return;
    glClearColor(color.r, color.g, color.b, color.a);
    Impl::ClearViewport(immediateViewport_, immediateTarget_, bits);
    // ClearViewport turned depth writes on; immediate drawing keeps them off.
    glDepthMask(GL_FALSE);
}

// Draws at once, so quads appear in call order. The corners run around the quad and are split
// along the diagonal from 0 to 2.
void GlBackend::ImmediateQuad(const Matrix4& matrix, const Texture& texture, const Vertex2D quad[4]) {
    Reclaim();
    Impl& g = *impl_;
    const Vertex2D triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
    glUseProgram(g.flat.id);
    glUniformMatrix4fv(g.flat.viewProjection, 1, GL_FALSE, &matrix[0][0]);
    glUniform1i(g.flat.texture, 0);
    glBindTexture(GL_TEXTURE_2D, g.EnsureTexture(texture));
    glBindVertexArray(g.immVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.immVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof triangles), triangles);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlBackend::EndImmediate() {
    Reclaim();
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDepthMask(GL_TRUE);
}

// Reads RGBA bytes, four per pixel, so 100x50 gives 20000 bytes. As usual in GL, y counts from the
// bottom and the bottom row comes first. An early false leaves `out` alone, but after a GL error
// it has already been resized.
bool GlBackend::ReadPixels(RenderTexture* target, int x, int y, int w, int h, std::vector<uint8_t>& out) {
    if (w <= 0 || h <= 0) return false;
    Reclaim();
    // Discards errors left by earlier calls, so that the check at the end reports on this read.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (target) {
        auto it = impl_->targets.find(target->uid());
        // A target that has not been drawn into has nothing to read; find is used so that none
        // gets created here.
        if (it == impl_->targets.end()) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    out.resize(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
