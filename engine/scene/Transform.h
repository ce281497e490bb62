#pragma once
// Position, rotation and scale of a GameObject relative to its parent.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vantora {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner_; }

    Vector3 Position() const;
    void SetPosition(const Vector3& worldPosition);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& worldRotation);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    // Scale in world space, ignoring shear.
    Vector3 LossyScale() const;

    // Yaw in degrees of the forward axis (0 along +Z, clockwise seen from above).
    float Yaw() const { return YawOf(Rotation()); }
    void SetYaw(float degrees) { SetRotation(QuaternionFromYaw(degrees)); }
    Vector3 EulerAngles() const { return EulerFromQuaternion(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }
    Vector3 LocalEulerAngles() const { return EulerFromQuaternion(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(QuaternionFromEuler(degrees)); }

    Vector3 Forward() const { return Rotation() * Vectors::Forward; }
    Vector3 Right() const { return Rotation() * Vectors::Right; }
    Vector3 Up() const { return Rotation() * Vectors::Up; }
    // Turns the forward axis to `direction` (zero leaves the rotation unchanged).
    void SetForward(const Vector3& direction);
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vectors::Up);
    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Rotates about the world's up axis by `degrees` of yaw.
    void RotateYaw(float degrees) { SetRotation(QuaternionFromYaw(degrees) * Rotation()); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }
    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

    Transform* Parent() const { return parent_; }
    // Re-parents; with `worldPositionStays` the world pose is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    // Direct child named `name`, or a path "a/b/c" of names; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }

  private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void Update() const;
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    mutable Matrix4 world_{1};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
};

}  // namespace vantora
