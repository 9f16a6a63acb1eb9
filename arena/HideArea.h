#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace gb {

class CharacterEntity;
class Collider;
class Shape;

// A zone such as tall grass, kept by each peer for itself: characters inside it are hidden
// from a player whose own character is outside it, and the zone changes its look while the
// player's character is inside. The player's own character is never hidden.
//
// Needs a trigger collider; lives on the power-ups' layer and ignores everything there.
class HideArea : public Component {
 public:
  // One of the zone's renderers and its colour outside and inside.
  struct RendererAndMaterials {
    Ref<Shape> renderer;
    Vec4 outsideMaterial{1, 1, 1, 1};
    Vec4 insideMaterial{1, 1, 1, 1};
  };

  std::vector<RendererAndMaterials> rendererAndMaterials;

  bool isMineCharacterInside() const { return _isMineCharacterInside; }
  // The characters inside, as this peer sees them.
  const std::vector<Ref<CharacterEntity>>& insideCharacters() const { return _insideCharacters; }

  void Awake() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  static CharacterEntity* CharacterOf(Collider* other);
  static bool IsMine(const CharacterEntity* character);
  void ApplyMaterials(bool inside);
  void UpdateHiding();

  bool _isMineCharacterInside = false;
  std::vector<Ref<CharacterEntity>> _insideCharacters;
};

}  // namespace gb
