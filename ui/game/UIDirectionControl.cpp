/*
 * Captures the local offset and rotation once in Start, and Update then writes them back as world
 * values every frame.
 */
#include "ui/game/UIDirectionControl.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace gb {

void UIDirectionControl::Start() {
  m_RelativePosition = transform()->localPosition();
  m_RelativeRotation = transform()->localRotation();
}

void UIDirectionControl::Update() {
  Transform* self = transform();
  if (m_UseRelativeRotation) self->setRotation(m_RelativeRotation);
  if (!m_UseRelativePosition) return;
  Transform* parent = self->parent();
  if (!parent) {
    if (!_reportedNoParent) {
      _reportedNoParent = true;
      Log::Error("[UIDirectionControl] \"" + gameObject()->name() +
                 "\" keeps a position relative to its parent but has no parent; its position is left as it is.");
    }
    return;
  }
  // An offset of (0, 2, 0) under a parent at (5, 1, 0) gives (5, 3, 0), however the parent is
  // turned.
  self->setPosition(parent->position() + m_RelativePosition);
}

}  // namespace gb
