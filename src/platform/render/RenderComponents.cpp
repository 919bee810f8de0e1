// What templates may say about cameras, lights and renderers, and the value
// types they need: materials, layer masks, particle bursts, PNG textures.
//
//   {"type": "Camera", "orthographic": true, "orthographicSize": 6, "backgroundColor": "#8CCBF5",
//    "cullingMask": ["Default", "Level"]}
//   {"type": "MeshRenderer", "mesh": "Cube", "material": {"color": "#FF7A59", "alpha": 0.5, "unlit": true}}
//   {"type": "ParticleSystem", "bursts": [[0, 40]], "startColor": [1, 0.8, 0.2]}
#include <stb_image.h>

#include <algorithm>

#include "platform/app/EngineComponents.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponentTypes.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace engine {

namespace {

using fields::Describe;

// Decodes an image held in memory into an RGBA texture named after its path. An unreadable image
// is logged and gives null. RegisterRenderEnums installs this as the loader for .png and .jpg.
std::shared_ptr<Texture> LoadImageTexture(const ResourceData& data) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand or convert to four channels whatever the file has, which is why
    // a row below is w * 4 bytes. `channels` only receives the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.bytes.data()), int(data.bytes.size()),
                                            &w, &h, &channels, 4);
    if (!pixels) {
        Log::Error("Texture '" + data.path + "': not a readable image (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(w, h);
    texture->name = data.path;
    // Files store the top row first; textures the bottom row.
    const size_t row = size_t(w) * 4;
    // Flips the image while copying. With w = 2 and h = 4 a row is 8 bytes, and y = 0 reads from
    // offset 24, the last row of the file.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels + size_t(h - 1 - y) * row, row, texture->pixels().data() + size_t(y) * row);
    // The decoder's buffer belongs to this function and must go back through stb's own free, once
    // the rows are copied.
    stbi_image_free(pixels);
    // Called after the last pixel is written, so that it sees the finished image.
    texture->Apply();
    return texture;
}

// Reads a texture path. An explicit null is valid and means no texture, so callers must go by the
// return value and not by whether `out` is set.
bool ReadTexture(const Json& value, std::shared_ptr<Texture>& out, std::string& error) {
    if (value.is_null()) {
        out = nullptr;
        return true;
    }
    if (!value.is_string()) {
        error = "expected a texture path, got " + Describe(value);
        return false;
    }
    // Load returns null in both failing cases; the status tells a file that exists but did not
    // load from one that was not found, so the message can say which.
    LoadStatus status;
    out = Resources::Load<Texture>(value.get<std::string>(), status);
    if (!out) {
        error = "texture '" + value.get<std::string>() +
                (status == LoadStatus::Failed ? "' could not be loaded" : "' not found");
        return false;
    }
    return true;
}

// The resources module's colour reader reports through a field context; a
// colour has no references, so one that knows no objects collects the message.
class NoObjectsContext final : public FieldContext {
public:
    // Answers -1 for every name, so that no reference can resolve through this context.
    int FindObject(std::string_view) const override { return -1; }
    const std::vector<const ComponentType*>& ComponentsOf(int) const override { return none_; }
    const std::string& TypeName(const ComponentType&) const override { return empty_; }

private:
    // Empty members rather than locals, because the overrides return references that must outlive
    // the call.
    std::vector<const ComponentType*> none_;
    std::string empty_;
};

// {"color", "alpha", "texture", "unlit", "transparent", "renderQueue", "name", "shader"}.
// A colour with alpha below 1, or the "Dust" shader, makes the material
// transparent unless "transparent" says otherwise.
bool ReadMaterial(const Json& value, Material& out, std::string& error) {
    // Everything is read into a local material that is moved to `out` at the very end, so a
    // failure at any key leaves the caller's material as it was. Keys that are absent keep
    // Material's defaults, and an unknown key is an error, so a misspelt one is reported instead
    // of ignored.
    if (!value.is_object()) {
        error = "expected a material object {\"color\": ..., \"texture\": ...}, got " + Describe(value);
        return false;
    }
    Material m;
    // Empty means the template did not say, which must stay distinct from an explicit false until
    // the default is worked out at the end.
    std::optional<bool> transparent;
    // First pass: rejects unknown keys and reads the values that do not depend on another key.
    for (const auto& [key, v] : value.items()) {
        std::string why;
        bool ok = true;
        if (key == "color") {
            ok = ReadColorValue(v, m.color, why);
        } else if (key == "texture") {
            ok = ReadTexture(v, m.mainTexture, why);
        } else if (key == "shader") {
            // Comparing the JSON value itself also covers wrong types: a number equals neither
            // string and ends in the error. "Standard" needs no assignment and leaves the default
            // shader.
            if (v == "Dust") {
                m.shader = MaterialShader::Dust;
            } else if (v != "Standard") {
                error = "material shader: expected \"Standard\" or \"Dust\", got " + Describe(v);
                return false;
            }
        } else if (key == "alpha" || key == "unlit" || key == "transparent" || key == "renderQueue" || key == "name") {
            continue;  // read below, after the colour
        } else {
            error = "material: unknown key '" + key + "'";
            return false;
        }
        if (!ok) {
            error = "material " + key + ": " + why;
            return false;
        }
    }
    // Has to follow the loop, because "color" replaces the whole colour, alpha included. Read this
    // way, "alpha" wins over the colour's own alpha whatever the order of the keys. Numbers
    // outside the range are clamped, so 1.5 becomes 1, while other types are refused.
    if (const auto it = value.find("alpha"); it != value.end()) {
        if (!it->is_number()) {
            error = "material alpha: expected a number from 0 to 1, got " + Describe(*it);
            return false;
        }
        m.color.a = std::clamp(it->get<float>(), 0.0f, 1.0f);
    }
    for (const char* key : {"unlit", "transparent"}) {
        const auto it = value.find(key);
        if (it == value.end()) continue;
        if (!it->is_boolean()) {
            error = std::string("material ") + key + ": expected bool, got " + Describe(*it);
            return false;
        }
        // The string_view makes this compare the text; two plain char pointers would compare
        // addresses.
        if (std::string_view(key) == "unlit")
            m.unlit = it->get<bool>();
        else
            transparent = it->get<bool>();
    }
    if (const auto it = value.find("renderQueue"); it != value.end()) {
        // Only JSON integers pass: 3000 is accepted, 3000.0 is not.
        if (!it->is_number_integer()) {
            error = "material renderQueue: expected integer, got " + Describe(*it);
            return false;
        }
        m.renderQueue = it->get<int>();
    }
    if (const auto it = value.find("name"); it != value.end()) {
        if (!it->is_string()) {
            error = "material name: expected string, got " + Describe(*it);
            return false;
        }
        m.name = it->get<std::string>();
    }
    // Needs the final alpha and shader, so it comes last. Alpha 0.5 alone gives a transparent
    // material; alpha 0.5 with "transparent": false gives one that is not.
    m.transparent = transparent.value_or(m.color.a < 1.0f || m.shader == MaterialShader::Dust);
    out = std::move(m);
    return true;
}

// Reads one layer as an index from 0 to 31 or as a name. `layer` is meaningful only when this
// returns true, since a failed name lookup leaves a negative number in it.
bool ReadLayer(const Json& item, int& layer, std::string& error) {
    if (item.is_number_integer()) {
        // Checked at 64 bits before narrowing: 4294967296 cast straight to int would typically
        // become 0 and pass as a valid layer.
        const auto n = item.get<long long>();
        if (n < 0 || n > 31) {
            error = "layer " + item.dump() + " is not 0 to 31";
            return false;
        }
        layer = int(n);
        return true;
    }
    if (item.is_string()) {
        layer = Layers::NameToLayer(item.get<std::string>());
        if (layer < 0) {
            error = "'" + item.get<std::string>() + "' is not a layer name";
            return false;
        }
        return true;
    }
    error = "expected a layer name or number, got " + Describe(item);
    return false;
}

// A bit mask as a number, "Everything", "Nothing", or a list of layer names
// and numbers.
bool ReadLayerMask(const Json& value, LayerMaskValue& out, std::string& error) {
    // A bare number is the mask itself, whereas a number inside a list is a layer index: 5 selects
    // layers 0 and 2, but [5] selects layer 5, which is bit value 32.
    if (value.is_number_integer()) {
        const auto n = value.get<long long>();
        // The upper limit is 32 set bits. -1 is refused, so all layers are written as "Everything"
        // or 4294967295.
        if (n < 0 || n > 0xffffffffLL) {
            error = "layer mask " + value.dump() + " is out of range";
            return false;
        }
        out.bits = unsigned(n);
        return true;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "Everything") {
            out.bits = Layers::kEverything;
            return true;
        }
        if (s == "Nothing") {
            out.bits = 0;
            return true;
        }
    }
    // Strings other than the two keywords end up here as well: a single layer name must still be
    // put in a list.
    if (!value.is_array()) {
        error = "expected a layer list, \"Everything\", \"Nothing\" or a bit mask, got " + Describe(value);
        return false;
    }
    // Gathered locally so that a bad item leaves `out` unchanged. An empty list gives 0, the same
    // as "Nothing".
    unsigned bits = 0;
    for (const Json& item : value) {
        int layer = 0;
        if (!ReadLayer(item, layer, error)) return false;
        // Repeated layers do no harm, as the bits are or-ed: [0, 3, 3] gives 1 | 8 = 9. The
        // unsigned 1 keeps the shift valid for layer 31.
        bits |= 1u << unsigned(layer);
    }
    out.bits = bits;
    return true;
}

