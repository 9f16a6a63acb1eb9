/*
 * Keeps the links between parent and child transforms and converts poses between local and world
 * space. Only the local position, rotation and scale are stored as the source of truth; world
 * values are worked out through the parents, with the world matrix cached. Every call to Changed
 * takes a new number from a counter held in a runtime slot, and a cached matrix is reused only
 * while the highest number on the path to the root stays the same. Code that alters a local value
 * or a link must therefore call Changed or drop the cached stamp, and Changed needs a current
 * runtime.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"

namespace gb {

namespace {
struct TransformStamp {
  std::uint64_t value = 0;
};

// A transform with a parent is always in its parent's list of children.
void EraseChild(std::vector<Transform*>& children, const Transform* child) {
  auto it = std::find(children.begin(), children.end(), child);
  assert(it != children.end() && "a transform is missing from its parent's children");
  children.erase(it);
}
}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

std::uint64_t Transform::ChangeStamp() { return Runtime::Current().Slot<TransformStamp>().value; }

// Only this transform is stamped. Descendants notice the change themselves, because
// worldChangeStamp takes the highest stamp along their parents.
void Transform::Changed() { _changeStamp = ++Runtime::Current().Slot<TransformStamp>().value; }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  // Each turn goes down one level: "a/b" finds child "a", then "b" beneath it. The first sibling
  // with a matching name wins, with no return to try another, and an empty path gives this
  // transform itself.
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : current->_children) {
      if (child->gameObject()->name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& siblings = _parent->_children;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  EraseChild(_parent->_children, this);
  auto& siblings = _parent->_children;
  // The transform has already left the list, so the upper limit is the number of its siblings:
  // among three children, index 3 becomes 2, the last place. SetAsLastSibling relies on this
  // clamp.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  Changed();
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

// A transform counts as a child of itself, which also makes SetParent refuse to parent a transform
// to itself.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == other) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  GameObject* object = gameObject();
  bool wasActive = object->activeInHierarchy();
  // The world pose must be read before the link changes, because it is computed through the old
  // parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (_parent) EraseChild(_parent->_children, this);
  _parent = parent;
  if (parent) {
    parent->_children.push_back(this);
    Scene* target = parent->gameObject()->scene();
    // The whole subtree follows its new parent into that parent's scene; detaching to no parent
    // leaves the scene as it is.
    if (target && target != object->scene()) Scene::MoveTree(object, *target);
  }
  if (worldPositionStays) {
    if (parent) {
      _localPosition = parent->InverseTransformPoint(worldPos);
      _localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
      Vec3 ps = parent->lossyScale();
      // Divides axis by axis, the reverse of lossyScale: world scale 2 under a parent scale of 4
      // gives local 0.5. A parent axis of 0 gives 0 and avoids dividing by zero.
      _localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
  }
  Changed();
  bool nowActive = object->activeInHierarchy();
  if (wasActive != nowActive) object->PropagateActivation(nowActive);
}

void Transform::setLocalPosition(const Vec3& value) {
  _localPosition = value;
  Changed();
}
void Transform::setLocalRotation(const Quat& value) {
  // Normalized because the conversion to a matrix expects a unit quaternion, and repeated products
  // would drift away from one.
  _localRotation = glm::normalize(value);
  Changed();
}
void Transform::setLocalScale(const Vec3& value) {
  _localScale = value;
  Changed();
}

Mat4 Transform::localToWorldMatrix() const {
  const std::uint64_t stamp = worldChangeStamp();
  if (stamp != _worldMatrixStamp) {
    // Applied to a point from right to left: scale, then rotation, then translation, and the
    // parent's matrix last.
    Mat4 local = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                 glm::scale(Mat4(1.0f), _localScale);
    _worldMatrix = _parent ? _parent->localToWorldMatrix() * local : local;
    _worldMatrixStamp = stamp;
  }
  return _worldMatrix;
}

Vec3 Transform::position() const {
  return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::setPosition(const Vec3& value) {
  _localPosition = _parent ? _parent->InverseTransformPoint(value) : value;
  Changed();
}

Quat Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

void Transform::setRotation(const Quat& value) {
  // World rotation is parent times local, so the local part is the parent's inverse times the
  // wanted value.
  _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * value : value);
  Changed();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  setPosition(p);
  setRotation(r);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = _localScale;
  for (const Transform* t = _parent; t; t = t->_parent) s *= t->_localScale;
  return s;
}

// The fourth coordinate of 1 makes the translation apply, as a point needs; TransformDirection
// uses the rotation alone.
Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1.0f));
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  setRotation(LookRotation(target - position(), worldUp));
}

// Takes this transform out of its parent's list and leaves its own children linked to it. The
// local values are not converted, so they become the world pose.
void Transform::DetachChildrenForDestroy() {
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent = nullptr;
    _worldMatrixStamp = kNoStamp;  // the parent's part of the cached matrix is gone
  }
}

}  // namespace gb
