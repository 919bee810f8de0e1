/*
 * Moves child transforms between poses: parameters set by the game pick a state, and the parts
 * blend towards that state's frames. Build runs once, from Start or the first LateUpdate, and
 * expands the states into full tables of keys, taking what a state leaves out from the transforms
 * as they stand then. Each LateUpdate then runs Choose, Enter if the state changes or its trigger
 * fires again, and Apply, which writes the local transforms. The tables run parallel to states and
 * hold indices into parameters, so neither list may be reordered or shortened after Build.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

// The first entry with the name settles the search: if it is of the other kind, the caller gets a
// warning and null. The pointer leads into parameters and is good only until that vector changes.
AnimatorParameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type) {
    for (auto& p : parameters) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        Warn(name, type == AnimatorParameterType::Bool ? "is a trigger, not a bool" : "is a bool, not a trigger");
        return nullptr;
    }
    Warn(name, "is not a parameter");
    return nullptr;
}

// Matches by name alone and does not warn, so Validate and GetBool can use it on a const animator.
const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::Warn(std::string_view name, const char* what) {
    // Once per name: a character that sets a misspelt parameter every frame
    // would otherwise bury the log.
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    Log::Warning("Animator on " + gameObject().Path() + ": '" + std::string(name) + "' " + what);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (AnimatorParameter* p = FindParameter(name, AnimatorParameterType::Bool)) p->value = value;
}

// A trigger reads as false here, even while it is pending.
bool Animator::GetBool(std::string_view name) const {
    const AnimatorParameter* p = FindParameter(name);
    return p && p->type == AnimatorParameterType::Bool && p->value;
}

// The flag stays up until Choose uses it, so two calls before the next LateUpdate start the state
// once.
void Animator::SetTrigger(std::string_view name) {
    if (AnimatorParameter* p = FindParameter(name, AnimatorParameterType::Trigger)) p->value = true;
}

// Withdraws a trigger that is still pending; a state it has already started plays on.
void Animator::ResetTrigger(std::string_view name) {
    if (AnimatorParameter* p = FindParameter(name, AnimatorParameterType::Trigger)) p->value = false;
}

// The static string gives the returned reference something lasting to name while current_ is -1.
const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states[static_cast<size_t>(current_)].name : none;
}

std::string Animator::Validate() const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name.empty()) return "parameter " + std::to_string(i) + " has no name";
        for (size_t j = 0; j < i; ++j)
            if (parameters[j].name == parameters[i].name) return "parameter '" + parameters[i].name + "' twice";
    }
    bool resting = false;
    for (const auto& s : states) {
        if (s.when.empty())
            resting = true;
        else if (!FindParameter(s.when))
            return "state '" + s.name + "' waits for unknown parameter '" + s.when + "'";
        // Apply divides by cycleTime, so 0 is refused, and the negated test refuses NaN as well. A
        // blendTime of 0 is fine and means a jump.
        if (s.blendTime < 0 || !(s.cycleTime > 0) || s.hold < 0)
            return "state '" + s.name + "' needs blendTime >= 0, cycleTime > 0 and hold >= 0";
        for (const auto& frame : s.frames)
            for (const auto& pose : frame)
                if (!transform().Find(pose.part))
                    return "state '" + s.name + "' moves '" + pose.part + "', which is not below the animator";
    }
    // Without a resting state, Choose could find nothing to play and the parts would stay in their
    // last pose. An animator with no states at all is valid and does nothing.
    if (!states.empty() && !resting) return "no resting state (one without \"when\")";
    return {};
}

// Built on the first frame, so states given in code after AddComponent count too.
void Animator::Start() { Build(); }

void Animator::Build() {
    if (built_) return;
    built_ = true;
    parts_.clear();
    compiled_.clear();
    // Parts are matched by transform, not by path text, so two paths to one child share an entry.
    // The rest pose is read here, before Apply has moved anything.
    auto partIndex = [this](const std::string& path) -> int {
        Transform* t = transform().Find(path);
        if (!t) return -1;
        for (size_t i = 0; i < parts_.size(); ++i)
            if (parts_[i].transform.get() == t) return static_cast<int>(i);
        Part part;
        part.transform = Ref<Transform>(t);
        part.restPosition = part.fromPosition = t->localPosition();
        part.restRotation = part.fromRotation = t->localRotation();
        part.restScale = part.fromScale = t->localScale();
        parts_.push_back(part);
        return static_cast<int>(parts_.size()) - 1;
    };
    // All parts are collected before any keys are made, because each frame needs one key per part.
    // Idle may name no part, yet it needs a rest key for LegL to bring the leg back after Walk.
    for (const auto& s : states)
        for (const auto& frame : s.frames)
            for (const auto& pose : frame) partIndex(pose.part);
    for (const auto& s : states) {
        Compiled c;
        for (size_t i = 0; i < parameters.size(); ++i)
            if (!s.when.empty() && parameters[i].name == s.when) c.parameter = static_cast<int>(i);
        // A state without frames holds the rest pose.
        const size_t frames = std::max<size_t>(1, s.frames.size());
        for (size_t f = 0; f < frames; ++f) {
            std::vector<Key> keys;
            // Every key starts at rest, and the values given below replace it rather than add to
            // it.
            for (const auto& part : parts_) keys.push_back({part.restPosition, part.restRotation, part.restScale});
            if (f < s.frames.size())
                for (const auto& pose : s.frames[f]) {
                    const int index = partIndex(pose.part);
                    if (index < 0) continue;  // reported by Validate at load
                    Key& key = keys[static_cast<size_t>(index)];
                    if (pose.position) key.position = *pose.position;
                    if (pose.rotation) key.rotation = math::Euler(*pose.rotation);
                    if (pose.scale) key.scale = *pose.scale;
                }
            c.frames.push_back(std::move(keys));
        }
        compiled_.push_back(std::move(c));
    }
}

// Picks in order: a pending trigger, a trigger's state still in its hold, the last true bool, the
// resting state. If two triggers are pending, the state listed first plays and the other cuts in
// on the next frame.
int Animator::Choose() {
    // A trigger's state plays out first, and a pending trigger cuts in.
    for (size_t i = 0; i < compiled_.size(); ++i) {
        const int p = compiled_[i].parameter;
        if (p < 0) continue;
        AnimatorParameter& param = parameters[static_cast<size_t>(p)];
        if (param.type == AnimatorParameterType::Trigger && param.value) {
            // Used up here; left true, it would restart the state every frame.
            param.value = false;
            triggered_ = true;
            freshTrigger_ = true;
            return static_cast<int>(i);
        }
    }
    // stateTime_ does not yet include this frame's step. With hold 0.5 and steps of 0.25, the
    // checks see 0, 0.25 and 0.5, and the third lets go.
    if (triggered_ && current_ >= 0 && stateTime_ < states[static_cast<size_t>(current_)].hold) return current_;
    triggered_ = false;
    int chosen = -1;
    for (size_t i = 0; i < compiled_.size(); ++i) {
        const int p = compiled_[i].parameter;
        if (p < 0) {
            // The resting state only fills an empty choice, while a true bool overwrites it, so
            // the resting state may stand anywhere in the list.
            if (chosen < 0 && states[i].when.empty()) chosen = static_cast<int>(i);
            continue;
        }
        const AnimatorParameter& param = parameters[static_cast<size_t>(p)];
        if (param.type == AnimatorParameterType::Bool && param.value) chosen = static_cast<int>(i);
    }
    return chosen;
}

// The blend starts from where the parts are now, not from the old state's pose, so a change in the
// middle of a blend does not jump.
void Animator::Enter(int state) {
    current_ = state;
    stateTime_ = 0;
    settled_ = false;
    for (auto& part : parts_) {
        if (!part.transform) continue;
        part.fromPosition = part.transform->localPosition();
        part.fromRotation = part.transform->localRotation();
        part.fromScale = part.transform->localScale();
    }
}

void Animator::LateUpdate() {
    Build();
    if (compiled_.empty()) return;
    freshTrigger_ = false;
    // current_ starts at -1, so the first state found always goes through Enter before Apply uses
    // current_ as an index.
    const int next = Choose();
    if (next < 0) return;
    // A trigger fired again while its state plays starts it afresh.
    if (next != current_ || freshTrigger_)
        Enter(next);
    else
        stateTime_ += Time::deltaTime();
    Apply();
}

void Animator::Apply() {
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    const Compiled& c = compiled_[static_cast<size_t>(current_)];
    const bool cycle = c.frames.size() > 1;
    // Once a held pose is fully reached, nothing is written until the next Enter; a loop is
    // written every frame.
    if (settled_ && !cycle) return;
    const float w = state.blendTime > 0 ? std::min(1.0f, stateTime_ / state.blendTime) : 1.0f;
    size_t a = 0, b = 0;
    float f = 0;
    if (cycle) {
        const float n = static_cast<float>(c.frames.size());
        // Each key gets an equal share of the cycle. With cycleTime 0.5, two frames and stateTime_
        // 0.375, phase is 0.75 * 2 = 1.5, so a is 1, b wraps to 0 and the part is halfway back to
        // the first key.
        const float phase = std::fmod(stateTime_ / state.cycleTime, 1.0f) * n;
        a = static_cast<size_t>(phase) % c.frames.size();
        b = (a + 1) % c.frames.size();
        const float t = phase - std::floor(phase);
        f = t * t * (3 - 2 * t);  // ease in and out of every key
    }
    // Two blends: f mixes keys a and b into the target, then w moves from the pose saved by Enter
    // to that target. With one frame, both keys are the same.
    for (size_t i = 0; i < parts_.size(); ++i) {
        Part& part = parts_[i];
        if (!part.transform) continue;
        const Key& ka = c.frames[a][i];
        const Key& kb = c.frames[b][i];
        const Vector3 position = glm::mix(ka.position, kb.position, f);
        const Quaternion rotation = math::Slerp(ka.rotation, kb.rotation, f);
        const Vector3 scale = glm::mix(ka.scale, kb.scale, f);
        part.transform->SetLocalPosition(glm::mix(part.fromPosition, position, w));
        part.transform->SetLocalRotation(math::Slerp(part.fromRotation, rotation, w));
        part.transform->SetLocalScale(glm::mix(part.fromScale, scale, w));
    }
    // Set after the writes, so the pose at full weight has been applied before the early return
    // takes over.
    settled_ = w >= 1.0f;
}

}  // namespace engine
