/*
 * Turns template JSON into a flat list of objects and builds live object trees from that list.
 * Parse runs a one-shot TemplateCompiler: a first walk appends objects and components and splices
 * in included templates, then a second step compiles the component fields, which may refer to any
 * object of the finished tree. The Instantiate overloads all end in Build, which creates the tree
 * inactive, sets the fields, runs the after-load step and then applies the root's active flag.
 * Indices tie these stages together, so the order of objects and components must stay the same
 * from compiling to building.
 */
#include "platform/resources/Template.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/resources/Resources.h"

namespace engine {

namespace {

// Templates being compiled on this thread, outermost first: a template that
// includes one of these includes itself.
thread_local std::vector<std::string> includeStack;

// The root has depth 0, so an object at depth 64 still compiles and one at depth 65 is refused.
// This bounds the recursion of AddObject.
constexpr int kMaxObjectDepth = 64;
// includeStack also contains the template being compiled, so an include is refused once 32
// templates are open.
constexpr size_t kMaxIncludeDepth = 32;

// Any other key on an object fails the compile, so a misspelt property is reported instead of
// ignored. A new property must be listed here as well as read.
const std::vector<std::string_view> kObjectKeys = {"name",     "tag",   "layer",      "active",   "position",
                                                   "rotation", "scale", "components", "children", "template"};

// For log lines: "Levels/Prefabs/X" becomes "Levels/Prefabs/X.json".
std::string FileName(const std::string& path) { return path.ends_with(".json") ? path : path + ".json"; }

// Gives "X" for "Levels/Prefabs/X", and the whole path when it has no slash.
std::string LastSegment(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps a path on includeStack while the guard lives. Popping in the destructor covers early
// returns and exceptions. A copied guard would pop a second entry, hence the deleted copies.
struct IncludeGuard {
    explicit IncludeGuard(std::string path) { includeStack.push_back(std::move(path)); }
    ~IncludeGuard() { includeStack.pop_back(); }
    IncludeGuard(const IncludeGuard&) = delete;
    IncludeGuard& operator=(const IncludeGuard&) = delete;
};

}  // namespace

// Does one compile and is then spent, since Compile moves result_ out. It passes itself as the
// FieldContext to the field compilers, which look up references through it and leave their message
// in `error`. objects_, types_ and children_ share one index per object; only Push adds an object
// to them, which keeps them in step.
class TemplateCompiler final : public FieldContext {
public:
    explicit TemplateCompiler(std::string path) { result_.path_ = std::move(path); }

    std::shared_ptr<const Template> Compile(std::string_view text) {
        Json root;
        try {
            root = Json::parse(text.begin(), text.end());
        } catch (const Json::exception& ex) {
            return Report("", "", "", std::string("invalid JSON: ") + ex.what());
        }
        if (!root.is_object()) return Report("", "", "", "the template must be a JSON object, got " +
                                                             fields::Describe(root));
        // Fields wait until the whole tree exists. pending_ points into `root`, so both steps must
        // finish before `root` goes out of scope.
        if (!AddObject(root, -1, "", 0) || !CompileFields()) return Report();
        return std::make_shared<Template>(std::move(result_));
    }

    // Walks child names down from the root, whose own name is not part of the path. An empty path
    // gives the root, 0; "A/B" gives child B of child A. Among siblings with the same name the
    // first wins. An unknown name, or an empty one as in "A//B", gives -1.
    int FindObject(std::string_view path) const override {
        int at = 0;
        while (!path.empty()) {
            const auto slash = path.find('/');
            const std::string_view name = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (name.empty()) return -1;
            int next = -1;
            for (const int child : children_[static_cast<size_t>(at)])
                if (result_.objects_[static_cast<size_t>(child)].name == name) {
                    next = child;
                    break;
                }
            if (next < 0) return -1;
            at = next;
        }
        return at;
    }
    // Position k here is also position k in the object's compiled components, so a reference can
    // be kept as two indices.
    const std::vector<const ComponentType*>& ComponentsOf(int object) const override {
        return types_[static_cast<size_t>(object)];
    }
    const std::string& TypeName(const ComponentType& type) const override { return type.name(); }

private:
    using Object = Template::CompiledObject;

    // A component entry whose fields are read once the whole tree is known
    // (references may point anywhere in it).
    struct Pending {
        int object;
        int component;
        // Points into the JSON document held by Compile; not owned.
        const Json* entry;
        std::string objectPath;
    };

