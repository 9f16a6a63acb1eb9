/*
 * Trigger callbacks maintain two pieces of state, the list of characters inside and a flag for the
 * local player's own. Each enter or exit updates both and then recomputes the hidden state of the
 * listed characters. The zone's colours follow the same flag, starting from the outside look set
 * in Awake.
 */
#include "arena/HideArea.h"

#include <algorithm>

#include "arena/CharacterEntity.h"
#include "arena/PowerUpEntity.h"
#include "platform/engine/GameObject.h"
#include "platform/model/Shape.h"
#include "platform/physics/Collider.h"

namespace gb {

void HideArea::Awake() {
  gameObject()->setLayer(PowerUpEntity::kLayer);
  if (Collider* collider = GetComponent<Collider>()) collider->setIsTrigger(true);
  ApplyMaterials(false);
}

CharacterEntity* HideArea::CharacterOf(Collider* other) {
  if (!other || other->gameObject()->layer() == PowerUpEntity::kLayer) return nullptr;
  return other->gameObject()->GetComponentInParent<CharacterEntity>();
}

bool HideArea::IsMine(const CharacterEntity* character) {
  return character && BaseNetworkGameCharacter::Local() == character;
}

void HideArea::OnTriggerEnter(Collider* other) {
  CharacterEntity* character = CharacterOf(other);
  if (!character) return;
  // A repeated enter by a character already listed must not add a second entry.
  const bool known = std::any_of(_insideCharacters.begin(), _insideCharacters.end(),
                                 [&](const Ref<CharacterEntity>& c) { return c.get() == character; });
  if (!known) _insideCharacters.emplace_back(character);
  if (IsMine(character)) {
    _isMineCharacterInside = true;
    ApplyMaterials(true);
  }
  UpdateHiding();
}

void HideArea::OnTriggerExit(Collider* other) {
  CharacterEntity* character = CharacterOf(other);
  if (!character) return;
  // Empty references are swept out in the same pass as the leaver.
  std::erase_if(_insideCharacters, [&](const Ref<CharacterEntity>& c) { return !c || c.get() == character; });
  if (IsMine(character)) {
    _isMineCharacterInside = false;
    ApplyMaterials(false);
  }
  UpdateHiding();
  // The leaver is already off the list, so UpdateHiding no longer reaches it and its hidden state
  // has to be cleared here.
  character->SetIsHidding(false);
}

void HideArea::UpdateHiding() {
  for (const Ref<CharacterEntity>& ref : _insideCharacters) {
    CharacterEntity* character = ref.get();
    // With the local character outside, the flag is false and the others get true, hidden; once it
    // steps in, they are all shown.
    if (character && !IsMine(character)) character->SetIsHidding(!_isMineCharacterInside);
  }
}

void HideArea::ApplyMaterials(bool inside) {
  for (const RendererAndMaterials& entry : rendererAndMaterials) {
    if (Shape* shape = entry.renderer.get()) shape->color = inside ? entry.insideMaterial : entry.outsideMaterial;
  }
}

}  // namespace gb
