#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

// Position, rotation and scale of a game object, relative to its parent. Every game object
// has exactly one, created with it; it cannot be removed or disabled.
class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  Transform* parent() const { return _parent; }
  // Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return _children; }
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  // A direct child by name, or a descendant by a path of names separated by "/".
  Transform* Find(std::string_view path) const;
  Transform* root();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;

  const Vec3& localPosition() const { return _localPosition; }
  void setLocalPosition(const Vec3& value);
  const Quat& localRotation() const { return _localRotation; }
  void setLocalRotation(const Quat& value);
  const Vec3& localScale() const { return _localScale; }
  void setLocalScale(const Vec3& value);
  Vec3 localEulerAngles() const { return EulerAngles(_localRotation); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(EulerQuat(degrees)); }

  Vec3 position() const;
  void setPosition(const Vec3& value);
  Quat rotation() const;
  void setRotation(const Quat& value);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(EulerQuat(degrees)); }
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kVecForward; }
  Vec3 right() const { return rotation() * kVecRight; }
  Vec3 up() const { return rotation() * kVecUp; }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees) { setLocalRotation(_localRotation * EulerQuat(eulerDegrees)); }
  void LookAt(const Vec3& target, const Vec3& worldUp = kVecUp);

  // Bumped by every change of this transform or any other in the runtime; the physics
  // layer uses it to see moved objects before its next query.
  static std::uint64_t ChangeStamp();
  // The runtime's change stamp at the last change of this transform or of any of its parents:
  // equal values mean an unchanged world pose (re-parenting counts as a change).
  std::uint64_t worldChangeStamp() const {
    std::uint64_t stamp = _changeStamp;
    for (const Transform* t = _parent; t; t = t->_parent) stamp = t->_changeStamp > stamp ? t->_changeStamp : stamp;
    return stamp;
  }

 private:
  friend class GameObject;
  static constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};

  void Changed();
  void DetachChildrenForDestroy();

  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vec3 _localPosition{0, 0, 0};
  Quat _localRotation = IdentityQuat();
  Vec3 _localScale{1, 1, 1};
  std::uint64_t _changeStamp = 0;
  // localToWorldMatrix() as of the world change stamp it was computed at.
  mutable Mat4 _worldMatrix{1.0f};
  mutable std::uint64_t _worldMatrixStamp = kNoStamp;
};

}  // namespace gb