// [time, count] or {"time": t, "count": n}.
bool ReadBurst(const Json& value, ParticleBurst& out, std::string& error) {
    // These point into `value` and stay null until the part is found, so a wrong array length, a
    // wrong type and a missing key all meet in the one check below.
    const Json* time = nullptr;
    const Json* count = nullptr;
    if (value.is_array() && value.size() == 2) {
        time = &value[0];
        count = &value[1];
    } else if (value.is_object()) {
        // Unknown keys get their own message, before the general check could hide which key was
        // wrong.
        for (const auto& [key, v] : value.items())
            if (key != "time" && key != "count") {
                error = "burst: unknown key '" + key + "'";
                return false;
            }
        if (auto it = value.find("time"); it != value.end()) time = &*it;
        if (auto it = value.find("count"); it != value.end()) count = &*it;
    }
    // The order matters: the null tests guard the dereferences, and the type tests guard the
    // conversions after them. A count must be a whole number up to 100000, so [0, 40] passes while
    // [0, 2.5] and [-1, 40] do not.
    if (!time || !count || !time->is_number() || !count->is_number_integer() || time->get<float>() < 0 ||
        count->get<long long>() < 0 || count->get<long long>() > 100000) {
        error = "expected a burst [seconds, count] with seconds and count 0 or more, got " + Describe(value);
        return false;
    }
    out.time = time->get<float>();
    out.count = count->get<int>();
    return true;
}