    // Adds a node and then, recursively, its children. Parents are pushed first: root A with
    // children B and D, where B has a child C, gives A 0, B 1, C 2, D 3 with parents -1, 0, 1, 0.
    // Build needs this order to find each parent already created.
    bool AddObject(const Json& node, int parent, const std::string& parentPath, int depth) {
        // Errors need an object path before the object exists, so a name is worked out first: the
        // "name" string, else the last segment of the "template" path, else the resource name for
        // the root and "GameObject" for others.
        std::string guessName = parent < 0 ? LastSegment(result_.path_) : "GameObject";
        if (const auto it = node.find("name"); it != node.end() && it->is_string()) {
            guessName = it->get<std::string>();
        } else if (const auto t = node.find("template"); t != node.end() && t->is_string()) {
            guessName = LastSegment(t->get<std::string>());
        }
        std::string path = parentPath.empty() ? guessName : parentPath + "/" + guessName;
        if (depth > kMaxObjectDepth) return Fail(path, "", "", "objects are nested too deep");
        for (const auto& [key, value] : node.items())
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
                return Fail(path, "", key, "unknown property");

        int index = -1;
        if (const auto it = node.find("template"); it != node.end()) {
            index = Splice(*it, parent, path);
            if (index < 0) return false;
            // Without a "name" the object keeps the included root's name, which can differ from
            // the last path segment guessed above, so the path is rebuilt.
            if (!node.contains("name")) {
                const auto& name = result_.objects_[static_cast<size_t>(index)].name;
                path = parentPath.empty() ? name : parentPath + "/" + name;
            }
        } else {
            index = Push(Object{}, parent);
            result_.objects_.back().name = guessName;
        }
        // Writes only the properties present in the node, so a spliced root keeps its included
        // values for the rest.
        if (!ReadProperties(node, index, path)) return false;
        if (const auto it = node.find("components"); it != node.end() && !AddComponents(*it, index, path))
            return false;
        if (const auto it = node.find("children"); it != node.end()) {
            if (!it->is_array()) return Fail(path, "", "children", "expected a list, got " + fields::Describe(*it));
            for (const auto& child : *it) {
                if (!child.is_object())
                    return Fail(path, "", "children", "expected an object, got " + fields::Describe(child));
                // The recursion can grow objects_ and move its elements, so the parent is handed
                // down as an index, not a reference.
                if (!AddObject(child, index, path, depth + 1)) return false;
            }
        }
        return true;
    }

    // Appends an object to the parallel lists and links it to its parent, which must be in place
    // already unless `parent` is negative. The types are gathered before `object` is moved from.
    int Push(Object object, int parent) {
        object.parent = parent;
        const int index = static_cast<int>(result_.objects_.size());
        std::vector<const ComponentType*> types;
        for (const auto& c : object.components) types.push_back(c.type);
        result_.objects_.push_back(std::move(object));
        types_.push_back(std::move(types));
        children_.emplace_back();
        if (parent >= 0) children_[static_cast<size_t>(parent)].push_back(index);
        return index;
    }

    // Copies an included template in; returns the index of its root or -1.
    int Splice(const Json& value, int parent, const std::string& path) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            Fail(path, "", "template", "expected a template path, got " + fields::Describe(value));
            return -1;
        }
        const auto& nestedPath = value.get_ref<const std::string&>();
        // With A and B on the stack and A as the nested path, the message shows the chain "A -> B
        // -> A".
        if (std::find(includeStack.begin(), includeStack.end(), nestedPath) != includeStack.end()) {
            std::string chain;
            for (const auto& p : includeStack) chain += p + " -> ";
            Fail(path, "", "template", "template '" + nestedPath + "' includes itself (" + chain + nestedPath + ")");
            return -1;
        }
        if (includeStack.size() >= kMaxIncludeDepth) {
            Fail(path, "", "template", "templates are nested too deep");
            return -1;
        }
        LoadStatus status;
        const auto nested = Resources::Load<Template>(nestedPath, status);
        if (!nested) {
            if (status == LoadStatus::Failed) {
                // Setting both flags fails this compile without a second line: Fail then keeps no
                // message and Report prints nothing.
                failed_ = reported_ = true;  // its own error line is out already
            } else {
                Fail(path, "", "template", "template '" + nestedPath + "' not found");
            }
            return -1;
        }
        // Indices in the nested template count from its own root. With 3 objects already here the
        // offset is 3: its root lands at 3, its object 1 at 4, and a parent index of 0 becomes 3.
        const size_t offset = result_.objects_.size();
        int root = -1;
        for (const auto& original : nested->objects()) {
            // The loaded template is const and may be shared through the resource cache, so the
            // indices are changed in a copy.
            Object copy = original;
            // References compiled in the nested template still count from its root, so each
            // field's base shifts too. Adding instead of assigning keeps deeper includes right:
            // with offset 3, base 2 becomes 5.
            for (auto& c : copy.components)
                for (auto& f : c.fields) f.base += offset;
            const int index =
                Push(std::move(copy), original.parent < 0 ? parent : original.parent + static_cast<int>(offset));
            if (root < 0) root = index;
        }
        return root;
    }

