#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace gb {

class CharacterEntity;

// Practice on one map in the offline room: creates the player's own networked character from
// the stored choices once the room is there, keeps the map's camera focus on it, and asks for
// a respawn once it has been dead for the map's respawn time. There is no clock and there are
// no bots.
class PracticeSession : public Component {
 public:
  // The player's character; null until the room is there.
  CharacterEntity* character() const;

  void Update() override;

 private:
  void SpawnCharacter();
  void FollowCharacter();
  void RespawnWhenDue();

  Ref<CharacterEntity> _character;
  bool _spawned = false;
};

}  // namespace gb
