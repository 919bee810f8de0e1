#pragma once
// A compiled template: an object tree read from JSON, checked against the
// component registry, with nested templates already spliced in. Compiling
// validates everything, so instantiating a compiled template cannot fail on
// data; it builds the hierarchy inactive, sets fields, resolves references,
// then activates it (Awake, OnEnable: parent before children, components in
// order).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/resources/ComponentRegistry.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    struct CompiledField {
        std::string name;
        ComponentSetter set;
        size_t base = 0;  // index of the root of the template the value was written in
    };
    struct CompiledComponent {
        const ComponentType* type = nullptr;
        bool enabled = true;
        std::vector<CompiledField> fields;
    };
    struct CompiledObject {
        std::string name;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        int parent = -1;  // index into objects(); -1 for the root
        std::vector<CompiledComponent> components;
    };

    // Compiles JSON text; `path` is the resource path ("Levels/Prefabs/X"),
    // used in error lines and to detect a template including itself. Logs one
    // error line and returns nullptr on bad data.
    static std::shared_ptr<const Template> Parse(std::string_view json, std::string path);

    const std::string& path() const { return path_; }
    const std::string& name() const { return objects_.front().name; }
    const CompiledObject& root() const { return objects_.front(); }
    // Depth first, parents before children; objects()[0] is the root.
    const std::vector<CompiledObject>& objects() const { return objects_; }

private:
    friend class TemplateCompiler;
    std::string path_;
    std::vector<CompiledObject> objects_;
};

// Instantiates a template as a child of `parent` (a scene root when null) with
// the template's own local pose. Returns the new root, or nullptr (logged)
// when the template is missing or invalid; nothing is then left in the scene.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
GameObject* Instantiate(const Template& original, Transform* parent, const Vector3& position,
                        const Quaternion& rotation);
GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templatePath, Transform* parent, const Vector3& position,
                        const Quaternion& rotation);

}  // namespace engine