    // Overwrites the object at `index` in place. A failed read can leave it half changed, but the
    // failure ends the whole compile and result_ is discarded. `o` stays valid because nothing is
    // appended to objects_ here.
    bool ReadProperties(const Json& node, int index, const std::string& path) {
        Object& o = result_.objects_[static_cast<size_t>(index)];
        if (const auto it = node.find("name"); it != node.end()) {
            if (!it->is_string()) return Fail(path, "", "name", "expected string, got " + fields::Describe(*it));
            o.name = it->get<std::string>();
        }
        if (const auto it = node.find("tag"); it != node.end()) {
            if (!it->is_string()) return Fail(path, "", "tag", "expected string, got " + fields::Describe(*it));
            o.tag = it->get<std::string>();
        }
        if (const auto it = node.find("layer"); it != node.end()) {
            if (it->is_string()) {
                o.layer = Layers::NameToLayer(it->get_ref<const std::string&>());
                if (o.layer < 0) return Fail(path, "", "layer", "unknown layer '" + it->get<std::string>() + "'");
            } else if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 31) {
                // The range was checked as long long, so narrowing to int cannot change the value.
                o.layer = it->get<int>();
            } else {
                return Fail(path, "", "layer", "expected a layer name or 0 to 31, got " + fields::Describe(*it));
            }
        }
        if (const auto it = node.find("active"); it != node.end()) {
            if (!it->is_boolean()) return Fail(path, "", "active", "expected bool, got " + fields::Describe(*it));
            o.active = it->get<bool>();
        }
        if (const auto it = node.find("position"); it != node.end() &&
                                                   !fields::ReadFloats(*it, &o.position[0], 3, *this, "[x, y, z]"))
            return Fail(path, "", "position", error);
        // The JSON has Euler angles but the object stores a quaternion, so the values go through a
        // temporary.
        if (const auto it = node.find("rotation"); it != node.end()) {
            Vector3 euler{};
            if (!fields::ReadFloats(*it, &euler[0], 3, *this, "Euler angles [x, y, z]"))
                return Fail(path, "", "rotation", error);
            o.rotation = math::Euler(euler);
        }
        if (const auto it = node.find("scale"); it != node.end()) {
            // One number applies to all axes: 2 becomes (2, 2, 2).
            if (it->is_number()) {
                o.scale = Vector3(it->get<float>());
            } else if (!fields::ReadFloats(*it, &o.scale[0], 3, *this, "[x, y, z] or one number")) {
                return Fail(path, "", "scale", error);
            }
        }
        return true;
    }

    // On an included template's root an entry of a type it already has (the
    // n-th entry of a type matches its n-th component of that type) overrides
    // fields; any other entry adds a component.
    bool AddComponents(const Json& list, int index, const std::string& path) {
        if (!list.is_array()) return Fail(path, "", "components", "expected a list, got " + fields::Describe(list));
        std::vector<const ComponentType*> seen;
        for (const auto& entry : list) {
            if (!entry.is_object())
                return Fail(path, "", "components", "expected an object, got " + fields::Describe(entry));
            const auto typeIt = entry.find("type");
            if (typeIt == entry.end() || !typeIt->is_string())
                return Fail(path, "", "type", "a component needs a \"type\" name");
            const auto& typeName = typeIt->get_ref<const std::string&>();
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (!type) return Fail(path, typeName, "", "unknown component type");
            if (!type->creatable()) return Fail(path, typeName, "", "component type cannot be created (abstract)");

            // `sameType` counts the earlier entries of this type. If the object has components X,
            // Y, Y and the list has three Y entries, the first gets sameType 0 and slot 1, the
            // second 1 and slot 2, and the third 2, which matches nothing and adds slot 3.
            const auto sameType = std::count(seen.begin(), seen.end(), type);
            seen.push_back(type);
            auto& components = result_.objects_[static_cast<size_t>(index)].components;
            int slot = -1;
            for (size_t k = 0, n = 0; k < components.size(); ++k)
                if (components[k].type == type && n++ == static_cast<size_t>(sameType)) {
                    slot = static_cast<int>(k);
                    break;
                }
            // On an object without an include this holds for each entry. types_ must grow together
            // with the components, or references would find the wrong slot.
            if (slot < 0) {
                components.push_back(Template::CompiledComponent{type, true, {}});
                types_[static_cast<size_t>(index)].push_back(type);
                slot = static_cast<int>(components.size()) - 1;
            }
            // Without this key an included component keeps its state and a new one stays enabled.
            if (const auto it = entry.find("enabled"); it != entry.end()) {
                if (!it->is_boolean()) return Fail(path, typeName, "enabled", "expected bool, got " + fields::Describe(*it));
                components[static_cast<size_t>(slot)].enabled = it->get<bool>();
            }
            pending_.push_back(Pending{index, slot, &entry, path});
        }
        return true;
    }

    // Turns the waiting entries into setters. It runs after AddObject has finished, so names and
    // indices that references resolve to are final.
    bool CompileFields() {
        for (const auto& p : pending_) {
            auto& component =
                result_.objects_[static_cast<size_t>(p.object)].components[static_cast<size_t>(p.component)];
            const std::string& typeName = component.type->name();
            for (const auto& [key, value] : p.entry->items()) {
                if (key == "type" || key == "enabled") continue;
                const FieldInfo* field = component.type->FindField(key);
                if (!field) return Fail(p.objectPath, typeName, key, "unknown field");
                // Cleared so that a message left by an earlier read is not reported for this
                // field.
                error.clear();
                auto setter = field->compile(value, *this);
                if (!setter) return Fail(p.objectPath, typeName, key, error);
                // Base 0 is this template's own root, because the value was written here even when
                // the component came from an include. Overriding a field that was included at base
                // 3 therefore replaces both setter and base, and references in the new value count
                // from this root.
                Template::CompiledField compiled{key, std::move(*setter), 0};
                auto existing = std::find_if(component.fields.begin(), component.fields.end(),
                                             [&](const auto& f) { return f.name == key; });
                if (existing != component.fields.end()) {
                    *existing = std::move(compiled);
                } else {
                    component.fields.push_back(std::move(compiled));
                }
            }
        }
        return true;
    }

    // Records the fault without logging it; Compile logs through Report. Returning false lets a
    // caller fail and return in one statement.
    bool Fail(const std::string& object, const std::string& component, const std::string& field,
              std::string message) {
        if (failed_) return false;  // the first fault is the one reported
        failed_ = true;
        object_ = object;
        component_ = component;
        field_ = field;
        message_ = std::move(message);
        return false;
    }

    // The nullptr result converts to the empty pointer that Compile returns.
    std::nullptr_t Report(const std::string& object, const std::string& component, const std::string& field,
                          std::string message) {
        Fail(object, component, field, std::move(message));
        return Report();
    }
    std::nullptr_t Report() {
        if (reported_) return nullptr;
        std::string line = "Template '" + FileName(result_.path_) + "'";
        if (!object_.empty()) line += ", object '" + object_ + "'";
        if (!component_.empty()) line += ", component '" + component_ + "'";
        if (!field_.empty()) line += ", field '" + field_ + "'";
        Log::Error(line + ": " + message_);
        reported_ = true;
        return nullptr;
    }

    Template result_;
    std::vector<std::vector<const ComponentType*>> types_;
    std::vector<std::vector<int>> children_;
    std::vector<Pending> pending_;
    bool failed_ = false;
    bool reported_ = false;
    std::string object_, component_, field_, message_;
};

