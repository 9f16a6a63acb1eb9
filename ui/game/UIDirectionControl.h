#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace gb {

// Keeps its object at the offset and orientation it had under its parent before its first
// frame, in world axes: the parent may turn and scale, the object does not turn with it and
// stays at the same world-space offset from the parent's position.
class UIDirectionControl : public Component {
 public:
  bool useRelativePosition() const { return m_UseRelativePosition; }
  void setUseRelativePosition(bool value) { m_UseRelativePosition = value; }
  bool useRelativeRotation() const { return m_UseRelativeRotation; }
  void setUseRelativeRotation(bool value) { m_UseRelativeRotation = value; }

  void Start() override;
  void Update() override;

 private:
  bool m_UseRelativePosition = true;
  bool m_UseRelativeRotation = true;
  Vec3 m_RelativePosition{0, 0, 0};
  Quat m_RelativeRotation = IdentityQuat();
  bool _reportedNoParent = false;
};

}  // namespace gb
