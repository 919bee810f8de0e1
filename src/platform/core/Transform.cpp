/*
 * Keeps each object's pose in local terms and derives world values from the chain of parents.
 * Setters store local values and call MarkDirty, which flags the cached world matrices below as
 * stale; localToWorldMatrix rebuilds them on the next read. World-space setters convert through
 * the parent and then use the same local path. Changes of hierarchy move the owning pointer
 * between the children lists or the scene's roots, so a GameObject has one owner before and after.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace engine {

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_.children_[static_cast<size_t>(index)]->transform_;
}

namespace {
// Picks the list that owns the object: the parent's children, or the scene's roots when there is
// no parent. The cast lets sibling and parent changes edit that list in place.
std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& o, GameObject* parent) {
    return parent ? const_cast<std::vector<std::unique_ptr<GameObject>>&>(parent->children())
                  : const_cast<std::vector<std::unique_ptr<GameObject>>&>(o.scene().roots());
}
}  // namespace

int Transform::GetSiblingIndex() const {
    auto& siblings = SiblingsOf(owner_, owner_.parent_);
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &owner_) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = SiblingsOf(owner_, owner_.parent_);
    const int current = GetSiblingIndex();
    if (current < 0) return;
    // The clamp uses the size before removal. With 4 siblings, index 9 becomes 3; after the erase
    // 3 remain, so inserting at 3 appends.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    auto self = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingsOf(owner_, owner_.parent_).size()) - 1); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* target = newParent ? &newParent->owner_ : nullptr;
    if (target == owner_.parent_) return;
    for (GameObject* p = target; p; p = p->parent_)
        if (p == &owner_) return;  // would make a cycle

    // Read the world pose while the old parent is still linked; afterwards these calls would go
    // through the new one.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    auto& from = SiblingsOf(owner_, owner_.parent_);
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == &owner_; });
    if (it == from.end()) return;
    // Ownership is taken out before the erase, since erasing a filled pointer would destroy the
    // GameObject and this transform with it.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    owner_.parent_ = target;
    SiblingsOf(owner_, target).push_back(std::move(self));
    MarkDirty();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = target ? target->transform_.lossyScale() : Vector3(1);
        // World scale is the per-axis product up the chain, so dividing by the parent's gives the
        // local one: world 6 under parent 2 becomes 3. An axis the parent scales to 0 gets 0
        // instead of a division by zero.
        localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        MarkDirty();
    }
    // A root has no parent to switch it off, so it counts as being under an active one.
    owner_.RefreshActivation(target ? target->activeInHierarchy_ : true);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    // Takes one step per round: "A/B" yields "A" with "B" left, then "B" with nothing left. Empty
    // steps are skipped, so "A//B" equals "A/B", and an empty path returns this transform. The
    // first child with a matching name is taken; a later namesake is not tried if the rest of the
    // path fails.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& child : current->owner_.children_) {
            if (child->name() == step) {
                next = &child->transform_;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent()) t = t->parent();
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::MarkDirty() {
    // Counted ahead of the early return, so several changes between two matrix reads each show up
    // in version().
    ++version_;
    hasChanged = true;
    // A clean child always reads through a clean parent, so a dirty transform
    // has only dirty descendants and the walk can stop here.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& child : owner_.children_) child->transform_.MarkDirtyFromParent();
}

// Descendants only get the stale flag. Their own version_ stays as it is, because version() adds
// the ancestors' counters anyway.
void Transform::MarkDirtyFromParent() {
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& child : owner_.children_) child->transform_.MarkDirtyFromParent();
}

uint64_t Transform::version() const {
    uint64_t v = version_;
    for (const GameObject* p = owner_.parent_; p; p = p->parent_) v += p->transform_.version_;
    return v;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        const Matrix4 local = math::TRS(localPosition_, localRotation_, localScale_);
        // The recursion refreshes stale ancestors first, which keeps the rule MarkDirty relies on:
        // a clean transform has a clean parent.
        world_ = owner_.parent_ ? owner_.parent_->transform_.localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Each ancestor's rotation goes on the left, so the outermost applies last. Scale never
    // enters, unlike in the world matrix.
    for (const GameObject* p = owner_.parent_; p; p = p->parent_) q = p->transform_.localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const GameObject* p = owner_.parent_; p; p = p->parent_) s *= p->transform_.localScale_;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    if (Transform* parentT = parent()) {
        SetLocalPosition(parentT->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(const Quaternion& q) {
    if (Transform* parentT = parent()) {
        // Solves parent * local = q for local.
        SetLocalRotation(glm::inverse(parentT->rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

// One change, not two: physics writes every awake body's pose back each step.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (Transform* parentT = parent()) {
        localPosition_ = parentT->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parentT->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

void Transform::Translate(const Vector3& delta, Space space) {
    // A Self delta is turned by the rotation but not scaled, so its length is in world units.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = math::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, about the world's.
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion r = math::AngleAxis(degrees, axis);
    // Swings the offset from the point, then turns the object by the same rotation. Half a turn
    // about the y axis through (1,0,0) takes (3,0,0) to (-1,0,0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    SetRotation(math::LookRotation(worldPoint - position(), worldUp));
}

}  // namespace engine