// The guard copies the path before the compiler takes it by move, and lives until Compile returns,
// so includes met on the way find this template on the stack.
std::shared_ptr<const Template> Template::Parse(std::string_view json, std::string path) {
    IncludeGuard guard(path);
    return TemplateCompiler(std::move(path)).Compile(json);
}

// --- instantiation -----------------------------------------------------------

namespace {

// `position` and `rotation` must both be given or both be null, since only `position` is tested
// before both are read. The definitions are gone through in separate passes: create, set fields,
// run the after-load step. If one of them throws, the error line names the place kept in `where`,
// the root is destroyed and the result is null.
GameObject* Build(const Template& t, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    if (!parent && !Runtime::TryCurrent()) {
        Log::Error("Template '" + FileName(t.path()) + "': cannot instantiate without a runtime");
        return nullptr;
    }
    const auto& defs = t.objects();
    std::vector<GameObject*> objects;
    objects.reserve(defs.size());
    GameObject* root = nullptr;
    std::string where;  // for the error line if a constructor or setter throws
    try {
        // Built inactive so that no hook runs before every field and
        // reference is in place.
        for (size_t i = 0; i < defs.size(); ++i) {
            const auto& d = defs[i];
            Transform* p = d.parent < 0 ? parent : &objects[static_cast<size_t>(d.parent)]->transform();
            // Only the root is forced inactive, which holds back the tree below it; the others get
            // their own flag at once.
            GameObject* o = GameObject::Create(d.name, p, i == 0 ? false : d.active);
            if (i == 0) root = o;
            objects.push_back(o);
            where = o->Path();
            o->SetTag(d.tag);
            o->SetLayer(d.layer);
            Transform& tr = o->transform();
            tr.SetLocalPosition(d.position);
            tr.SetLocalRotation(d.rotation);
            tr.SetLocalScale(d.scale);
            for (const auto& c : d.components) {
                auto component = c.type->Create();
                // Disabled before it is attached, so the object does not receive it in the enabled
                // state.
                if (!c.enabled) component->SetEnabled(false);
                o->AddComponent(std::move(component));
            }
        }
        // A second pass, because a field may refer to an object that comes later in the list.
        // `list[k]` pairs with definition k, which relies on the components having been added in
        // that order.
        for (size_t i = 0; i < defs.size(); ++i) {
            const auto& list = objects[i]->components();
            for (size_t k = 0; k < defs[i].components.size(); ++k) {
                where = objects[i]->Path() + "#" + defs[i].components[k].type->name();
                for (const auto& f : defs[i].components[k].fields) f.set(*list[k], BuildContext(objects, f.base));
            }
        }
        // A third pass, so that this step finds the fields of the whole tree set, not just those
        // of its own component.
        for (size_t i = 0; i < defs.size(); ++i) {
            const auto& list = objects[i]->components();
            for (size_t k = 0; k < defs[i].components.size(); ++k) {
                where = objects[i]->Path() + "#" + defs[i].components[k].type->name();
                defs[i].components[k].type->RunAfterFieldsLoaded(*list[k]);
            }
        }
    } catch (const std::exception& ex) {
        Log::Error("Template '" + FileName(t.path()) + "': building '" + where + "' failed: " + ex.what());
        GameObject::DestroyImmediate(root);
        return nullptr;
    } catch (...) {
        Log::Error("Template '" + FileName(t.path()) + "': building '" + where + "' failed");
        GameObject::DestroyImmediate(root);
        return nullptr;
    }
    // Placed before activation, so that hooks run by SetActive see the final pose.
    if (position) root->transform().SetPositionAndRotation(*position, *rotation);
    root->SetActive(defs.front().active);
    return root;
}

// Logs only the missing case; a loader that rejects a file has already logged why.
std::shared_ptr<const Template> LoadForInstantiate(std::string_view path) {
    LoadStatus status;
    auto loaded = Resources::Load<Template>(path, status);
    if (!loaded && status == LoadStatus::Missing) Log::Error("Template '" + std::string(path) + "' not found");
    return loaded;
}

}  // namespace

GameObject* Instantiate(const Template& original, Transform* parent) {
    return Build(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Template& original, Transform* parent, const Vector3& position,
                        const Quaternion& rotation) {
    return Build(original, parent, &position, &rotation);
}

GameObject* Instantiate(std::string_view templatePath, Transform* parent) {
    // `t` shares ownership for the whole build, so dropping the template from the resource cache
    // meanwhile cannot free it.
    const auto t = LoadForInstantiate(templatePath);
    return t ? Build(*t, parent, nullptr, nullptr) : nullptr;
}

GameObject* Instantiate(std::string_view templatePath, Transform* parent, const Vector3& position,
                        const Quaternion& rotation) {
    const auto t = LoadForInstantiate(templatePath);
    return t ? Build(*t, parent, &position, &rotation) : nullptr;
}

}  // namespace engine