// Adds the fields that the renderer types have in common, so each registration below calls this
// before listing its own. Each time a material is set, a new Material is made, so two objects
// built from one template do not share it and can be recoloured separately.
template <typename R>
void RendererFields(ComponentTypeBuilder<R>& b) {
    b.Field("sortingOrder", &Renderer::sortingOrder).template Property<Material>("material", [](R& r, Material m) {
        r.sharedMaterial = std::make_shared<Material>(m);
    });
}

}  // namespace

// Wraps the field reader for callers that have no field context, such as ReadMaterial. The context
// lives for one call, so an old message cannot leak into the next, and `out` is written only on
// success.
bool ReadColorValue(const Json& value, Color& out, std::string& error) {
    NoObjectsContext ctx;
    const auto color = fields::ReadColor(value, ctx);
    if (!color) {
        error = ctx.error;
        return false;
    }
    out = *color;
    return true;
}

// Registers the names templates use for enum values, the readers for compound values and the image
// loader. The strings are part of the template format: renaming one breaks the templates that use
// it.
void RegisterRenderEnums() {
    using R = ComponentRegistry;
    R::RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                           {"Depth", CameraClearFlags::Depth},
                                                           {"Nothing", CameraClearFlags::Nothing}});
    R::RegisterEnum<PrimitiveType>("PrimitiveType", {{"Sphere", PrimitiveType::Sphere},
                                                     {"Capsule", PrimitiveType::Capsule},
                                                     {"Cylinder", PrimitiveType::Cylinder},
                                                     {"Cube", PrimitiveType::Cube},
                                                     {"Plane", PrimitiveType::Plane},
                                                     {"Quad", PrimitiveType::Quad}});
    R::RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                               {"UpperCenter", TextAnchor::UpperCenter},
                                               {"UpperRight", TextAnchor::UpperRight},
                                               {"MiddleLeft", TextAnchor::MiddleLeft},
                                               {"MiddleCenter", TextAnchor::MiddleCenter},
                                               {"MiddleRight", TextAnchor::MiddleRight},
                                               {"LowerLeft", TextAnchor::LowerLeft},
                                               {"LowerCenter", TextAnchor::LowerCenter},
                                               {"LowerRight", TextAnchor::LowerRight}});
    // Built from the enum itself, so a shape added before Count is picked up here without an edit,
    // provided the values run from 0 without gaps and ShapeName knows it.
    std::vector<std::pair<std::string, Shape>> shapes;
    for (int i = 0; i < int(Shape::Count); ++i) shapes.emplace_back(ShapeName(Shape(i)), Shape(i));
    R::RegisterEnum<Shape>("Shape", std::move(shapes));
    R::RegisterEnum<LineAlignment>("LineAlignment",
                                   {{"View", LineAlignment::View}, {"TransformZ", LineAlignment::TransformZ}});
    R::RegisterEnum<LineTextureMode>("LineTextureMode",
                                     {{"Stretch", LineTextureMode::Stretch}, {"Tile", LineTextureMode::Tile}});
    // LayerMaskValue is a type of its own so that the mask syntax applies to masks alone and not
    // to plain unsigned fields such as ParticleSystem::randomSeed.
    R::RegisterValueType<LayerMaskValue>("layer mask", ReadLayerMask);
    R::RegisterValueType<Material>("material", ReadMaterial);
    R::RegisterValueType<ParticleBurst>("burst [seconds, count]", ReadBurst);
    Resources::RegisterLoader<Texture>({".png", ".jpg"}, LoadImageTexture);
}

