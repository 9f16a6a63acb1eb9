/*
 * Counts the player-character colliders inside the area's trigger and dims the object's shapes
 * while that count is above zero. Awake records the original alphas first, so Apply can restore
 * them exactly.
 */
#include "arena/scene/HideAreaLook.h"

#include <algorithm>

#include "arena/scene/PreviewCharacter.h"
#include "platform/engine/GameObject.h"
#include "platform/model/Shape.h"
#include "platform/physics/Collider.h"

namespace gb {

void HideAreaLook::Awake() {
  for (Shape* shape : GetComponents<Shape>()) _alphas.push_back(shape->color.a);
}

bool HideAreaLook::IsPlayer(Collider* other) {
  return other && other->gameObject()->GetComponentInParent<PreviewCharacter>() != nullptr;
}

void HideAreaLook::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  ++_inside;
  Apply();
}

void HideAreaLook::OnTriggerExit(Collider* other) {
  if (!IsPlayer(other)) return;
  // Stops at zero, so an exit that was never counted as an entry cannot cancel a later entry.
  _inside = std::max(0, _inside - 1);
  Apply();
}

void HideAreaLook::Apply() {
  std::vector<Shape*> shapes = GetComponents<Shape>();
  for (std::size_t i = 0; i < shapes.size() && i < _alphas.size(); ++i) {
    // Takes the smaller alpha, so a shape at 0.2 stays at 0.2 instead of rising to 0.3.
    shapes[i]->color.a = _inside > 0 ? std::min(_alphas[i], insideAlpha) : _alphas[i];
  }
}

}  // namespace gb
