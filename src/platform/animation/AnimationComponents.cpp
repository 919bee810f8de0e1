// The animator as templates write it. Parameters and states are plain JSON
// read here, so a misspelt key or a wrong value is a load error like any
// other field's; part paths and parameter names are checked when the
// character wakes, where its children exist.
#include "platform/animation/Animator.h"
#include "platform/app/EngineComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/resources/ComponentRegistry.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A dump longer than 60 bytes is cut to 57 plus three dots, so an error that quotes a large object
// stays short; one of exactly 60 is quoted whole.
std::string Show(const Json& value) {
    std::string text = value.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// A lone number fills all three axes, so "scale": 2 reads as (2, 2, 2); otherwise the array needs
// exactly three numbers. A bad element leaves the ones before it already written, so out counts
// only when this returns true.
bool ReadVector(const Json& value, Vector3& out) {
    if (value.is_number()) {
        out = Vector3(value.get<float>());
        return true;
    }
    if (!value.is_array() || value.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!value[static_cast<size_t>(i)].is_number()) return false;
        out[i] = value[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

bool ReadParameter(const Json& value, AnimatorParameter& out, std::string& error) {
    if (!value.is_object() || !value.contains("name") || !value["name"].is_string()) {
        error = "expected {\"name\": ..., \"type\": \"Bool\"|\"Trigger\"}, got " + Show(value);
        return false;
    }
    // Keys are checked before anything is stored, so a misspelt "type" is reported instead of
    // quietly leaving the parameter a Bool.
    for (const auto& [key, unused] : value.items())
        if (key != "name" && key != "type" && key != "value") {
            error = "animator parameter has no member '" + key + "'";
            return false;
        }
    out.name = value["name"].get<std::string>();
    out.type = AnimatorParameterType::Bool;
    if (value.contains("type")) {
        const Json& type = value["type"];
        if (type == "Bool")
            out.type = AnimatorParameterType::Bool;
        else if (type == "Trigger")
            out.type = AnimatorParameterType::Trigger;
        else {
            error = "animator parameter '" + out.name + "': type must be \"Bool\" or \"Trigger\", got " + Show(type);
            return false;
        }
    }
    // Set even when the key is missing, so nothing from an earlier use of out survives. A Trigger
    // given as true starts out pending, as if SetTrigger had been called.
    out.value = false;
    if (value.contains("value")) {
        if (!value["value"].is_boolean()) {
            error = "animator parameter '" + out.name + "': value must be true or false";
            return false;
        }
        out.value = value["value"].get<bool>();
    }
    return true;
}

// {"ArmL": {"rotation": [0, 0, 20]}, "Head": {"position": [0, 1.2, 0]}}
bool ReadFrame(const Json& value, std::vector<AnimatorPartPose>& out, std::string& error) {
    if (!value.is_object()) {
        error = "a pose is an object of parts, got " + Show(value);
        return false;
    }
    // An object without parts is accepted and gives an empty pose, which Build turns into a frame
    // with every part at rest.
    out.clear();
    for (const auto& [part, transform] : value.items()) {
        AnimatorPartPose pose;
        pose.part = part;
        if (!transform.is_object()) {
            error = "part '" + part + "': expected {position, rotation, scale}, got " + Show(transform);
            return false;
        }
        // Members missing from the JSON stay unset, which Build reads as "keep the rest value":
        // {"rotation": [0, 0, 20]} turns the part and leaves its position and scale as placed.
        for (const auto& [key, v] : transform.items()) {
            std::optional<Vector3>* slot = key == "position"   ? &pose.position
                                           : key == "rotation" ? &pose.rotation
                                           : key == "scale"    ? &pose.scale
                                                               : nullptr;
            Vector3 read{0.0f};
            if (!slot) {
                error = "part '" + part + "' has no member '" + key + "'";
                return false;
            }
            // Read into a local first, so the optional is filled only once the whole vector has
            // proved good.
            if (!ReadVector(v, read)) {
                error = "part '" + part + "', " + key + ": expected [x, y, z], got " + Show(v);
                return false;
            }
            *slot = read;
        }
        out.push_back(std::move(pose));
    }
    return true;
}

// Reads the keys in one pass and puts the state's name before errors from ReadFrame, giving for
// example "animator state 'Walk': part 'LegL' has no member 'angle'".
bool ReadState(const Json& value, AnimatorState& out, std::string& error) {
    if (!value.is_object() || !value.contains("name") || !value["name"].is_string()) {
        error = "expected an animator state {\"name\": ...}, got " + Show(value);
        return false;
    }
    // The reset supplies the defaults for keys left out (blendTime 0.15, cycleTime 0.6, hold 0.5)
    // and empties frames, which the branches below only append to.
    out = AnimatorState{};
    out.name = value["name"].get<std::string>();
    const std::string where = "animator state '" + out.name + "'";
    for (const auto& [key, v] : value.items()) {
        if (key == "name") continue;
        if (key == "when") {
            if (!v.is_string()) {
                error = where + ": when must name a parameter";
                return false;
            }
            out.when = v.get<std::string>();
        } else if (key == "blendTime" || key == "cycleTime" || key == "hold") {
            // Only the type is checked here. A negative hold or a cycleTime of 0 gets through and
            // is reported by Validate once the fields are loaded.
            if (!v.is_number()) {
                error = where + ": " + key + " must be a number, got " + Show(v);
                return false;
            }
            (key == "blendTime" ? out.blendTime : key == "cycleTime" ? out.cycleTime : out.hold) = v.get<float>();
        } else if (key == "pose") {
            // A pose is stored as a list of one frame, so the animator has a single form to deal
            // with and tells a held pose from a loop by the frame count.
            out.frames.emplace_back();
            if (!ReadFrame(v, out.frames.back(), error)) {
                error = where + ": " + error;
                return false;
            }
        } else if (key == "frames") {
            // An empty list is an error, while leaving out both "pose" and "frames" is allowed and
            // means the rest pose.
            if (!v.is_array() || v.empty()) {
                error = where + ": frames must be a list of poses";
                return false;
            }
            for (const auto& frame : v) {
                out.frames.emplace_back();
                if (!ReadFrame(frame, out.frames.back(), error)) {
                    error = where + ": " + error;
                    return false;
                }
            }
        } else {
            error = where + " has no member '" + key + "'";
            return false;
        }
    }
    // Both keys append to the same list, so together they would turn the pose into one more key of
    // the loop.
    if (value.contains("pose") && value.contains("frames")) {
        error = where + ": give either pose or frames";
        return false;
    }
    return true;
}

}  // namespace

void RegisterAnimationComponents() {
    using R = ComponentRegistry;
    R::RegisterValueType<AnimatorParameter>("animator parameter", ReadParameter);
    R::RegisterValueType<AnimatorState>("animator state", ReadState);
    R::Register<Animator>("Animator")
        .Field("parameters", &Animator::parameters)
        .Field("states", &Animator::states)
        .AfterFieldsLoaded([](Animator& a) {
            // The tree is complete here, so paths below the animator can be checked.
            const std::string fault = a.Validate();
            // The fault is logged and the animator stays in place. Build skips a part it cannot
            // find, and Choose passes over a state whose parameter is unknown.
            if (!fault.empty()) Log::Error("Animator on " + a.gameObject().Path() + ", field 'states': " + fault);
        });
}

}  // namespace engine