// Ties each component's JSON keys to its members. Field binds a key straight to a member; Property
// hands the parsed value to a function, used where it must be converted or stored elsewhere, such
// as a mask to its bits or a primitive's name to its mesh.
void RegisterRenderComponents() {
    using R = ComponentRegistry;
    // Runs first, so the enums and value types are known before fields of those types are
    // declared.
    RegisterRenderEnums();

    R::Register<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Property<LayerMaskValue>("cullingMask", [](Camera& c, LayerMaskValue m) { c.cullingMask = m.bits; })
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect);

    // "ambientLight" ignores the light it is written on and sets the global RenderSettings value,
    // so if several templates give one, the last applied stays.
    R::Register<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        // The scene has one ambient colour; the template that holds the sun sets it.
        .Property<Color>("ambientLight", [](Light&, Color c) { RenderSettings::ambientLight = c; });

    // Every filter naming the same primitive points to one shared mesh; editing its arrays through
    // one object would change all the others.
    R::Register<MeshFilter>("MeshFilter").Property<PrimitiveType>("mesh", [](MeshFilter& f, PrimitiveType t) {
        f.mesh = Mesh::Primitive(t);
    });

    // The builder is kept in a variable because RendererFields takes it by non-const reference;
    // the same holds for the renderers below. This "mesh" is drawn only when the object has no
    // MeshFilter, as DrawnMesh asks the filter first.
    auto mesh = R::Register<MeshRenderer>("MeshRenderer");
    RendererFields(mesh);
    mesh.Property<PrimitiveType>("mesh", [](MeshRenderer& r, PrimitiveType t) { r.mesh = Mesh::Primitive(t); });

    // "color" here is the text's own member, separate from the "color" inside "material".
    auto text = R::Register<TextMesh>("TextMesh");
    RendererFields(text);
    text.Field("text", &TextMesh::text)
        .Field("font", &TextMesh::font)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("anchor", &TextMesh::anchor)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("color", &TextMesh::color)
        .Field("richText", &TextMesh::richText);

    auto sprite = R::Register<SpriteRenderer>("SpriteRenderer");
    RendererFields(sprite);
    sprite.Field("sprite", &SpriteRenderer::sprite)
        .Field("shape", &SpriteRenderer::shape)
        .Field("uvRect", &SpriteRenderer::uvRect)
        .Field("size", &SpriteRenderer::size)
        .Field("pivot", &SpriteRenderer::pivot)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);

    // The draw multiplies startColor by the colour over lifetime and by the material's colour, so
    // a tinted material shifts all three. "shape" matters only while "texture" is unset. A
    // randomSeed of 0 draws a seed from the engine's generator.
    auto particles = R::Register<ParticleSystem>("ParticleSystem");
    RendererFields(particles);
    particles.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart)
        .Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd)
        .Field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart)
        .Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd)
        .Field("texture", &ParticleSystem::texture)
        .Field("shape", &ParticleSystem::shape)
        .Field("randomSeed", &ParticleSystem::randomSeed);

    // "textureMode" and "alignment" take the enum names registered above, for example "Tile" and
    // "TransformZ".
    auto line = R::Register<LineRenderer>("LineRenderer");
    RendererFields(line);
    line.Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("texture", &LineRenderer::texture)
        .Field("textureMode", &LineRenderer::textureMode)
        .Field("alignment", &LineRenderer::alignment)
        .Field("numCapVertices", &LineRenderer::numCapVertices);
}

}  // namespace engine
