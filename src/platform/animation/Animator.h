#pragma once
// Poses for characters built from primitives. A character's parts (body,
// head, arms, legs) are child objects; each state names local transforms for
// some of them and the animator blends the parts there. A state with one
// frame is a held pose, with several a loop through them (a walk). States
// are entered by named parameters, as a designer wires them in a template:
//
//   {"type": "Animator",
//    "parameters": [{"name": "Walk", "type": "Bool"}, {"name": "Attack", "type": "Trigger"}],
//    "states": [
//      {"name": "Idle"},
//      {"name": "Walk", "when": "Walk", "cycleTime": 0.5,
//       "frames": [{"LegL": {"rotation": [30, 0, 0]}}, {"LegL": {"rotation": [-30, 0, 0]}}]},
//      {"name": "Attack", "when": "Attack", "hold": 0.4, "pose": {"ArmR": {"rotation": [-90, 0, 0]}}}]}
//
// The first state without "when" is the resting state. Of the states whose
// bool parameter is true, the one listed last plays; a trigger's state plays
// for its "hold" seconds and then hands back. Parts a state leaves out go
// back to where the template placed them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace engine {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool value = false;  // a bool's value, or a trigger that waits to be used
};

// What one part does in one frame of a state; unset members keep the rest pose.
struct AnimatorPartPose {
    std::string part;  // path below the animator's object, as Transform::Find takes it
    std::optional<Vector3> position;
    std::optional<Vector3> rotation;  // Euler degrees
    std::optional<Vector3> scale;
};

struct AnimatorState {
    std::string name;
    std::string when;  // the parameter that enters it; empty for the resting state
    float blendTime = 0.15f;
    float cycleTime = 0.6f;  // seconds for one loop through the frames
    float hold = 0.5f;       // seconds a trigger's state plays
    std::vector<std::vector<AnimatorPartPose>> frames;
};

class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;

    // Unknown names and names of the other kind log one warning each and do nothing.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // The state playing now, or empty before the first frame.
    const std::string& currentState() const;
    // Time since the current state was entered.
    float stateTime() const { return stateTime_; }

    void Start() override;
    void LateUpdate() override;

    // Checks the states against the parameters; "" when they fit, else the first fault.
    std::string Validate() const;

private:
    struct Part {
        Ref<Transform> transform;
        Vector3 restPosition{0.0f};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restScale{1.0f};
        Vector3 fromPosition{0.0f};
        Quaternion fromRotation{1, 0, 0, 0};
        Vector3 fromScale{1.0f};
    };
    struct Key {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct Compiled {
        int parameter = -1;
        std::vector<std::vector<Key>> frames;  // [frame][part]
    };

    AnimatorParameter* FindParameter(std::string_view name, AnimatorParameterType type);
    const AnimatorParameter* FindParameter(std::string_view name) const;
    void Warn(std::string_view name, const char* what);
    void Build();
    int Choose();
    void Enter(int state);
    void Apply();

    std::vector<Part> parts_;
    std::vector<Compiled> compiled_;
    std::vector<std::string> warned_;
    bool built_ = false;
    int current_ = -1;
    bool triggered_ = false;  // the current state came from a trigger and holds
    bool freshTrigger_ = false;
    float stateTime_ = 0;
    bool settled_ = false;
};

}  // namespace engine
