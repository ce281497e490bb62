/*
 * Stores position, rotation and scale relative to the parent and derives the world matrix and
 * rotation on demand. Local setters mark the whole subtree dirty, and the next world read
 * recomputes through the chain of parents. World setters convert their value into the parent's
 * space and then go through the local ones. Changing the parent updates the child lists on both
 * sides before the owning object is told.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace vantora {

void Transform::MarkDirty() {
    if (dirty_) return;  // a dirty transform's children are dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

// Refreshes the parents first, so a clean transform never sits below a dirty one, which the early
// return in MarkDirty depends on.
void Transform::Update() const {
    if (!dirty_) return;
    // Applies scale, then rotation, then translation: with scale 2, no rotation and position (5,
    // 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    const Matrix4 local = glm::translate(Matrix4{1}, localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4{1}, localScale_);
    if (parent_) {
        world_ = parent_->LocalToWorldMatrix() * local;
        // Reads the parent's cached rotation directly, which is current only because
        // LocalToWorldMatrix() was called just above.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    Update();
    return world_;
}

Vector3 Transform::Position() const {
    Update();
    return Vector3(world_[3]);
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const {
    Update();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves world = parent * local for the local rotation, hence the inverse on the left.
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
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

// Multiplies scales axis by axis and ignores rotations between the levels, so it is not read from
// the world matrix.
Vector3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void Transform::SetForward(const Vector3& direction) {
    // The limit is on the squared length, so vectors shorter than about 1e-6 are ignored as having
    // no usable direction.
    if (SqrMagnitude(direction) < 1e-12f) return;
    SetRotation(LookRotation(direction));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    const Vector3 d = worldPoint - Position();
    if (SqrMagnitude(d) < 1e-12f) return;
    SetRotation(LookRotation(d, up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(world, 1.0f));
}

// Leaves the cached world values and the notification of the owner to the caller.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    // World values must be taken before the links change; afterwards they would be computed from
    // the new parent.
    const Vector3 pos = Position();
    const Quaternion rot = Rotation();
    const Vector3 scale = LossyScale();
    const bool wasRoot = parent_ == nullptr;
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // MarkDirty returns early on a dirty transform, so the flag is cleared to make the walk reach
    // the descendants.
    dirty_ = false;
    MarkDirty();
    if (worldPositionStays) {
        SetRotation(rot);
        SetPosition(pos);
        const Vector3 ps = parent_ ? parent_->LossyScale() : Vector3{1};
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale
        // is 0, the world value is kept to avoid dividing by zero.
        SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    owner_->OnParentChanged(wasRoot);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[index];
}

// Matches one name per level, so "Arm/Hand" looks for "Hand" below each child called "Arm". If the
// first such child has no match, the next one is tried.
Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->Name() == head) {
            if (slash == std::string_view::npos) return c;
            if (Transform* r = c->Find(path.substr(slash + 1))) return r;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself, because the walk starts at this one.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::SiblingIndex() const {
    if (!parent_) return owner_->RootIndex();
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index refers to the list without this transform: moving a to 2 in a, b, c gives b, c, a.
    // Negative or too large values mean the end.
    if (index < 0 || index > static_cast<int>(s.size())) index = static_cast<int>(s.size());
    s.insert(s.begin() + index, this);
}

}  // namespace vantora
